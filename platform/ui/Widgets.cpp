#include "platform/ui/Widgets.h"

#include <iterator>

namespace zv {

void Button::AddPersistentListener(std::string name, SmallFunction<void()> fn) {
  persistent_.push_back(Persistent{std::move(name), std::move(fn)});
  if (!clicking_) clickCalls_.reserve(persistent_.size() + runtime_.size());  // never under a running click
}

void Button::AddListener(const void* receiver, const void* key, SmallFunction<void()> fn) {
  runtime_.push_back(Entry{receiver, KeyOf(key), std::move(fn)});
  if (!clicking_) clickCalls_.reserve(persistent_.size() + runtime_.size());  // never under a running click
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
  // Copies, so listeners may change the lists (or this button) while they run. The copy's room is
  // kept from click to click; a click from inside a listener makes its own.
  std::vector<SmallFunction<void()>> nested;
  const bool outer = !clicking_;
  std::vector<SmallFunction<void()>>& calls = outer ? clickCalls_ : nested;
  clicking_ = true;
  calls.clear();
  for (const auto& p : persistent_) calls.push_back(p.fn);
  for (const auto& e : runtime_) calls.push_back(e.fn);
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i]) calls[i]();
  if (outer) {
    clickCalls_.clear();
    clicking_ = false;
  }
}

}  // namespace zv
