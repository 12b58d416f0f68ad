#pragma once
#include <string>

namespace zorvane::desktop {

// The game's folder for saved progress, from the environment values of XDG_DATA_HOME and HOME
// (either may be null): $XDG_DATA_HOME/zorvane, else ~/.local/share/zorvane. Relative values do
// not count; empty when neither gives an absolute path.
std::string DefaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace zorvane::desktop
