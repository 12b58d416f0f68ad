#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace zv {

// Callbacks of an ad provider waiting for the main thread. Post queues one for `delay` seconds of
// game time after the latest dispatch; Dispatch runs those that are due, earliest first (ties in
// posting order). What is posted while dispatching waits for the next Dispatch.
class AdQueue {
 public:
  void Post(double delay, std::function<void()> fn);
  void Dispatch(double now);
  double Now() const { return now_; }
  std::size_t Size() const { return pending_.size(); }

 private:
  struct Item {
    double due;
    std::function<void()> fn;
  };
  std::vector<Item> pending_;
  std::vector<Item> running_;  // kept between calls so an idle frame allocates nothing
  double now_ = 0.0;
  bool dispatching_ = false;
};

}  // namespace zv
