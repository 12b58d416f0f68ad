#pragma once
// Makes new levels on a lot template: random cars that the solver must win.
#include <cstdint>
#include <optional>
#include <string>

#include "app/assembly/LevelData.h"

namespace zorvane::levels {

struct GenerateOptions {
  std::uint32_t seed = 1;
  int difficulty = 3;   // 1 (easy) .. 10
  int groups = 0;       // boarding groups; 0: from the difficulty
  int colours = 0;      // 0: from the difficulty
  int points = 0;       // 0: from the difficulty
  double maxSeconds = 2.0;  // per solve
};

// The level file's text, or nothing when no try gave a winnable lot.
std::optional<std::string> Generate(const GenerateOptions& options, const content::LotTemplate& lot);

}  // namespace zorvane::levels
