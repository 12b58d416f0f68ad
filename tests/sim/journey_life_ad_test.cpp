// Out of lives, the panel's video for a life when there is none to play: offline, no ad to fill,
// the ads not started, an ad that answers late, or a tap before the level's ads have loaded. The
// button looks unavailable and a tap says why, nothing is charged, the way back to the menu stays
// open, and once a video can play a tap brings the life.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Button;
using testing::Shows;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string OutOfLives() {
  std::string s = "wait 2\nclick PlayButton\nidle\nclick LevelButton 1\nidle\nclick Play\nidle\n";
  for (int i = 0; i < 5; ++i)
    s += "click StartGame\nclick restartButton\nclick giveupbtnrestart_p\nclick tryagainbtnrestar_p\nidle\n";
  return s;
}

TEST(LifeAd, WithoutAVideoTheButtonSaysWhyAndAVideoLaterBringsTheLife) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* before;  // what happens between the refused tap and the one that plays
    const char* why;
  };
  // A refused tap asks for what is missing (the ads started, a video loaded); a later tap plays.
  const Case cases[] = {
      {"tapped before the level's ads loaded", {"--online", "--ads", "fill"}, "wait 3\n", "No video right now"},
      {"offline, then back online",
       {"--offline", "--ads", "fill"},
       "online on\nwait 1\nclick GetLifeThroughRewardedAd\nwait 3\n",
       "No connection for a video"},
      {"the ads answer late",
       {"--online", "--ads", "late:10"},
       "wait 10\nclick GetLifeThroughRewardedAd\nwait 12\n",
       "No video right now"},
      {"no ad to fill", {"--online", "--ads", "nofill"}, "", "No video right now"},
      {"the ads never start", {"--online", "--ads", "noinit"}, "", "No video right now"},
  };
  for (const Case& c : cases) {
    std::string script = OutOfLives() + "dump\nclick GetLifeThroughRewardedAd\nwait 0.5\ndump\n";
    script += std::string(c.before) + "click GetLifeThroughRewardedAd\nwait 1\nidle\ndump\n";
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run(c.args, in, out, err, kContent), 0) << c.name << ": " << err.str();
    const auto d = testing::Dumps(out.str());
    ASSERT_EQ(d.size(), 3u) << c.name;
    const json& panel = d[0];
    ASSERT_TRUE(Shows(panel, "noLivePanel")) << c.name;
    const json* ad = Button(panel, "GetLifeThroughRewardedAd");
    ASSERT_TRUE(ad) << c.name;
    EXPECT_FALSE((*ad)["available"].get<bool>()) << c.name << ": with no video to play it must not look live";
    const json* menu = Button(panel, "BackToMenu");
    ASSERT_TRUE(menu) << c.name;
    EXPECT_TRUE((*menu)["clickable"].get<bool>()) << c.name;

    const json& refused = d[1];
    EXPECT_TRUE(Shows(refused, "noLivePanel")) << c.name;
    EXPECT_EQ(refused["prefs"]["CurrentLives"], 0) << c.name;
    EXPECT_EQ(refused["prefs"]["Coin"], 0) << c.name;
    EXPECT_EQ(refused["texts"]["lifeAdStatusText"], c.why) << c.name;

    const json& later = d[2];
    const bool playable = *c.before != '\0';
    EXPECT_EQ(later["prefs"]["CurrentLives"], playable ? 1 : 0) << c.name;
    EXPECT_EQ(Shows(later, "noLivePanel"), !playable) << c.name;
  }
}

}  // namespace
}  // namespace zorvane::sim
