// The checks of what the screen says: each case walks to a screen, then changes saved progress
// behind the game's back (the `set` line), the way a fault that forgets to update the screen or
// takes coins for nothing would. The walk alone is clean; with the planted line the check fires.
#include <gtest/gtest.h>

#include "tools/explore/Explorer.h"

namespace zorvane::explore {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

struct Planted {
  const char* name;
  std::vector<std::string> args;
  std::vector<Action> walk;
  Action fault;
  const char* check;
};

const std::vector<Action> kToLevel9 = {{{"wait 2"}},
                                       {{"click PlayButton", "idle 60"}},
                                       {{"click LevelButton 9", "idle 60"}},
                                       {{"click Play", "idle 60"}},
                                       {{"click StartGame", "idle 60"}}};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

class PlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsFoundAndTheWalkAloneIsClean) {
  const Planted& c = GetParam();
  const auto clean = Replay(c.args, c.walk, kContent);
  EXPECT_FALSE(clean) << clean->check << ": " << clean->detail;
  std::vector<Action> faulty = c.walk;
  faulty.push_back(c.fault);
  const auto found = Replay(c.args, faulty, kContent);
  ASSERT_TRUE(found) << "nothing found";
  EXPECT_EQ(found->check, c.check) << found->detail;
}

INSTANTIATE_TEST_SUITE_P(
    Screen, PlantedFault,
    ::testing::Values(
        // A spot booster's badge left at its old count.
        Planted{"BoosterBadge", {"--set", "Level no=9"}, kToLevel9, {{"set TSlot 0", "wait 0.5"}}, "booster-shown"},
        // The map opens one level more than was reached.
        Planted{"MapOpensTooMuch",
                {"--set", "Level no=6"},
                {{{"wait 2"}}, {{"click PlayButton", "idle 60"}}},
                {{"set Level no 3", "wait 0.5"}},
                "map-open"},
        // The menu's day streak not following the one saved.
        Planted{"StreakShown",
                {},
                {{{"wait 2"}}},
                {{"set Daily last won 20241231", "set Daily streak 4", "wait 0.5"}},
                "streak-shown"},
        // Coins gone without a press that offers anything for them.
        Planted{"CoinsTaken",
                {"--set", "Level no=9", "--set", "Coin=300"},
                kToLevel9,
                {{"set Coin 250"}},
                "coins-charged"}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// Lives lost, then the clock moved on and back, in play and across a relaunch: the countdown
// keeps to the moment of the next life, and the life comes when it runs out.
TEST(ScreenChecks, TheLivesCountdownHoldsAcrossClockMoves) {
  std::vector<Action> walk = {{{"wait 2"}},
                              {{"click PlayButton", "idle 60"}},
                              {{"click LevelButton 1", "idle 60"}},
                              {{"click Play", "idle 60"}}};
  const Action retry{
      {"click StartGame", "click restartButton", "click giveupbtnrestart_p", "click tryagainbtnrestar_p", "idle 60"}};
  walk.insert(walk.end(), {retry,
                           {{"clock +600", "wait 1"}},
                           retry,
                           {{"clock -2000", "wait 1"}},
                           {{"clock +600", "relaunch"}, true},
                           {{"wait 2"}},
                           {{"clock +4000", "wait 1"}},
                           {{"pause", "clock -300", "resume", "wait 1"}},
                           {{"clock +2000", "relaunch"}, true},
                           {{"wait 2"}}});
  const auto found = Replay({"--online"}, walk, kContent);
  EXPECT_FALSE(found) << found->check << ": " << found->detail;
}

}  // namespace
}  // namespace zorvane::explore
