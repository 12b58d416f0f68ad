#pragma once
// The browser toolchain's libc++ only ships the pre-standard coroutine header.
#if __has_include(<coroutine>) && !defined(ZV_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace zv::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace zv::coro
#else
#include <experimental/coroutine>
namespace zv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace zv::coro
#endif
