// Out of lives with the window and browser builds' own ads: a video for a life tapped as soon as
// the panel opens plays to its end and brings the life, although the level asks for fresh ads a
// moment after it starts (a tap while those load is turned away and says why, as tested beside).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Shows;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

bool VideoUp(const json& state) {
  for (const auto& v : state["visible"])
    if (v.get<std::string>().rfind("Rewarded (", 0) == 0) return true;
  return false;
}

TEST(LifeVideoAtOnce, AVideoTappedAsThePanelOpensPlaysToItsEndAndBringsTheLife) {
  // Each retry reloads the level and its ads; the last one opens the panel.
  std::string script = "wait 2\nclick PlayButton\nidle\nclick LevelButton 9\nidle\nclick Play\nidle\n";
  for (int i = 0; i < 5; ++i)
    script +=
        "click StartGame\nidle\ntap c1\nidle\nclick restartButton\nidle\nclick giveupbtnrestart_p\nidle\n"
        "click tryagainbtnrestar_p\nidle\n";
  // Half a second in: before the level asks for fresh ads.
  script += "wait 0.5\ndump\nclick GetLifeThroughRewardedAd\nwait 3\ndump\nwait 13\nidle\ndump\n";
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--online", "--ads", "house", "--set", "Level no=9"}, in, out, err, kContent), 0) << err.str();
  const auto d = testing::Dumps(out.str());
  ASSERT_EQ(d.size(), 3u);
  ASSERT_TRUE(Shows(d[0], "noLivePanel"));
  EXPECT_EQ(d[0]["prefs"]["CurrentLives"], 0);
  EXPECT_TRUE(VideoUp(d[1])) << "the video is gone 3 s after the tap";
  EXPECT_EQ(d[2]["prefs"]["CurrentLives"], 1);
  EXPECT_FALSE(Shows(d[2], "noLivePanel"));
}

}  // namespace
}  // namespace zorvane::sim
