#include <iostream>

#include "app/content/ContentDir.h"
#include "app/sim/Simulator.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zorvane::sim::Run(args, std::cin, std::cout, std::cerr, zorvane::assembly::ContentDir(ZV_DEFAULT_CONTENT),
                              nullptr, true);
}
