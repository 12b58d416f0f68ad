#include <gtest/gtest.h>

#include "app/content/Screen.h"
#include "app/content/Solver.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

// One point, so every tap must board at once. A queue of colours 0, 1, 2 stands in the lane of
// lot car A (colour 1); lot car B (colour 2) is free. After the first two groups ([0], [2]) the
// hidden groups are [1], [2], [1]: the order wins (q0, B, q1, q2, A). Had they been [1], [1], [2],
// colour 1 would be wanted while the queue's colour-2 car blocks A, and nothing wins; what the
// screen shows cannot tell the two apart.
Lot HiddenOrderLot(int shown) {
  Lot lot;
  lot.points = 1;
  lot.shownGroups = shown;
  auto car = [&](const char* id, int colour, int queue, int pos) {
    LotCar c;
    c.id = id;
    c.color = colour;
    c.queue = queue;
    c.queuePos = pos;
    lot.cars.push_back(c);
  };
  car("A", 1, -1, 0);
  car("B", 2, -1, 0);
  car("q0", 0, 0, 0);
  car("q1", 1, 0, 1);
  car("q2", 2, 0, 2);
  lot.queues = {{2, 3, 4}};
  lot.cars[0].lane = {2, 3, 4};
  lot.groups = {{{0, false}}, {{2, false}}, {{1, false}}, {{2, false}}, {{1, false}}};
  return lot;
}

TEST(Screen, AWinThatNeedsTheHiddenOrderIsNotOneFromTheScreen) {
  const Lot lot = HiddenOrderLot(2);
  const SolveResult r = Solve(lot, 5.0);
  ASSERT_EQ(r.verdict, Verdict::Won);
  EXPECT_EQ(WinnableFromScreen(lot, 100000), ScreenVerdict::No);
  // With every group shown from the start only the queue hides anything, and the queue's order
  // does not matter here: each of its hidden cars is wanted when it rolls in either way round.
  EXPECT_EQ(WinnableFromScreen(HiddenOrderLot(5), 100000), ScreenVerdict::Yes);
  // Out of budget it does not guess.
  EXPECT_EQ(WinnableFromScreen(lot, 1), ScreenVerdict::Unknown);
}

TEST(Screen, AgreesWithTheSolverWhereNothingIsHiddenAndOnTraps) {
  for (const char* file : {"levels/01.json", "levels/02.json", "levels/03.json", "levels/traps/crossed.json",
                           "levels/traps/walled.json"}) {
    const Checked c = CheckFile(kContent + "/" + file, kContent);
    ASSERT_TRUE(c.ok()) << file;
    const bool won = Solve(c.model, 5.0).verdict == Verdict::Won;
    EXPECT_EQ(WinnableFromScreen(c.model, 1'000'000), won ? ScreenVerdict::Yes : ScreenVerdict::No) << file;
  }
}

}  // namespace
}  // namespace zorvane::levels
