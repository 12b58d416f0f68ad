/*
 * Passes the command line to Run, whose status becomes the exit code.
 */
#include <iostream>

#include "app/content/ContentDir.h"
#include "tools/levels/LevelTool.h"

int main(int argc, char** argv) {
  // Run's arguments exclude argv[0], the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  return zorvane::levels::Run(args, std::cout, std::cerr, zorvane::assembly::ContentDir(ZV_DEFAULT_CONTENT));
}
