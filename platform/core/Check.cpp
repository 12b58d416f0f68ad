#include "platform/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define ZV_HAS_BACKTRACE 1
#endif

namespace zv {

void WiringMistake(const char* file, int line, const char* condition, std::string_view fix) {
  const std::string text(fix);
  std::fprintf(stderr, "zorvane: wiring mistake at %s:%d: %s does not hold. %s\n", file, line, condition, text.c_str());
#ifdef ZV_HAS_BACKTRACE
  // The place that went through the reference is one of the callers.
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "called from:\n");
  backtrace_symbols_fd(frames, n, 2);
#endif
  std::fflush(stderr);
  std::abort();
}

}  // namespace zv
