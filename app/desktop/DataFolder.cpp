/*
 * Builds the save path from strings alone, without touching the disk.
 */
#include "app/desktop/DataFolder.h"

namespace zorvane::desktop {

std::string DefaultDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/zorvane";
  if (home && home[0] == '/') return std::string(home) + "/.local/share/zorvane";
  // On empty, Run keeps progress in memory.
  return "";
}

}  // namespace zorvane::desktop
