#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coro.h"

namespace zv {

struct SequenceRunner;

// A timed sequence: a coroutine that a component starts and the frame loop resumes.
//
//   Sequence Blink() { co_await WaitSeconds(0.5); ...; co_await NextFrame(); }
//   StartSequence(Blink());
//
// Starting runs it up to its first wait inside the starting call. A sequence can also await
// another sequence, which then runs as a nested step of the same timed sequence.
class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    SequenceRunner* runner = nullptr;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Coroutine frames come from a pool that keeps freed frames for the next sequence, so
    // starting one in a frame of play does not reach the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a sequence from inside another one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(Handle parent);
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

// Waits a number of seconds of game time; zero resumes on the next frame.
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

using SequenceId = std::uint64_t;

}  // namespace zv
