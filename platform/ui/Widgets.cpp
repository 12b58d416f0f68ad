#include "platform/ui/Widgets.h"

#include <iterator>

namespace zv {

void Button::AddPersistentListener(std::string name, std::function<void()> fn) {
  persistent_.push_back(Persistent{std::move(name), std::move(fn)});
}

void Button::AddListener(const void* receiver, const void* key, std::function<void()> fn) {
  runtime_.push_back(Entry{receiver, KeyOf(key), std::move(fn)});
}

void Button::RemoveListener(const void* receiver, const void* key) { RemoveLast(receiver, KeyOf(key)); }

void Button::RemoveLast(const void* receiver, const Key& key) {
  for (auto it = runtime_.rbegin(); it != runtime_.rend(); ++it) {
    if (it->receiver == receiver && it->key == key) {
      runtime_.erase(std::next(it).base());
      return;
    }
  }
}

void Button::Click() {
  ++clicks_;
  // Copies, so listeners may change the lists (or this button) while they run.
  std::vector<std::function<void()>> calls;
  calls.reserve(persistent_.size() + runtime_.size());
  for (const auto& p : persistent_) calls.push_back(p.fn);
  for (const auto& e : runtime_) calls.push_back(e.fn);
  for (const auto& fn : calls)
    if (fn) fn();
}

}  // namespace zv
