/*
 * Holds callbacks until their game time comes, then runs them from Dispatch.
 */
#include "platform/services/AdQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zv {

void AdQueue::Post(double delay, std::function<void()> fn) {
  pending_.push_back(Item{now_ + std::max(0.0, delay), std::move(fn)});
}

void AdQueue::Dispatch(double now) {
  if (now > now_) now_ = now;
  // A Dispatch called from inside a callback returns here, leaving running_ untouched while the
  // outer call iterates it.
  if (pending_.empty() || dispatching_) return;
  dispatching_ = true;
  running_.clear();
  auto due = [this](const Item& i) { return i.due <= now_ + 1e-9; };
  auto mid = std::stable_partition(pending_.begin(), pending_.end(), [&](const Item& i) { return !due(i); });
  // Due items leave pending_ before any of them runs, so a callback that posts cannot disturb the
  // loop.
  std::move(mid, pending_.end(), std::back_inserter(running_));
  pending_.erase(mid, pending_.end());
  std::stable_sort(running_.begin(), running_.end(), [](const Item& a, const Item& b) { return a.due < b.due; });
  for (Item& i : running_) i.fn();
  running_.clear();
  dispatching_ = false;
}

}  // namespace zv
