#include <gtest/gtest.h>

#include "tools/explore/Explorer.h"

namespace zorvane::explore {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

// A save that breaks a promise from the first frame: the explorer must say so, and what it prints
// must bring the same finding back, also after shrinking.
TEST(Explorer, AFindingsScriptBringsItBack) {
  const std::vector<std::string> args = {"--ads", "nofill", "--offline", "--set", "Coin=-5", "--set", "Level no=3"};
  const std::vector<Action> moves = {{{"wait 0.5"}}, {{"wait 2"}}, {{"click PlayButton", "idle 60"}}};
  auto found = Replay(args, moves, kContent);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->check, "negative-coins");

  std::vector<std::string> readArgs;
  std::vector<Action> readMoves;
  bool probe = true;
  std::string error;
  ASSERT_TRUE(ParseScript(Format(*found), readArgs, readMoves, probe, error)) << error;
  EXPECT_EQ(readArgs, args);
  EXPECT_FALSE(probe);
  auto again = Replay(readArgs, readMoves, kContent);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->check, "negative-coins");

  Finding longer = *found;
  longer.actions = moves;
  Config config;
  config.content = kContent;
  config.shrinkCpu = 10;
  const Finding shrunk = Shrink(longer, config);
  EXPECT_EQ(shrunk.check, "negative-coins");
  EXPECT_EQ(shrunk.actions.size(), 1u);
}

TEST(Explorer, ASeedPlaysTheSameWayTwice) {
  Config config;
  config.content = kContent;
  config.steps = 12;  // a dozen moves already take menus, the map and a level
  EXPECT_EQ(OptionsFor(3), OptionsFor(3));
  EXPECT_NE(OptionsFor(1), OptionsFor(2));
  std::vector<std::string> scriptA, scriptB;
  const auto a = Explore(3, config, nullptr, &scriptA);
  const auto b = Explore(3, config, nullptr, &scriptB);
  EXPECT_GT(scriptA.size(), 12u);
  EXPECT_EQ(scriptA, scriptB);
  ASSERT_EQ(a.has_value(), b.has_value());
  if (a) {
    EXPECT_EQ(Format(*a), Format(*b));
  }
}

TEST(Explorer, RefusesAScriptWithoutOptions) {
  std::vector<std::string> args;
  std::vector<Action> moves;
  bool probe = false;
  std::string error;
  EXPECT_FALSE(ParseScript("wait 2\n", args, moves, probe, error));
  EXPECT_NE(error.find("options"), std::string::npos);
}

}  // namespace
}  // namespace zorvane::explore
