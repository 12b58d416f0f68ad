#pragma once
// Makes new levels on a lot template: cars set out on a grid that the solver must win.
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
  int queues = -1;      // car queues; -1: only for the cars the lot has no room for
  int black = -1;       // black cars, each released by a free one; -1: from the difficulty
  int cones = 0;        // cones in free cells
  int reserve = 0;      // passengers (and as many cars) with the gold `reserve` mark
  int extraSlots = 0;   // spots for the slot boosters, after the points
  double score = -1;    // >= 0: of several winnable tries, the one rated nearest this score
  double maxSeconds = 2.0;  // per solve
};

// The level file's text, or nothing when no try gave a winnable lot.
std::optional<std::string> Generate(const GenerateOptions& options, const content::LotTemplate& lot);

}  // namespace zorvane::levels
