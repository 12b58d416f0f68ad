// The cars every way of serving a later group must send out, against the points: two cars wanted
// four groups on, each under a car nobody takes. Each alone leaves a point free with two points;
// both together do not, and the check sees it from the start, past the groups the points are
// otherwise checked against. A second red car elsewhere gives red a spare, and then its cover is
// no longer forced: when that red car is buried too, only a search for the cars to send out sees
// that every choice parks too many.
#include <gtest/gtest.h>

#include <string>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

enum class Red { One, TwoFree, TwoBuried };

Lot TwoBuried(int points, Red red = Red::One) {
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
  const int first = car("red", 0), grey = car("grey", 5);
  const int blue = car("blue", 1), white = car("white", 6);
  car("green", 2);
  lot.cars[static_cast<std::size_t>(first)].lane = {grey};
  lot.cars[static_cast<std::size_t>(blue)].lane = {white};
  if (red != Red::One) {
    const int second = car("red too", 0);
    if (red == Red::TwoBuried) lot.cars[static_cast<std::size_t>(second)].lane = {car("black", 3)};
  }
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
  const Lot tight = TwoBuried(2);
  const Rules rules(tight);
  EXPECT_TRUE(rules.PointsSuffice(rules.Start())) << "each buried car alone fits";
  EXPECT_FALSE(rules.ForcedFit(rules.Start()));
  EXPECT_EQ(Solve(tight, 5.0).verdict, Verdict::NoWin);

  const Lot roomy = TwoBuried(3);
  const Rules roomyRules(roomy);
  EXPECT_TRUE(roomyRules.ForcedFit(roomyRules.Start()));
  ExpectWins(roomy);

  // A free red car: red needs neither buried one, and two points win.
  const Lot spare = TwoBuried(2, Red::TwoFree);
  const Rules spareRules(spare);
  EXPECT_TRUE(spareRules.ForcedFit(spareRules.Start(), kCoverSteps));
  ExpectWins(spare);

  // Both red cars buried: whichever serves red, two cars nobody takes park.
  const Lot buried = TwoBuried(2, Red::TwoBuried);
  const Rules buriedRules(buried);
  EXPECT_TRUE(buriedRules.ForcedFit(buriedRules.Start())) << "nothing red is forced";
  EXPECT_FALSE(buriedRules.ForcedFit(buriedRules.Start(), kCoverSteps));
  const SolveResult r = Solve(buried, 5.0);
  EXPECT_EQ(r.verdict, Verdict::NoWin);
  EXPECT_EQ(r.states, 0) << "settled before any position is searched";
  ExpectWins(TwoBuried(3, Red::TwoBuried));
}

}  // namespace
}  // namespace zorvane::levels
