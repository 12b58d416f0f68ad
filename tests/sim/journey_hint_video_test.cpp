// The hint short of coins when the ads start only after the level did: the button looks
// unavailable and says what a hint costs, a tap once the ads are up asks for a video, and the next
// tap plays it and names a car without taking coins.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Button;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

TEST(HintVideo, AdsThatStartLateStillPayForAHintOnceTheyAreUp) {
  const std::string script =
      "wait 2\nclick PlayButton\nclick LevelButton 6\nclick Play\nwait 1\nclick StartGame\nidle\n"
      "click hintButton\nwait 0.5\ndump\n"         // refused: no coins, no video
      "wait 25\nclick hintButton\nwait 1\ndump\n"  // the ads are up: this tap asks for a video
      "click hintButton\nwait 6\nidle\ndump\n";    // it plays; its reward pays for the hint
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(
      sim::Run({"--set", "Level no=6", "--set", "Coin=10", "--online", "--ads", "late:25"}, in, out, err, kContent), 0)
      << err.str();
  const auto d = testing::Dumps(out.str());
  ASSERT_EQ(d.size(), 3u);

  EXPECT_EQ(d[0]["hint"]["state"], "idle");
  EXPECT_EQ(d[0]["texts"]["boosterStatusText"], "A hint costs 40 coins");
  const json* b = Button(d[0], "hintButton");
  ASSERT_TRUE(b);
  EXPECT_FALSE((*b)["available"].get<bool>()) << "with neither coins nor a video it must not look live";

  b = Button(d[1], "hintButton");
  ASSERT_TRUE(b);
  EXPECT_TRUE((*b)["available"].get<bool>()) << "the refused tap asked for a video" << d[1]["ads"];
  EXPECT_EQ(d[1]["hint"]["state"], "idle");

  EXPECT_EQ(d[2]["hint"]["state"], "shown") << d[2]["hint"] << d[2]["ads"];
  EXPECT_EQ(d[2]["prefs"]["Coin"], 10) << "a video pays, not coins";
}

}  // namespace
}  // namespace zorvane::sim
