// The journey player: a seed lives the same game every time, and what it finds comes back when
// its script is played again.
#include <gtest/gtest.h>

#include "tools/explore/Journey.h"

namespace zorvane::explore {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

JourneyConfig Config(const char* profile, int levels) {
  JourneyConfig c;
  c.content = kContent;
  EXPECT_TRUE(ProfileNamed(profile, c.profile));
  c.levels = levels;
  return c;
}

TEST(Journey, ASeedLivesTheSameGameTwice) {
  for (const char* profile : {"good", "poor", "offline"}) {
    JourneyConfig a = Config(profile, 8), b = Config(profile, 8);
    const JourneyReport first = Journey(3, a), second = Journey(3, b);
    ASSERT_FALSE(first.finding) << profile << ": " << first.finding->check << ": " << first.finding->detail;
    EXPECT_EQ(first.levelsWon, 8) << profile;
    EXPECT_EQ(first.moves, second.moves) << profile;
    EXPECT_EQ(first.taps, second.taps) << profile;
    EXPECT_EQ(a.log, b.log) << profile;
  }
}

// A save that breaks a promise (coins below zero, written behind the game's back while it runs: a
// launch reads such a balance as none): the journey stops at once, and its walk, played again
// with the checks, finds the same.
TEST(Journey, AFindingComesBackFromItsScript) {
  JourneyConfig c = Config("good", 3);
  c.plant = {"set Coin -50"};
  const JourneyReport r = Journey(1, c);
  ASSERT_TRUE(r.finding);
  EXPECT_EQ(r.finding->check, "negative-coins");
  std::vector<std::string> args;
  std::vector<Action> actions;
  bool probe = false;
  std::string error;
  ASSERT_TRUE(ParseScript(Format(*r.finding), args, actions, probe, error)) << error;
  const auto again = Replay(args, actions, kContent);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->check, "negative-coins");
}

}  // namespace
}  // namespace zorvane::explore
