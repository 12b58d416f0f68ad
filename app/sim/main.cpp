#include <iostream>

#include "app/content/ContentDir.h"
#include "app/sim/Simulator.h"

#ifdef ZV_STATIC_LINK
// The simulator loads no SQLite extension. Linked with --wrap=dlopen, SQLite's call comes here
// instead of into the static C library's loader (which works only beside the shared libraries of
// the very glibc it was built with, and says so at every link): a load fails, as SQLite expects.
extern "C" void* __wrap_dlopen(const char*, int) { return nullptr; }
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zorvane::sim::Run(args, std::cin, std::cout, std::cerr, zorvane::assembly::ContentDir(ZV_DEFAULT_CONTENT),
                              nullptr, true);
}
