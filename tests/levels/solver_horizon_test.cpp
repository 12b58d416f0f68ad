// The points checked against several boarding groups ahead: a car wanted three groups on, buried
// under two cars nobody takes, cannot be reached with two points, and the check sees it from the
// start; with a third point the same lot wins.
#include <gtest/gtest.h>

#include <string>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

Lot BuriedThirdGroup(int points) {
  Lot lot;
  lot.points = points;
  auto car = [&](const std::string& id, int colour) {
    LotCar c;
    c.id = id;
    c.color = colour;
    lot.cars.push_back(c);
  };
  car("red", 0);
  car("blue", 1);
  car("green", 2);   // behind the two below
  car("yellow", 3);  // nobody's colour
  car("purple", 4);  // nobody's colour
  lot.cars[2].lane = {3, 4};
  lot.groups = {{{0, false}}, {{1, false}}, {{2, false}}};
  return lot;
}

TEST(SolverHorizon, SeesACarBuriedThreeGroupsAhead) {
  const Lot tight = BuriedThirdGroup(2);
  const Rules rules(tight);
  EXPECT_FALSE(rules.PointsSuffice(rules.Start()));
  EXPECT_EQ(Solve(tight, 5.0).verdict, Verdict::NoWin);

  const Lot roomy = BuriedThirdGroup(3);
  const Rules roomyRules(roomy);
  EXPECT_TRUE(roomyRules.PointsSuffice(roomyRules.Start()));
  const SolveResult r = Solve(roomy, 5.0);
  ASSERT_EQ(r.verdict, Verdict::Won);
  Play p = roomyRules.Start();
  for (int c : r.order) {
    ASSERT_TRUE(roomyRules.CanLeave(p, c)) << "car " << c;
    roomyRules.Leave(p, c);
  }
  EXPECT_EQ(roomyRules.Judge(p), Outcome::Won);
}

}  // namespace
}  // namespace zorvane::levels
