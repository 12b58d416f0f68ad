// The won coins from a cold launch, frame by frame: either reward flies into the balance, which
// counts up as the coins land and ends on the saved "Coin" when the last has; no balance on screen
// ever shows more than is saved, or another number than the others; leaving mid-flight shows the
// saved balance at once; a doubled reward no longer offers "Double it".
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Dumps;

const std::string kRoot = ZV_SOURCE_DIR;

// Level 1 has three cars: the plain reward is 3 coins, the doubled one 6.
const std::string kWinLevel1 =
    "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n"
    "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 0.5\n";

std::vector<json> Play(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(Run({"--online"}, in, out, err, kRoot + "/content"), 0) << err.str();
  return Dumps(out.str());
}

std::string Frames(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "frames 1\ndump\n";
  return s;
}

bool Visible(const json& state, const std::string& name) {
  const json& v = state["visible"];
  return std::find(v.begin(), v.end(), name) != v.end();
}
bool Clickable(const json& state, const std::string& name) {
  for (const json& b : state["buttons"])
    if (b["name"] == name) return b["clickable"].get<bool>();
  return false;
}
int Saved(const json& state) { return state["prefs"]["Coin"].get<int>(); }

// The balance the win panel shows; the coin bar above it must show the same.
int Shown(const json& state) {
  const int total = std::stoi(state["texts"]["levelCompleteTotalCoins"].get<std::string>());
  EXPECT_EQ(state["texts"]["gamePlayCoin"], std::to_string(total)) << "frame " << state["frame"];
  return total;
}

struct Count {
  int rises = 0;
  int firstRiseFrame = -1;
  int settledFrame = -1;  // the first frame that shows the saved balance
};

// Walks the dumps of the win panel after a reward was chosen (from `rewardFrame`).
Count Watch(const std::vector<json>& dumps, int rewardFrame) {
  Count c;
  int shown = 0;
  for (const json& d : dumps) {
    if (!Visible(d, "levelCompletePanel")) break;
    const int now = Shown(d), saved = Saved(d);
    EXPECT_LE(now, saved) << "more than is saved, frame " << d["frame"];
    EXPECT_GE(now, shown) << "counted down, frame " << d["frame"];
    if (now > shown) {
      ++c.rises;
      if (c.firstRiseFrame < 0) c.firstRiseFrame = d["frame"].get<int>() - rewardFrame;
    }
    if (now == saved && c.settledFrame < 0) c.settledFrame = d["frame"].get<int>() - rewardFrame;
    shown = now;
  }
  return c;
}

TEST(JourneyWinCoins, TheDoubledRewardCountsUpAsItsCoinsLandAndIsNotOfferedAgain) {
  const auto dumps = Play(kWinLevel1 + "dump\nclick doubleCoinButton\n" + Frames(120) +
                          "click countinuButton\nwait 1\ndump\n");
  ASSERT_EQ(dumps.size(), 122u);
  const json& offer = dumps.front();
  ASSERT_TRUE(Clickable(offer, "doubleCoinButton"));
  EXPECT_EQ(Saved(offer), 0);
  const int rewardFrame = offer["frame"].get<int>();
  const std::vector<json> flight(dumps.begin() + 1, dumps.end() - 1);
  EXPECT_EQ(Saved(flight.front()), 6) << "saved at once";
  const Count c = Watch(flight, rewardFrame);
  EXPECT_EQ(c.rises, 6) << "one coin at a time";
  // The count waits for the coins: none lands in its first fifth of a second.
  EXPECT_GT(c.firstRiseFrame, 12);
  ASSERT_GT(c.settledFrame, 0) << "never reached the saved balance";
  EXPECT_EQ(Shown(flight.back()), 6);
  for (const json& d : flight) {
    EXPECT_FALSE(Visible(d, "doubleCoinButton")) << "still offered, frame " << d["frame"];
    EXPECT_FALSE(Clickable(d, "doubleCoinButton"));
  }
  EXPECT_TRUE(Clickable(flight.back(), "countinuButton")) << "a way on once the coins are in";
  EXPECT_EQ(dumps.back()["levelIndex"], 1) << "the next level plays";
  EXPECT_EQ(Saved(dumps.back()), 6);
}

TEST(JourneyWinCoins, ThePlainRewardFliesInBeforePlayGoesOn) {
  const auto dumps = Play(kWinLevel1 + "wait 4\ndump\nclick notNowButton\n" + Frames(70));
  ASSERT_EQ(dumps.size(), 71u);
  ASSERT_TRUE(Clickable(dumps.front(), "notNowButton"));
  const int rewardFrame = dumps.front()["frame"].get<int>();
  const std::vector<json> after(dumps.begin() + 1, dumps.end());
  const Count c = Watch(after, rewardFrame);
  EXPECT_EQ(c.rises, 3) << "the plain reward flies too";
  EXPECT_GT(c.firstRiseFrame, 12);
  ASSERT_GT(c.settledFrame, 0) << "left before the balance was shown whole";
  const json& next = after.back();
  EXPECT_FALSE(Visible(next, "levelCompletePanel")) << "play goes on by itself";
  EXPECT_EQ(next["levelIndex"], 1);
  EXPECT_EQ(Saved(next), 3);
  EXPECT_EQ(next["texts"]["gamePlayCoin"], "3");
  for (const json& d : after) {
    if (Visible(d, "levelCompletePanel")) {
      EXPECT_FALSE(Visible(d, "doubleCoinButton")) << "doubling still offered, frame " << d["frame"];
    }
  }
}

// Home from the level-completed banner while the coins are still on their way.
TEST(JourneyWinCoins, LeavingMidFlightShowsTheSavedBalanceAtOnce) {
  const auto dumps = Play(kWinLevel1 + "click doubleCoinButton\nframes 30\ndump\nclick HomeButton\ndump\nwait 1\ndump\n");
  ASSERT_EQ(dumps.size(), 3u);
  const json& mid = dumps[0];
  ASSERT_LT(Shown(mid), Saved(mid)) << "the coins should still be flying";
  EXPECT_EQ(Saved(dumps[1]), 6);
  EXPECT_EQ(dumps[1]["texts"]["gamePlayCoin"], "6") << "settled at the click";
  EXPECT_EQ(Saved(dumps[2]), 6) << "paid once";
  EXPECT_FALSE(Visible(dumps[2], "levelCompletePanel")) << "gone home";
}

}  // namespace
}  // namespace zorvane::sim
