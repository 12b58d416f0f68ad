// The hint's search works in a table of fixed room, taken when the level is set up. Where a lot
// needs more room than that, the hint says it cannot decide: never a car, never "no way to win",
// and nothing paid. From a cold launch, on a position with no win left (whose proof needs every
// position the search can reach) and on one that still wins.
#include <gtest/gtest.h>

#include <sstream>

#include "app/assembly/Hint.h"
#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

Verdict SolveFrom(const Lot& lot, const Play& p, long long* states = nullptr) {
  Solver s(lot);
  s.Reset(p);
  Budget b;
  b.seconds = 20;
  const Verdict v = s.Run(b);
  if (states) *states = s.Result().states;
  return v;
}

// The dump's hint state and car, and the coins.
struct Said {
  std::string state, car;
  long coins = -1;
};
// The shipped tutorials, then the lot under test as level 6, the first with the hint.
const std::string kDeepLoss = std::string(ZV_SOURCE_DIR) + "/tests/levels/far-loss.json";
constexpr int kLevel = 6;
std::string Levels() {
  std::string list;
  for (int n = 1; n < kLevel; ++n) list += kContent + "/levels/0" + std::to_string(n) + ".json,";
  return list + kDeepLoss;
}

Said Ask(const std::string& script, std::size_t room) {
  assembly::HintController::tableBytes = room;
  std::istringstream in(script + "click hintButton\nidle\ndump\n");
  std::ostringstream out, err;
  const int status = sim::Run(
      {"--levels", Levels(), "--set", "Level no=" + std::to_string(kLevel), "--set", "Coin=1000"}, in, out, err,
      kContent);
  assembly::HintController::tableBytes = assembly::HintController::kTableBytes;
  EXPECT_EQ(status, 0) << err.str();
  const std::string t = out.str();
  Said s;
  const std::size_t hint = t.rfind("\"hint\": {");
  auto field = [&](const char* name) {
    const std::string key = std::string("\"") + name + "\": \"";
    const std::size_t at = t.find(key, hint) + key.size();
    return t.substr(at, t.find('"', at) - at);
  };
  s.state = field("state");
  s.car = field("car");
  const std::size_t coin = t.rfind("\"Coin\": ");
  if (coin != std::string::npos) s.coins = std::stol(t.substr(coin + 8));
  return s;
}

TEST(HintRoom, PastItsRoomTheHintSaysItCannotDecideAndCostsNothing) {
  // A lot with a loss whose proof takes more positions than a cramped table holds (the shipped
  // lots' losses show within a few positions).
  {
    const Checked c = CheckFile(kDeepLoss, kContent);
    ASSERT_TRUE(c.ok());
    const Rules rules(c.model);
    // Along a winning order: the first place where some tap leaves no win, and where another still wins.
    Solver solver(c.model);
    Budget b;
    b.seconds = 20;
    ASSERT_EQ(solver.Run(b), Verdict::Won);
    const std::vector<int> order = solver.Result().order;
    Play at = rules.Start();
    std::string line = "wait 2\nclick PlayButton\nclick LevelButton " + std::to_string(kLevel) +
                       "\nclick Play\nwait 1\nclick StartGame\nidle\n";
    int fatal = -1, good = -1;
    for (std::size_t k = 0; k < order.size() && fatal < 0; ++k) {
      for (int i = 0; i < rules.Cars() && fatal < 0; ++i) {
        if (!rules.CanLeave(at, i)) continue;
        Play next = at;
        rules.Leave(next, i);
        // A loss whose proof takes more positions than a cramped table holds.
        long long states = 0;
        if (rules.Judge(next) == Outcome::Playing && SolveFrom(c.model, next, &states) == Verdict::NoWin && states > 16)
          fatal = i;
      }
      if (fatal >= 0) good = order[k];
      else {
        rules.Leave(at, order[k]);
        line += "tap " + c.model.cars[static_cast<std::size_t>(order[k])].id + "\nidle\n";
      }
    }
    ASSERT_GE(fatal, 0) << "no loss along the winning order needs more room than a cramped table";
    const Play start = at;
    auto after = [&](int car) { return line + "tap " + c.model.cars[static_cast<std::size_t>(car)].id + "\nidle\n"; };

    // With its room the hint proves the loss; in a table of a few positions it cannot.
    EXPECT_EQ(Ask(after(fatal), assembly::HintController::kTableBytes).state, "no way to win");
    const Said cramped = Ask(after(fatal), 0);
    EXPECT_EQ(cramped.state, "gave up");
    EXPECT_EQ(cramped.car, "");
    EXPECT_EQ(cramped.coins, 1000) << "an answer that decides nothing is not paid";

    // Where a win is left, a cramped table still never names a car that loses.
    const Said tight = Ask(after(good), 0);
    ASSERT_TRUE(tight.state == "shown" || tight.state == "gave up") << tight.state;
    if (tight.state == "shown") {
      Play p = start;
      rules.Leave(p, good);
      int named = -1;
      for (int i = 0; i < rules.Cars(); ++i)
        if (c.model.cars[static_cast<std::size_t>(i)].id == tight.car) named = i;
      ASSERT_TRUE(named >= 0 && rules.CanLeave(p, named)) << tight.car;
      rules.Leave(p, named);
      EXPECT_TRUE(rules.Judge(p) == Outcome::Won || SolveFrom(c.model, p) == Verdict::Won) << tight.car;
    }
  }
}

}  // namespace
}  // namespace zorvane::levels
