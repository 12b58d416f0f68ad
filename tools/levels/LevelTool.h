#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/content/LevelData.h"
#include "app/content/Lot.h"

namespace zorvane::levels {

// A level file read and checked as the game's loader does, plus the lot geometry.
struct Checked {
  std::optional<content::LevelData> level;
  std::optional<content::LotTemplate> lot;
  Lot model;
  std::vector<content::ContentError> errors;
  bool ok() const { return level && lot && errors.empty(); }
};

Checked CheckFile(const std::string& path, const std::string& contentDir);

// "wait 2", then "tap ID" + "idle" for each car, then a wait for the level to close.
std::string SimScript(const Lot& lot, const std::vector<int>& order);

// The command line; returns the exit status (0 fine, 1 a level failed its check or has no winning
// order, 2 bad usage, 3 the search ran out of time).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& contentDir);

}  // namespace zorvane::levels
