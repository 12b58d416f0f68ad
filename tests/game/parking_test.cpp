#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ParkingPlay.h"

namespace zorvane::testing {
namespace {

constexpr int kLeadIn = 99;

TEST(ParkingLot, FirstRunCountsBoardingsAndPublishesTheController) {
  for (int groups : {2, 3, 4}) {
    SCOPED_TRACE(groups);
    ParkingPlay p;
    p.t.Build([&] {
      p.AddLevel(2);
      for (int g = 0; g < groups; ++g) p.AddGroups({{10 * g, 10 * g + 1, 10 * g + 2}});
    });
    EXPECT_FALSE(CarManager::instance);  // created, but not yet run
    p.t.Step();
    EXPECT_EQ(CarManager::instance.get(), &p.manager());
    EXPECT_EQ(p.manager().totalLevelCars, 3 * (groups - 1));
    EXPECT_EQ(p.manager()._allCustomers.size(), static_cast<std::size_t>(groups - 1));
    EXPECT_EQ(p.manager()._positions.size(), static_cast<std::size_t>(groups));
    EXPECT_TRUE(p.manager().sitCheck);
  }
}

TEST(ParkingLot, PointsAreTheActiveOnesInSceneOrder) {
  ParkingPlay p;
  p.t.Build([&] {
    p.AddLevel(3);
    p.s.points[1].obj->SetActive(false);  // an extra slot not switched on
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}});
  });
  p.t.Step();
  const auto& points = p.manager().parkingPoint;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].get(), p.s.points[0].point);
  EXPECT_EQ(points[1].get(), p.s.points[2].point);
}

struct GameOverCase {
  const char* name;
  int points;
  std::vector<int> colours;  // cars parked in this order
  std::vector<bool> reserve;
  bool goldFront;  // the front group's passengers carry the mark
  bool lost;
  int boards;  // index of the car the closing match sends out, -1 for none
};

// The lost-level test at the arrival that fills the lot, and its one-frame confirmation.
TEST(GameOver, FullLotWithoutAColourMatchFailsOnTheNextFrame) {
  const std::vector<GameOverCase> cases = {
      {"no colour waits", 2, {4, 5}, {false, false}, false, true, -1},
      {"one colour waits", 2, {4, 2}, {false, false}, false, false, 1},
      // Boarding needs the mark too, so a colour match without it frees no point.
      {"colour waits with the other reserve flag", 2, {4, 2}, {false, true}, false, true, -1},
      {"a plain car of a marked passenger's colour", 2, {4, 2}, {false, false}, true, true, -1},
      {"a marked car for a marked passenger", 2, {4, 2}, {false, true}, true, false, 1},
      {"a point is still free", 3, {4, 5}, {false, false}, false, false, -1},
  };
  for (const GameOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParkingPlay p;
    std::vector<CarRig> cars;
    p.t.Build([&] {
      p.AddLevel(c.points);
      p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}});
      p.s.AddCustomerGroup({1, 2, 3}, c.goldFront);
      p.AddGroups({{6, 7, 8}});
      for (std::size_t i = 0; i < c.colours.size(); ++i)
        cars.push_back(p.AddCar(static_cast<int>(i), c.colours[i], c.reserve[i]));
    });
    CarManager& m = p.manager();
    for (const CarRig& car : cars) ASSERT_TRUE(p.Park(car));
    EXPECT_FALSE(p.failPanel->ActiveSelf());  // never in the frame of the test itself
    p.t.Step();
    EXPECT_EQ(p.failPanel->ActiveSelf(), c.lost);
    if (c.boards >= 0) {
      EXPECT_EQ(m._carMover.get(), cars[c.boards].mover);
      EXPECT_FALSE(m.sitCheck);
    } else {
      EXPECT_FALSE(m._carMover);
      EXPECT_EQ(m.carsOnPoint, static_cast<int>(cars.size()));
    }
    p.t.StepSeconds(1.0);
    EXPECT_EQ(p.failPanel->ActiveSelf(), c.lost);
  }
}

// The lot's request flag `checkSame` runs a match on the next frame.
TEST(GameOver, CheckSameRequestRunsAMatch) {
  ParkingPlay p;
  CarRig car;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {6, 7, 8}});
    car = p.AddCar(2, 1);
  });
  CarManager& m = p.manager();
  p.t.StepSeconds(ParkingPlay::kWalk + 0.1);
  m.sitCheck = false;  // as if a boarding ran: the arrival is not matched
  ASSERT_TRUE(p.Park(car));
  ASSERT_FALSE(m._carMover);
  m.sitCheck = true;
  m.checkSame = true;
  p.t.Step();
  EXPECT_FALSE(m.checkSame);
  EXPECT_EQ(m._carMover.get(), car.mover);
}

// The request flag `check` sends the first parked car on along its outside path without boarding
// it: its point stays taken and it stays counted.
TEST(GameOver, CheckRequestSendsTheFirstParkedCarOn) {
  ParkingPlay q;
  CarRig other;
  q.t.Build([&] {
    q.AddLevel(2);
    q.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {6, 7, 8}});
    other = q.AddCar(2, 5);
  });
  ASSERT_TRUE(q.Park(other));
  q.t.Step();
  const zv::Vec3 parked = other.Position();
  q.manager().check = true;
  q.t.Step();
  EXPECT_FALSE(q.manager().check);
  q.t.StepSeconds(0.5);
  EXPECT_GT(other.Position().z, parked.z);  // driving its outside path
  EXPECT_EQ(q.manager().carsOnPoint, 1);    // still counted: not a boarding
  EXPECT_FALSE(q.s.points[0].point->isnull);
}

}  // namespace
}  // namespace zorvane::testing
