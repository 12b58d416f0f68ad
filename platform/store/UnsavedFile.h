#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace zv {

// Values the store could not take when the game closed, kept in a small text file beside it and
// folded back in at the next start. One value a line after a header:
//   zorvane-unsaved 1
//   i <key> <integer>     f <key> <8 hex digits of the float's bits>
//   s <key> <text>        x <key>   (the key was deleted)
// Key and text bytes outside printable ASCII, spaces and '%' are written as %XX.
namespace unsaved {

std::string PathFor(const std::string& storePath);

std::string Format(const std::vector<SqliteStore::Change>& changes);

// Every line it can take; each line it cannot is skipped and named in *errors as
// "FILE:LINE: expected ...".
std::vector<SqliteStore::Change> Parse(std::string_view text, const std::string& file,
                                       std::vector<std::string>* errors);

// Writes the file whole or not at all (a temporary file synced, then renamed over it).
bool Write(const std::string& path, const std::vector<SqliteStore::Change>& changes, std::string* error);

}  // namespace unsaved
}  // namespace zv
