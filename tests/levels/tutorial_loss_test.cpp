// The tutorials from level 3 on can be lost: a losing tap order exists in the model, and played
// from a cold launch it ends in the game's failed panel. Levels 1 and 2 cannot be lost.
#include <gtest/gtest.h>

#include <sstream>

#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

// The first losing order in a depth-first walk of the taps, or nothing when every order wins.
bool FindLoss(const Rules& rules, Play p, std::vector<int>& order) {
  const Outcome o = rules.Judge(p);
  if (o == Outcome::Lost) return true;
  if (o != Outcome::Playing) return false;
  for (int car = 0; car < rules.Cars(); ++car) {
    if (!rules.CanLeave(p, car)) continue;
    Play next = p;
    rules.Leave(next, car);
    order.push_back(car);
    if (FindLoss(rules, next, order)) return true;
    order.pop_back();
  }
  return false;
}

TEST(Tutorials, CanBeLostFromLevelThreeOn) {
  for (const char* level : {"01", "02", "03", "04", "05"}) {
    const std::string file = kContent + "/levels/" + level + ".json";
    const Checked c = CheckFile(file, kContent);
    ASSERT_TRUE(c.ok()) << file;
    const Rules rules(c.model);
    std::vector<int> order;
    const bool loses = FindLoss(rules, rules.Start(), order);
    EXPECT_EQ(loses, std::string(level) >= "03") << level;
    if (!loses) continue;
    std::istringstream in(SimScript(c.model, order));
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run({"--levels", file, "--trace"}, in, out, err, kContent), 0) << err.str();
    EXPECT_NE(out.str().find("] fail\n"), std::string::npos) << level << ":\n" << SimScript(c.model, order);
    EXPECT_EQ(out.str().find("] win\n"), std::string::npos) << level;
  }
}

}  // namespace
}  // namespace zorvane::levels
