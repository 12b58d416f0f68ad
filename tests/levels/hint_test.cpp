// The hint against the model of the rules: from a cold launch, after taps chosen in the model, the
// car the game's hint names is one a winning order goes on with from the same position; on a lot
// that can no longer be won it says so and offers undo and restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

using json = nlohmann::json;

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string Padded(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string IntoLevel(int n) {
  return "wait 2\nclick PlayButton\nclick LevelButton " + std::to_string(n) +
         "\nclick Play\nwait 1\nclick StartGame\nidle\n";
}

std::string Taps(const Lot& lot, const std::vector<int>& order) {
  std::string s;
  for (int i : order) s += "tap " + lot.cars[static_cast<std::size_t>(i)].id + "\nidle\n";
  return s;
}

json LastState(int level, const std::string& script, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{
      "--set",  "Level no=" + std::to_string(level), "--set", "Coin=1000", "--set", "Reverse Moves=5", "--set",
      "TSlot=2"};
  args.insert(args.end(), more.begin(), more.end());
  std::istringstream in(script + "dump\n");
  std::ostringstream out, err;
  EXPECT_EQ(sim::Run(args, in, out, err, kContent), 0) << err.str();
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

Verdict SolveFrom(const Lot& lot, const Play& p) {
  Solver s(lot);
  s.Reset(p);
  Budget b;
  b.seconds = 20;
  return s.Run(b);
}

// Taps picked by a fixed sequence of numbers among the cars that can go; `keepWinnable` keeps to
// taps after which a win is left, otherwise it stops at the first tap after which none is.
struct Line {
  Play play;
  std::vector<int> order;
};
Line PlayInModel(const Lot& lot, unsigned seed, int taps, bool keepWinnable) {
  const Rules rules(lot);
  Line line{rules.Start(), {}};
  unsigned x = seed;
  for (int t = 0; t < taps && rules.Judge(line.play) == Outcome::Playing; ++t) {
    std::vector<int> cars;
    for (int i = 0; i < rules.Cars(); ++i) {
      if (!rules.CanLeave(line.play, i)) continue;
      Play next = line.play;
      rules.Leave(next, i);
      if ((SolveFrom(lot, next) == Verdict::Won) == keepWinnable && rules.Judge(next) != Outcome::Won)
        cars.push_back(i);
    }
    if (cars.empty()) break;
    x = x * 1664525u + 1013904223u;
    const int car = cars[(x >> 8) % cars.size()];
    rules.Leave(line.play, car);
    line.order.push_back(car);
    if (!keepWinnable) break;  // the first tap that leaves no win
  }
  return line;
}

int IndexOf(const Lot& lot, const std::string& id) {
  for (std::size_t i = 0; i < lot.cars.size(); ++i)
    if (lot.cars[i].id == id) return static_cast<int>(i);
  return -1;
}

TEST(HintAgainstTheModel, NamesACarOfAWinningOrderFromPositionsInPlay) {
  // Lots with car queues, black cars, gold-marked passengers; a few taps in, or many.
  int checked = 0;
  for (int level : {11, 14, 18, 22, 28, 33, 38, 40}) {
    const Checked c = CheckFile(kContent + "/levels/" + Padded(level) + ".json", kContent);
    ASSERT_TRUE(c.ok()) << level;
    const Rules rules(c.model);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const Line line = PlayInModel(c.model, seed * 7919u, static_cast<int>(seed) * 3, true);
      const std::string script = IntoLevel(level) + Taps(c.model, line.order) + "click hintButton\nidle\n";
      const std::string what = "level " + std::to_string(level) + ", seed " + std::to_string(seed) + ":\n" + script;
      const json s = LastState(level, script);
      ASSERT_EQ(s["hint"]["state"], "shown") << what << s["hint"];
      const int car = IndexOf(c.model, s["hint"]["car"]);
      ASSERT_GE(car, 0) << what;
      ASSERT_TRUE(rules.CanLeave(line.play, car)) << what << "names " << s["hint"]["car"];
      Play next = line.play;
      rules.Leave(next, car);
      EXPECT_TRUE(rules.Judge(next) == Outcome::Won || SolveFrom(c.model, next) == Verdict::Won)
          << what << "names " << s["hint"]["car"] << ", after which no order wins";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(HintAgainstTheModel, CountsASpotSwitchedOnInPlay) {
  // With a spot more, the hint answers for the lot with that spot.
  const int level = 18;
  const Checked c = CheckFile(kContent + "/levels/" + Padded(level) + ".json", kContent);
  ASSERT_TRUE(c.ok());
  Lot wider = c.model;
  wider.points += 1;
  const Rules rules(wider);
  const Line line = PlayInModel(wider, 4242u, 4, true);
  const std::string script =
      IntoLevel(level) + "click tParkingButton\nidle\n" + Taps(wider, line.order) + "click hintButton\nidle\n";
  const json s = LastState(level, script);
  ASSERT_EQ(s["hint"]["state"], "shown") << script;
  const int car = IndexOf(wider, s["hint"]["car"]);
  ASSERT_TRUE(car >= 0 && rules.CanLeave(line.play, car)) << script;
  Play next = line.play;
  rules.Leave(next, car);
  EXPECT_TRUE(rules.Judge(next) == Outcome::Won || SolveFrom(wider, next) == Verdict::Won) << script;
}

TEST(HintAgainstTheModel, NeverSaysNoWayWhereAnUndoLeftABlackCarFreed) {
  // Level 53: after these taps no order wins, in the game as in the model. Sending out c7 frees
  // the black car c10; an undo takes c7 back while c10 stays free, and from there a win is left
  // (c10 can go first), which the model, holding c10 blocked until c7 goes, cannot see.
  const int level = 53;
  const Checked c = CheckFile(kContent + "/levels/" + Padded(level) + ".json", kContent);
  ASSERT_TRUE(c.ok());
  std::string taps;
  for (const char* car : {"c11", "c9", "c12", "c3", "c8", "c6", "c2"}) taps += std::string("tap ") + car + "\nidle\n";
  const json lost = LastState(level, IntoLevel(level) + taps + "click hintButton\nidle\n");
  ASSERT_EQ(lost["hint"]["state"], "no way to win") << lost["hint"];

  const int black = IndexOf(c.model, "c10");
  ASSERT_GE(black, 0);
  ASSERT_EQ(c.model.cars[static_cast<std::size_t>(black)].releaser, IndexOf(c.model, "c7"));
  const json s = LastState(level, IntoLevel(level) + taps + "tap c7\nidle\nclick reverseButton\nidle\nclick hintButton\nidle\n");
  EXPECT_EQ(s["prefs"]["Reverse Moves"], 4) << "the undo was taken";
  EXPECT_NE(s["hint"]["state"], "no way to win") << s["hint"];
  EXPECT_FALSE(Shows(s, "hintNoWinPanel"));
  EXPECT_EQ(s["prefs"]["Coin"], 1000) << "an answer it cannot give costs nothing";
}

TEST(HintAgainstTheModel, SaysNoWayToWinWhereNoneIsLeftAndOffersUndoAndRestart) {
  for (int level : {29, 59, 92}) {
    const Checked c = CheckFile(kContent + "/levels/" + Padded(level) + ".json", kContent);
    ASSERT_TRUE(c.ok()) << level;
    const Rules rules(c.model);
    // Winnable taps first, then the first tap that leaves no winning order (the game goes on).
    Line line;
    int fatal = -1;
    for (int taps = 0; taps < 60 && fatal < 0; ++taps) {
      line = PlayInModel(c.model, 17u * static_cast<unsigned>(level), taps, true);
      if (static_cast<int>(line.order.size()) < taps) break;  // the line has come to its end
      for (int i = 0; i < rules.Cars() && fatal < 0; ++i) {
        if (!rules.CanLeave(line.play, i)) continue;
        Play next = line.play;
        rules.Leave(next, i);
        if (rules.Judge(next) == Outcome::Playing && SolveFrom(c.model, next) == Verdict::NoWin) fatal = i;
      }
    }
    ASSERT_GE(fatal, 0) << "level " << level << ": no fatal tap found";
    line.order.push_back(fatal);
    const std::string script = IntoLevel(level) + Taps(c.model, line.order) + "click hintButton\nidle\n";
    const json s = LastState(level, script);
    EXPECT_EQ(s["hint"]["state"], "no way to win") << script << s["hint"];
    EXPECT_EQ(s["texts"]["boosterStatusText"], "No way to win from here: undo or restart") << script;
    EXPECT_TRUE(Shows(s, "hintNoWinPanel")) << script;
    EXPECT_EQ(s["prefs"]["Coin"], 1000) << "saying so costs nothing";

    // Undo takes the last car back; asked again, the hint names a car of a winning order.
    const json undone = LastState(level, script + "click hintUndoButton\nidle\nclick hintButton\nidle\n");
    EXPECT_FALSE(Shows(undone, "hintNoWinPanel"));
    EXPECT_EQ(undone["prefs"]["Reverse Moves"], 4);
    EXPECT_EQ(undone["hint"]["state"], "shown") << script << undone["hint"];
    // An undo through the booster row changes the lot: what the hint said of it goes.
    const json viaBooster = LastState(level, script + "click reverseButton\nidle\n");
    EXPECT_FALSE(Shows(viaBooster, "hintNoWinPanel")) << script;
    EXPECT_EQ(viaBooster["hint"]["state"], "idle");
    EXPECT_EQ(viaBooster["texts"]["boosterStatusText"], "");
    // Restart opens the restart question.
    const json restart = LastState(level, script + "click hintRestartButton\nidle\n");
    EXPECT_TRUE(Shows(restart, "restartPanel")) << script;
    EXPECT_FALSE(Shows(restart, "hintNoWinPanel"));
  }
}

}  // namespace
}  // namespace zorvane::levels
