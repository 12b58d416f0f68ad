// Saved progress edited by hand (local storage and the save file are a text field or a database
// tool away): any int may come back. From a cold launch, the game plays on with true numbers:
// sums at the top of the range stop there (they overflowed, undefined behaviour), values the game
// never writes are read as the nearest it could have written, and any "UnlimitedLives" flag but 0
// both plays and reads as unlimited.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Dumps;
using testing::Shows;

const std::string kRoot = ZV_SOURCE_DIR;
const std::string kMax = "2147483647", kMin = "-2147483648";

const std::string kIntoLevel1 = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n";
const std::string kWinLevel1Taps = "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 0.5\n";
// A lot of one spot that the first tap fills with a car nobody waits for: lost at once.
const std::string kLoseOneSpot = "tap blue\nidle\nframes 2\n";

struct Played {
  int status;
  std::string out, err;
  std::vector<json> dumps;
};

Played Play(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  Played r;
  r.status = sim::Run(args, in, out, err, kRoot + "/content");
  r.out = out.str();
  r.err = err.str();
  r.dumps = Dumps(r.out);
  return r;
}

std::string Text(const json& state, const std::string& name) { return state["texts"].value(name, std::string("?")); }
int Pref(const json& state, const std::string& key) { return state["prefs"].value(key, -1); }

TEST(SavedJunk, RewardsOnABalanceAtTheTopOfTheRangeStopThere) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* take;  // how the reward is taken
  };
  const Case cases[] = {
      {"plain reward", {"--online", "--ads", "fill"}, "click notNowButton\nwait 3\n"},
      {"doubled reward", {"--online", "--ads", "fill"}, "click doubleCoinButton\nwait 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--set", "Coin=" + kMax});
    // The balance right after the win, then once the reward is taken (the doubled one stays on its
    // panel; the plain one goes on to the next level).
    const Played r = Play(args, kIntoLevel1 + kWinLevel1Taps + "wait 3.5\ndump\n" + c.take + "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << r.out;
    EXPECT_TRUE(Shows(r.dumps[0], "levelCompletePanel"));
    for (const json& d : r.dumps) {
      EXPECT_EQ(Pref(d, "Coin"), 2147483647);
      EXPECT_EQ(Text(d, "gamePlayCoin"), kMax);
    }
    EXPECT_EQ(Pref(r.dumps[1], "Level no"), 2);
  }
}

TEST(SavedJunk, ValuesTheGameNeverWritesAreReadAsTheNearestItCould) {
  struct Case {
    std::vector<std::string> sets;
    std::vector<std::pair<std::string, int>> prefs;    // saved once the game has started
    std::vector<std::pair<std::string, std::string>> texts;  // and what the screen says
  };
  const Case cases[] = {
      {{"Coin=-500"}, {{"Coin", 0}}, {{"gamePlayCoin", "0"}}},
      {{"Coin=" + kMin}, {{"Coin", 0}}, {{"gamePlayCoin", "0"}}},
      {{"CurrentLives=99"}, {{"CurrentLives", 5}}, {{"currentLivesText", "5"}}},
      {{"Reverse Moves=-3", "Level no=5"}, {{"Reverse Moves", 0}}, {}},
      {{"TSlot=-1", "PSlot=" + kMin, "Level no=12"}, {{"TSlot", 0}, {"PSlot", 0}}, {}},
      {{"Slot=99", "Level no=13"}, {{"Slot", 2}}, {}},
      {{"Slot=-4", "Level no=13"}, {{"Slot", 0}}, {}},
      {{"Level no=-5"}, {{"Level no", 1}}, {{"levelText", "1"}}},
      // Values in range stay exactly as saved.
      {{"Coin=" + kMax, "CurrentLives=0", "Reverse Moves=7"},
       {{"Coin", 2147483647}, {"CurrentLives", 0}, {"Reverse Moves", 7}},
       {{"gamePlayCoin", kMax}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    std::string trace;
    for (const std::string& s : c.sets) {
      args.insert(args.end(), {"--set", s});
      trace += s + " ";
    }
    SCOPED_TRACE(trace);
    const Played r = Play(args, "wait 2\ndump\nrelaunch\nwait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    for (const json& d : r.dumps) {
      for (const auto& [key, want] : c.prefs) EXPECT_EQ(Pref(d, key), want) << key;
      for (const auto& [name, want] : c.texts) EXPECT_EQ(Text(d, name), want) << name;
    }
  }
}

TEST(SavedJunk, NegativeLivesAreNoLivesLeftWithACountdown) {
  // Saved before the launch, or while a level is played and then retried (a life taken from the
  // bottom of the range overflowed).
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
  };
  const std::string level = kRoot + "/tests/scenarios/one-spot.json";
  const Case cases[] = {
      {"at launch", {"--set", "CurrentLives=" + kMin}, "wait 2\nwait 1\n"},
      {"before a retry",
       {"--levels", level},
       kIntoLevel1 + kLoseOneSpot + "set CurrentLives " + kMin + "\nclick giveupbtn\nclick tryagainbtn\nwait 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played r = Play(c.args, c.script + "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << r.out;
    const json& d = r.dumps[0];
    EXPECT_EQ(Pref(d, "CurrentLives"), 0);
    EXPECT_EQ(Text(d, "currentLivesText"), "0");
    EXPECT_TRUE(Shows(d, "noLivePanel"));
    EXPECT_NE(Text(d, "lifeManagerText"), "Full") << "a countdown to the next life runs";
  }
}

TEST(SavedJunk, StocksAndTheLevelAtTheTopOfTheRangeStopThere) {
  // Each grows by the game's own rule from a saved maximum: a pack of undo moves bought, the free
  // spot token of an odd level reached, the level won.
  const std::string level1 = kRoot + "/content/levels/01.json";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    const char* key;
  };
  const Case cases[] = {
      {"undo pack bought",
       {"--set", "Level no=5", "--set", "Coin=350", "--set", "Reverse Moves=0"},
       "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\nclick plusIcon\n"
       "set Reverse Moves " + kMax + "\nclick AddReverseMoves 1\nwait 0.5\n",
       "Reverse Moves"},
      {"spot token of an odd level", {"--set", "Level no=11", "--set", "Old Level=1", "--set", "TSlot=" + kMax},
       "wait 2\n", "TSlot"},
      // One level file: the level past the top of the range plays that lot.
      {"level won", {"--levels", level1, "--set", "Level no=" + kMax},
       "wait 2\nclick PlayButton\nclick LevelButton " + kMax + "\nclick Play\nwait 1\nclick StartGame\n" +
           kWinLevel1Taps + "wait 3.5\n",
       "Level no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played r = Play(c.args, c.script + "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << r.out;
    EXPECT_EQ(Pref(r.dumps[0], c.key), 2147483647);
  }
}

TEST(SavedJunk, ANegativeBalanceBuysNoRevive) {
  // Edited in while the level is played: the revive is not bought and the fail panel stays.
  const Played r = Play({"--levels", kRoot + "/tests/scenarios/one-spot.json", "--set", "Coin=300"},
                     kIntoLevel1 + kLoseOneSpot + "set Coin -500\nclick ReviveLevel\nframes 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  EXPECT_EQ(Pref(r.dumps[0], "Coin"), -500);
  EXPECT_TRUE(Shows(r.dumps[0], "levelFailPanel"));
}

TEST(SavedJunk, AnyUnlimitedFlagButZeroReadsAndPlaysAsUnlimited) {
  const std::string level = kRoot + "/tests/scenarios/one-spot.json";
  for (const char* flag : {"1", "2", "-1"}) {
    SCOPED_TRACE(flag);
    const Played r = Play({"--levels", level, "--set", std::string("UnlimitedLives=") + flag},
                       kIntoLevel1 + "dump\n" + kLoseOneSpot + "click giveupbtn\nclick tryagainbtn\nwait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << r.out;
    for (const json& d : r.dumps) {
      EXPECT_EQ(Text(d, "currentLivesText"), "Unlimited");
      EXPECT_EQ(Pref(d, "CurrentLives"), 5) << "a retry takes no life";
    }
  }
  // And 0 is the counted stock.
  const Played r = Play({"--levels", level}, kIntoLevel1 + kLoseOneSpot + "click giveupbtn\nclick tryagainbtn\nwait 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_EQ(Text(r.dumps[0], "currentLivesText"), "4");
  EXPECT_EQ(Pref(r.dumps[0], "CurrentLives"), 4);
}

TEST(SavedJunk, AStreakEditedByHandShowsWhatAStreakCanBe) {
  struct Case {
    std::string days, shown;
  };
  const Case cases[] = {{"-3", "Day streak: 1"}, {"0", "Day streak: 1"}, {kMax, "Day streak: " + kMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const Played r = Play({"--clock", "2026-12-24 22:00:00", "--set", "Daily last won=20261224", "--set",
                        "Daily streak=" + c.days},
                       "wait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(Text(r.dumps[0], "dailyStreakText"), c.shown);
  }
}

}  // namespace
}  // namespace zorvane::sim
