#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/SmallFunction.h"

namespace zv {

// An ordered list of (receiver, handler) pairs. Subscribing appends; unsubscribing removes the most
// recently added equal pair, or does nothing; raising calls the handlers in subscription order.
// A handler is identified by its receiver and member function, so the same pair can be removed
// again without keeping a token around.
template <class... Args>
class Event {
 public:
  template <class T>
  void Subscribe(T* receiver, void (T::*method)(Args...)) {
    entries_.push_back(Entry{receiver, KeyOf(method),
                             [receiver, method](Args... a) { (receiver->*method)(std::forward<Args>(a)...); }});
    if (!raising_) snapshot_.reserve(entries_.size());  // never under a running raise
  }
  template <class T>
  void Unsubscribe(T* receiver, void (T::*method)(Args...)) {
    RemoveLast(receiver, KeyOf(method));
  }

  // For handlers that are not member functions: `key` names the handler for a later Unsubscribe.
  void Subscribe(const void* receiver, const void* key, SmallFunction<void(Args...)> fn) {
    Key k{};
    std::memcpy(k.data(), &key, sizeof key);
    entries_.push_back(Entry{receiver, k, std::move(fn)});
    if (!raising_) snapshot_.reserve(entries_.size());  // never under a running raise
  }
  void Unsubscribe(const void* receiver, const void* key) {
    Key k{};
    std::memcpy(k.data(), &key, sizeof key);
    RemoveLast(receiver, k);
  }

  // Handlers added or removed while raising take effect from the next raise.
  void Raise(Args... args) const {
    if (entries_.empty()) return;
    // The snapshot's room is kept from raise to raise; a raise from inside a handler of the
    // same event takes a copy of its own.
    if (raising_) {
      const std::vector<Entry> snapshot = entries_;
      for (const Entry& e : snapshot) e.fn(args...);
      return;
    }
    raising_ = true;
    snapshot_ = entries_;
    struct Done {
      const Event& e;
      ~Done() {
        e.snapshot_.clear();
        e.raising_ = false;
      }
    } done{*this};
    for (const Entry& e : snapshot_) e.fn(args...);
  }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

 private:
  using Key = std::array<std::byte, 2 * sizeof(void*)>;
  struct Entry {
    const void* receiver;
    Key key;
    SmallFunction<void(Args...)> fn;
  };

  template <class M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }

  void RemoveLast(const void* receiver, const Key& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->receiver == receiver && it->key == key) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Entry> entries_;
  mutable std::vector<Entry> snapshot_;
  mutable bool raising_ = false;
};

}  // namespace zv
