#pragma once
#include <string>

namespace zorvane::assembly {

// The content folder a program starts with: the installed one, found relative to the running
// executable (`installedRelative`, e.g. "../share/zorvane/content" beside bin/), when it holds the
// game's settings; else `builtIn`, the source tree the program was built from. --content still
// overrides either.
std::string ContentDir(const std::string& builtIn, const std::string& installedRelative);
// The same with the install layout the build was configured with.
std::string ContentDir(const std::string& builtIn);

}  // namespace zorvane::assembly
