#pragma once
// A whole game as a player lives it: from a cold launch through the menu and the map, level after
// level with the solver's winning order and a casual player's mistakes, losses, revives, retries,
// lives running out, boosters when stuck, relaunches with the clock moved, offline stretches,
// the daily level. Every move is checked by the explorer's checks, and the journey's own.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/explore/Explorer.h"

namespace zorvane::explore {

// Who plays: how often a tap is a mistake and what the player does about it.
struct Profile {
  std::string name;
  double mistakes = 0.1;  // share of taps that are not the solver's (a wanted colour, or any car)
  bool online = true;     // false: never online, so never an ad
  bool doubles = true;    // watches a video to double a reward
  bool boosters = true;   // undo, the extra spot and the hint when stuck
  bool revives = true;    // spends coins on a revive
  bool lifeAds = true;    // watches a video for a life
  double restarts = 0.1;  // chance that the player gives a try up and starts the level over
};

// "good", "poor" or "offline"; false for another name.
bool ProfileNamed(const std::string& name, Profile& out);

struct JourneyConfig {
  std::string content;
  Profile profile;
  int levels = 100;                // levels won from "Level no" 1 (the last ones past the shipped)
  double cpu = 0;                  // seconds of CPU before it stops early; 0: no limit
  std::set<std::string> skip;      // checks to leave out
  std::vector<std::string> force;  // simulator options in place of the seed's draw
  bool junk = false;               // some relaunches come after a hand edit of saved progress
  std::vector<std::string> plant;  // lines played once the game has loaded (a hand edit: "set KEY VALUE")
  std::vector<std::string> log;    // filled: one line per level
};

struct JourneyReport {
  std::optional<Finding> finding;
  int levelsWon = 0, dailyWon = 0, moves = 0, taps = 0, mistakes = 0, losses = 0, revives = 0, retries = 0,
      outOfLives = 0, lifeAds = 0, lifeWaits = 0, undos = 0, spots = 0, hints = 0, doubled = 0, relaunches = 0,
      offline = 0, pauses = 0, homes = 0, packs = 0;
  double seconds = 0;
  double slowestLoad = 0, medianLoad = 0;  // CPU seconds of the move that built a level's scene
  int slowestLevel = 0;                    // level (file number) of the slowest load; 0 for the daily
  bool stoppedEarly = false;
};

// The options a seed's journey starts with for a profile (ads and analytics drawn from the seed).
std::vector<std::string> JourneyOptions(std::uint32_t seed, const Profile& profile);

JourneyReport Journey(std::uint32_t seed, JourneyConfig& config);

}  // namespace zorvane::explore
