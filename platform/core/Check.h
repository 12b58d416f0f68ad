#pragma once
// Wiring mistakes made loud: ZV_ASSERT(condition, how to fix it) stops the program with the
// place, the condition and the fix when the condition fails. Active in debug builds and in the
// sanitizer builds (ZV_CHECKS); a release build compiles it away.
#include <string_view>

#if !defined(NDEBUG) || defined(ZV_CHECKS)
#define ZV_CHECKS_ON 1
#else
#define ZV_CHECKS_ON 0
#endif

namespace zv {

[[noreturn]] void WiringMistake(const char* file, int line, const char* condition, std::string_view fix);

}  // namespace zv

#if ZV_CHECKS_ON
#define ZV_ASSERT(condition, fix) \
  ((condition) ? static_cast<void>(0) : ::zv::WiringMistake(__FILE__, __LINE__, #condition, (fix)))
#else
#define ZV_ASSERT(condition, fix) static_cast<void>(0)
#endif
