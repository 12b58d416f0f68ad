// "Double it" on the win panel when no video can play at the win: offline, no ad to fill, or ads
// that start only after the level did. The button looks unavailable and a tap says why, nothing is
// charged, "No thanks" always leads on, and once a video is ready the button plays it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Button;
using testing::Clickable;
using testing::Shows;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

// Level 1 has three cars: the plain reward is 3 coins, the doubled one 6.
const std::string kWinLevel1 =
    "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n"
    "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 0.5\n";

TEST(DoubleAd, WithoutAVideoDoubleItSaysWhyNoThanksLeadsOnAndAVideoLaterPlays) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* before;  // between the refused tap and the later one
    const char* why;
    bool plays;  // the later tap plays the video
  };
  const Case cases[] = {
      // The ads start 25 s after launch, long after level 1 started and was won: the level's own
      // request came too early, so a tap once they have started asks for the video.
      {"the ads answer late",
       {"--online", "--ads", "late:25"},
       "wait 25\nclick doubleCoinButton\nwait 1\n",
       "No video right now",
       true},
      {"offline, then back online",
       {"--offline", "--ads", "fill"},
       "online on\nwait 1\nclick doubleCoinButton\nwait 3\n",
       "No connection for a video",
       true},
      {"offline throughout", {"--offline", "--ads", "fill"}, "wait 5\n", "No connection for a video", false},
      {"no ad to fill", {"--online", "--ads", "nofill"}, "wait 5\n", "No video right now", false},
  };
  for (const Case& c : cases) {
    std::string script = kWinLevel1 + "dump\nclick doubleCoinButton\nwait 0.5\ndump\n";
    script += std::string(c.before) + "dump\nclick doubleCoinButton\nwait 6\ndump\n";
    script += c.plays ? "click countinuButton\n" : "click notNowButton\n";
    script += "wait 2\ndump\n";
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run(c.args, in, out, err, kContent), 0) << c.name << ": " << err.str();
    const auto d = testing::Dumps(out.str());
    ASSERT_EQ(d.size(), 5u) << c.name;

    const json& offer = d[0];
    ASSERT_TRUE(Shows(offer, "levelCompletePanel")) << c.name;
    const json* dbl = Button(offer, "doubleCoinButton");
    ASSERT_TRUE(dbl) << c.name;
    EXPECT_FALSE((*dbl)["available"].get<bool>()) << c.name << ": with no video to play it must not look live";
    EXPECT_TRUE(Clickable(offer, "notNowButton")) << c.name << ": the plain reward is on offer at once";

    const json& refused = d[1];
    EXPECT_TRUE(Shows(refused, "levelCompletePanel")) << c.name;
    EXPECT_EQ(refused["texts"]["doubleStatusText"], c.why) << c.name;
    EXPECT_EQ(refused["prefs"]["Coin"], 0) << c.name;
    EXPECT_TRUE(Clickable(refused, "notNowButton")) << c.name;

    const json& ready = d[2];
    dbl = Button(ready, "doubleCoinButton");
    ASSERT_TRUE(dbl) << c.name;
    EXPECT_EQ((*dbl)["available"].get<bool>(), c.plays) << c.name << ": live exactly when a video can play";

    const json& later = d[3];
    EXPECT_EQ(later["prefs"]["Coin"], c.plays ? 6 : 0) << c.name;
    EXPECT_TRUE(Shows(later, "levelCompletePanel")) << c.name;
    if (!c.plays) {
      EXPECT_TRUE(Clickable(later, "notNowButton")) << c.name << ": no dead end";
    }

    const json& next = d[4];
    EXPECT_FALSE(Shows(next, "levelCompletePanel")) << c.name;
    EXPECT_EQ(next["levelIndex"], 1) << c.name << ": the next level plays";
    EXPECT_EQ(next["prefs"]["Coin"], c.plays ? 6 : 3) << c.name << ": paid once";
    EXPECT_EQ(next["texts"]["gamePlayCoin"], c.plays ? "6" : "3") << c.name;
  }
}

}  // namespace
}  // namespace zorvane::sim
