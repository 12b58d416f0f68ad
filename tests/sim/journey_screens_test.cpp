// The screens around play from a cold launch, by the real controls: the confirmation names the
// level by number and title, levels and boosters not open yet read as locked, and the house
// banner shows under play only, never over the menu, the map or the confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

const std::string kRoot = ZV_SOURCE_DIR;

std::vector<json> Play(std::vector<std::string> args, const std::string& script, std::string* out = nullptr) {
  std::istringstream in(script);
  std::ostringstream o, err;
  EXPECT_EQ(Run(args, in, o, err, kRoot + "/content"), 0) << err.str();
  if (out) *out = o.str();
  return testing::Dumps(o.str());
}

bool BannerShown(const json& state) {
  for (const json& name : state["visible"])
    if (name.get<std::string>().rfind("Banner (", 0) == 0) return true;
  return false;
}
bool Has(const json& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

TEST(ScreensJourney, TheConfirmationNamesTheLevelAndLockedThingsReadAsLocked) {
  // Level 11 reached: 12 is the first level still shut on the map's first page; the booster
  // for a spot for good opens at 13.
  const auto dumps = Play({"--online", "--ads", "house", "--set", "Level no=11"},
                          "wait 2\nclick PlayButton\nwait 1\ndump\n"
                          "click LevelButton 11\nwait 0.5\ndump\n"
                          "click Play\nwait 1\nclick StartGame\nwait 0.5\ndump\n");
  ASSERT_EQ(dumps.size(), 3u);
  const json& map = dumps[0];
  EXPECT_TRUE(Has(map["locked"], "LevelButton 12"));
  for (int n = 1; n <= 11; ++n) EXPECT_FALSE(Has(map["locked"], "LevelButton " + std::to_string(n))) << n;

  EXPECT_EQ(dumps[1]["texts"].value("Confirm title", ""), "Play level 11 \u2014 Bumper to bumper?");

  const json& play = dumps[2];
  EXPECT_EQ(play["scene"], 1011) << "level 11 is played";
  EXPECT_TRUE(Has(play["locked"], "pParkingLock"));
  for (const char* open : {"reverseLock", "tParkingLock", "hintLock"}) EXPECT_FALSE(Has(play["locked"], open)) << open;
  EXPECT_FALSE(Has(play["locked"], "LevelButton 12")) << "the map is gone";
}

TEST(ScreensJourney, TheBannerShowsUnderPlayButNeverOverTheMenus) {
  // Long enough each time for the level start's ads (2 s, then 1 s to the banner) to have come.
  const auto dumps = Play({"--online", "--ads", "house"},
                          "wait 2\nwait 5\ndump\n"
                          "click PlayButton\nwait 1\ndump\n"
                          "click LevelButton 1\nwait 0.5\ndump\n"
                          "click Play\nwait 5\ndump\n"
                          "click StartGame\ntap red2\nidle\ndump\n"
                          "click _homeButton\nwait 0.5\ndump\nwait 6\ndump\n");
  ASSERT_EQ(dumps.size(), 7u);
  EXPECT_FALSE(BannerShown(dumps[0])) << "over the menu";
  EXPECT_FALSE(BannerShown(dumps[1])) << "over the level map";
  EXPECT_FALSE(BannerShown(dumps[2])) << "over the confirmation";
  EXPECT_TRUE(BannerShown(dumps[3])) << "under the level before its first tap";
  EXPECT_TRUE(BannerShown(dumps[4])) << "under play";
  EXPECT_FALSE(BannerShown(dumps[5])) << "on the way back to the menu";
  EXPECT_FALSE(BannerShown(dumps[6])) << "over the menu after play";
}

}  // namespace
}  // namespace zorvane::sim
