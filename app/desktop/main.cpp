/*
 * Passes the arguments, without the program name, and the content folder to Run.
 */
#include <string>
#include <vector>

#include "app/content/ContentDir.h"
#include "app/desktop/DesktopApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zorvane::desktop::Run(args, zorvane::assembly::ContentDir(ZV_DEFAULT_CONTENT));
}
