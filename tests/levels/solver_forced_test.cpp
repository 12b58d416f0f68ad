// The cars every way of serving a later group must send out, against the points: two cars wanted
// four groups on, each under a car nobody takes. Each alone leaves a point free with two points;
// both together do not, and the check sees it from the start, past the groups the points are
// otherwise checked against. A second red car elsewhere gives red a spare, and then its cover is
// no longer forced.
#include <gtest/gtest.h>

#include <string>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

Lot TwoBuried(int points, bool spareRed) {
  Lot lot;
  lot.points = points;
  auto car = [&](const std::string& id, int colour) {
    LotCar c;
    c.id = id;
    c.color = colour;
    lot.cars.push_back(c);
    return static_cast<int>(lot.cars.size()) - 1;
  };
  for (int colour : {7, 8, 9}) car("free" + std::to_string(colour), colour);
  const int red = car("red", 0), grey = car("grey", 5);
  const int blue = car("blue", 1), white = car("white", 6);
  car("green", 2);
  lot.cars[static_cast<std::size_t>(red)].lane = {grey};
  lot.cars[static_cast<std::size_t>(blue)].lane = {white};
  if (spareRed) car("red too", 0);
  lot.groups = {{{7, false}}, {{8, false}}, {{9, false}}, {{0, false}, {1, false}, {2, false}}};
  return lot;
}

void ExpectWins(const Lot& lot) {
  const Rules rules(lot);
  const SolveResult r = Solve(lot, 5.0);
  ASSERT_EQ(r.verdict, Verdict::Won);
  Play p = rules.Start();
  for (int c : r.order) {
    ASSERT_TRUE(rules.CanLeave(p, c)) << "car " << c;
    rules.Leave(p, c);
  }
  EXPECT_EQ(rules.Judge(p), Outcome::Won);
}

TEST(SolverForcedCars, SeesTwoBuriedCarsFourGroupsAheadTogether) {
  const Lot tight = TwoBuried(2, false);
  const Rules rules(tight);
  EXPECT_TRUE(rules.PointsSuffice(rules.Start())) << "each buried car alone fits";
  EXPECT_FALSE(rules.ForcedFit(rules.Start()));
  EXPECT_EQ(Solve(tight, 5.0).verdict, Verdict::NoWin);

  const Lot roomy = TwoBuried(3, false);
  const Rules roomyRules(roomy);
  EXPECT_TRUE(roomyRules.ForcedFit(roomyRules.Start()));
  ExpectWins(roomy);

  // A free red car: red needs neither buried one, and two points win.
  const Lot spare = TwoBuried(2, true);
  const Rules spareRules(spare);
  EXPECT_TRUE(spareRules.ForcedFit(spareRules.Start()));
  ExpectWins(spare);
}

}  // namespace
}  // namespace zorvane::levels
