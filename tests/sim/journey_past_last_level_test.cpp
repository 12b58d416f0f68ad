// After the last level: play goes on with bonus lots, also after a relaunch, when the only way
// in is the map.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Shows;

const std::string kRoot = ZV_SOURCE_DIR;

std::vector<json> Play(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(Run(args, in, out, err, kRoot + "/content"), 0) << err.str();
  return testing::Dumps(out.str());
}

bool Locked(const json& state, const std::string& name) {
  for (const json& v : state["locked"])
    if (v == name) return true;
  return false;
}

// The taps of the shipped winning order of a level, without its leading wait.
std::string WinningTaps(int level) {
  std::ifstream f(kRoot + "/tests/scenarios/level" + std::to_string(level) + ".sim");
  std::string line, taps;
  while (std::getline(f, line))
    if (line.rfind("tap ", 0) == 0 || line == "idle") taps += line + "\n";
  return taps;
}

std::string IntoLevel(const std::string& button) {
  return "wait 2\nclick PlayButton\nclick " + button + "\nclick Play\nwait 1\nclick StartGame\nidle\n";
}

TEST(PastTheLastLevel, TheMapOffersTheBonusLevelAfterARelaunchAndItPlays) {
  // Level 100 won from the map, the reward taken, the game closed and opened again.
  const std::string taps = WinningTaps(100);
  ASSERT_FALSE(taps.empty());
  const auto d = Play({"--set", "Level no=100"},
                       IntoLevel("LevelButton 100") + taps + "wait 4\nclick notNowButton\nwait 3\nrelaunch\n" +
                           "wait 2\nclick PlayButton\nwait 1\ndump\nclick LevelButton 101\ndump\nclick Play\n" +
                           "wait 1\nclick StartGame\nidle\ndump\n");
  ASSERT_EQ(d.size(), 3u);
  const json& map = d[0];
  EXPECT_EQ(map["prefs"]["Level no"], 101);
  ASSERT_TRUE(Shows(map, "LevelButton 101")) << "the map opens on the page of the level reached";
  EXPECT_FALSE(Locked(map, "LevelButton 101"));
  EXPECT_EQ(map["texts"]["Bonus 101"], "Bonus");
  EXPECT_EQ(d[1]["texts"]["Confirm title"], "Play level 101 — Bonus?");

  const json& play = d[2];
  EXPECT_EQ(play["texts"]["levelText"], "101");
  EXPECT_GT(play["cars"].size(), 0u) << "a lot to play";
  EXPECT_FALSE(Shows(play, "LevelSelectScreen"));
}

TEST(PastTheLastLevel, NoBonusButtonBeforeTheLastLevelIsWon) {
  const auto d = Play({"--set", "Level no=100"}, "wait 2\nclick PlayButton\nwait 1\ndump\n");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(Shows(d[0], "LevelButton 100"));
  EXPECT_FALSE(d[0]["texts"].contains("Bonus 101"));
  EXPECT_FALSE(Shows(d[0], "LevelButton 101"));
}

}  // namespace
}  // namespace zorvane::sim
