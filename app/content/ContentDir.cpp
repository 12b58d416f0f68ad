/*
 * Picks the content folder by looking beside the running executable first and falling back to the
 * built-in path.
 */
#include "app/content/ContentDir.h"

#include <filesystem>
#include <system_error>

// Set by the build from its install directories; this is GNUInstallDirs' default.
#ifndef ZV_INSTALLED_CONTENT
#define ZV_INSTALLED_CONTENT "../share/zorvane/content"
#endif

namespace zorvane::assembly {

namespace fs = std::filesystem;

std::string ContentDir(const std::string& builtIn, const std::string& installedRelative) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    // From /usr/bin/game, "../share/zorvane/content" gives /usr/share/zorvane/content. Where the
    // link cannot be read, `ec` is set instead of an exception and the built-in path is used.
    const fs::path installed = (exe.parent_path() / installedRelative).lexically_normal();
    if (fs::is_regular_file(installed / "settings.json", ec)) return installed.string();
  }
  return builtIn;
}

std::string ContentDir(const std::string& builtIn) { return ContentDir(builtIn, ZV_INSTALLED_CONTENT); }

}  // namespace zorvane::assembly
