// The hint booster from a cold launch: following it wins shipped levels, it opens at level 6, it
// costs coins only when it names a car, and it never names a car without coins to pay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

const std::string kRoot = ZV_SOURCE_DIR;

std::string IntoLevel(int n) {
  return "wait 2\nclick PlayButton\nclick LevelButton " + std::to_string(n) + "\nclick Play\nwait 1\nclick StartGame\n";
}

json RunToState(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script + "dump\n");
  std::ostringstream out, err;
  EXPECT_EQ(Run(args, in, out, err, kRoot + "/content"), 0) << err.str();
  json last;
  std::istringstream dumps(out.str());
  while ((dumps >> std::ws).peek() != std::char_traits<char>::eof()) dumps >> last;
  return last;
}

bool Shows(const json& state, const std::string& name) {
  for (const json& v : state["visible"])
    if (v == name) return true;
  return false;
}

std::vector<std::string> Args(int level, int coins) {
  return {"--set", "Level no=" + std::to_string(level), "--set", "Coin=" + std::to_string(coins)};
}

// Asks for a hint, taps the car it names, and again, each step replayed from a cold launch, until
// the level is won; every hint must name a car that drives out and the level must end won.
TEST(HintJourney, FollowingTheHintFromAColdLaunchWinsShippedLevels) {
  for (int level : {6, 11, 16, 21, 33, 38}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int coins = 100000;
    std::string script = IntoLevel(level) + "idle\n";
    int hints = 0;
    bool won = false;
    for (int step = 0; step < 80 && !won; ++step) {
      const json s = RunToState(Args(level, coins), script + "click hintButton\nidle\n");
      ASSERT_EQ(s["hint"]["state"], "shown") << script << s["hint"] << s["texts"]["boosterStatusText"];
      const std::string car = s["hint"]["car"];
      ++hints;
      EXPECT_EQ(s["prefs"]["Coin"], coins - 40 * hints);
      EXPECT_EQ(s["texts"]["boosterStatusText"], "Tap the marked car");
      script += "click hintButton\nidle\ntap " + car + "\nidle\n";
      const json after = RunToState(Args(level, coins), script + "wait 4\n");
      ASSERT_FALSE(Shows(after, "levelFailPanel")) << script;
      won = Shows(after, "levelCompletePanel");
    }
    EXPECT_TRUE(won) << script;
  }
}

TEST(HintJourney, OpensAtLevelSixAndCostsCoins) {
  // Before level 6 the lock shows where it opens.
  const json locked = RunToState(Args(5, 500), IntoLevel(5));
  EXPECT_TRUE(Shows(locked, "hintLock"));
  EXPECT_FALSE(Shows(locked, "hintButton"));
  EXPECT_EQ(locked["texts"]["hintLock caption"], "Level 6");

  const json open = RunToState(Args(6, 500), IntoLevel(6));
  EXPECT_TRUE(Shows(open, "hintButton"));
  EXPECT_FALSE(Shows(open, "hintLock"));
  EXPECT_EQ(open["texts"]["hintPriceText"], "40");

  // Without the coins it says what it costs and names nothing.
  const json poor = RunToState(Args(6, 39), IntoLevel(6) + "idle\nclick hintButton\nidle\n");
  EXPECT_EQ(poor["hint"]["state"], "idle");
  EXPECT_EQ(poor["texts"]["boosterStatusText"], "A hint costs 40 coins");
  EXPECT_EQ(poor["prefs"]["Coin"], 39);

  // Asked twice for the same lot it names the same car and is paid once.
  const json twice = RunToState(Args(6, 100), IntoLevel(6) + "idle\nclick hintButton\nidle\nclick hintButton\nidle\n");
  EXPECT_EQ(twice["hint"]["state"], "shown");
  EXPECT_EQ(twice["prefs"]["Coin"], 60);
}

// Short of coins, online with a video to play, the hint is paid by the video and costs no coins;
// a video closed before its reward gives no hint.
TEST(HintJourney, AVideoPaysForAHintWhenCoinsAreShort) {
  const std::string script = IntoLevel(6) + "wait 3\nidle\nclick hintButton\nwait 5\nidle\n";
  std::vector<std::string> args = Args(6, 10);
  args.push_back("--online");
  const json paid = RunToState(args, script);
  EXPECT_EQ(paid["hint"]["state"], "shown") << paid["hint"] << paid["ads"];
  EXPECT_EQ(paid["prefs"]["Coin"], 10);

  args.insert(args.end(), {"--ads", "early"});
  const json closed = RunToState(args, script);
  EXPECT_EQ(closed["hint"]["state"], "idle") << closed["hint"];
  EXPECT_EQ(closed["prefs"]["Coin"], 10);

  // Offline there is no video: the button says what a hint costs.
  const json offline = RunToState(Args(6, 10), IntoLevel(6) + "wait 3\nidle\nclick hintButton\n");
  EXPECT_EQ(offline["hint"]["state"], "idle");
  EXPECT_EQ(offline["texts"]["boosterStatusText"], "A hint costs 40 coins");
}

}  // namespace
}  // namespace zorvane::sim
