#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/ParkingPlay.h"

namespace zorvane::testing {
namespace {

constexpr int kLeadIn = 99;  // colour no car has

zv::Animator* AnimOf(zv::GameObject& customer) { return customer.Find<Customer>()->animat.get(); }

std::vector<zv::Ref<zv::GameObject>> Customers(const AllCustomers& group) { return group.customers; }

// A whole level played from the first press to the level-completion call: three groups after
// the lead-in group, the last of them hidden until it steps into the second row.
TEST(Boarding, PlaysALevelFromFirstPressToCompletion) {
  ParkingPlay p;
  std::vector<CarRig> cars;
  std::vector<zv::Ref<zv::GameObject>> leadIn, g1, g2, g3;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Seat 1 climbs without stairs: straight onto its place in one step.
    p.manager()._stairs[1].stair.clear();
    for (const auto& c : p.manager()._allCustomers[3].customers) c->SetActive(false);
    for (int i = 0; i < 8; ++i) cars.push_back(p.AddCar(i, i + 1));
    cars.push_back(p.AddCar(0, 9, false, -6.0f));
  });
  CarManager& m = p.manager();
  std::vector<zv::Ref<zv::GameObject>> carRefs;
  for (const CarRig& c : cars) carRefs.emplace_back(*c.obj);
  leadIn = Customers(m._allCustomers[0]);
  g1 = Customers(m._allCustomers[1]);
  g2 = Customers(m._allCustomers[2]);
  g3 = Customers(m._allCustomers[3]);

  p.t.Step();  // first run: rows recorded, lead-in sent off, first climber on the stairs
  EXPECT_EQ(m.totalLevelCars, 9);
  ASSERT_EQ(m._positions.size(), 4u);
  EXPECT_EQ(m._positions[0].positions[2], zv::Vec3(2.0f, 0.0f, 40.0f));  // lead-in's places
  EXPECT_EQ(m._positions[3].positions[0], zv::Vec3(0.0f, 0.0f, 46.0f));
  ASSERT_EQ(m._allCustomers.size(), 3u);
  EXPECT_EQ(m._allCustomers[0].customers[0], g1[0]);

  // One climber per frame, then the groups behind step forward together.
  EXPECT_TRUE(AnimOf(*g1[0])->GetBool("stairs"));
  EXPECT_FALSE(AnimOf(*g1[1])->HasBool("stairs"));
  p.t.Step();
  EXPECT_TRUE(AnimOf(*g1[1])->GetBool("stairs"));
  EXPECT_FALSE(AnimOf(*g1[2])->HasBool("stairs"));
  p.t.Step();
  EXPECT_TRUE(AnimOf(*g1[2])->GetBool("stairs"));
  EXPECT_FALSE(AnimOf(*g2[0])->HasBool("walk"));
  p.t.Step();
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(AnimOf(*g2[j])->GetBool("walk")) << j;
    EXPECT_FALSE(g3[j]->ActiveSelf()) << j;  // row 2: no activation, no animation
    EXPECT_FALSE(AnimOf(*g3[j])->HasBool("walk")) << j;
  }
  // The stairless climber stands in its seat one step later, "stairs" still set.
  p.t.StepSeconds(ParkingPlay::kStairStep);
  EXPECT_EQ(g1[1]->transform().Position(), zv::Vec3(1.0f, 0.0f, 40.0f));
  EXPECT_TRUE(AnimOf(*g1[1])->GetBool("stairs"));
  p.t.StepSeconds(ParkingPlay::kWalk);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(leadIn[j]->transform().Position(), ParkingPlay::kBoardingSpot) << j;
    EXPECT_TRUE(leadIn[j]->ActiveSelf());
    EXPECT_EQ(g1[j]->transform().Position(), zv::Vec3(float(j), 0.0f, 40.0f)) << j;
    EXPECT_EQ(g2[j]->transform().Position(), zv::Vec3(float(j), 0.0f, 42.0f)) << j;
    EXPECT_FALSE(AnimOf(*g2[j])->GetBool("walk")) << j;
    EXPECT_EQ(g3[j]->transform().Position(), zv::Vec3(float(j), 0.0f, 44.0f)) << j;
  }
  EXPECT_FALSE(AnimOf(*g1[0])->GetBool("stairs"));
  EXPECT_FALSE(AnimOf(*g1[0])->GetBool("walk"));

  // Groups left at each boarding count, and whether the hidden group had shown up by then.
  std::vector<std::size_t> groupsAt(10, 99);
  bool g3ShownBeforeThirdBoarding = false;
  int winsSeenWhileCarStillThere = 0;
  auto watch = [&] {
    const int n = m.currentLevelCars;
    if (n >= 1 && n <= 9 && groupsAt[n] == 99) {
      groupsAt[n] = m._allCustomers.size();
      if (n == 9 && p.winPanel->ActiveSelf() && m._carMover) ++winsSeenWhileCarStillThere;
    }
    if (n < 3 && g3[0]->ActiveSelf()) g3ShownBeforeThirdBoarding = true;
    return false;
  };
  for (const CarRig& car : cars) {
    ASSERT_TRUE(p.StepUntil([&] {
      watch();
      return p.FreePoints() > 0;
    })) << car.obj->Name();
    p.Drive(car);
    ASSERT_TRUE(p.StepUntil([&] {
      watch();
      return car.mover->addToPointCheck;
    })) << car.obj->Name()
        << " at " << car.Position().x << "," << car.Position().z << " moving " << car.mover->IsMoving() << " road "
        << car.handler->onRoad << " target " << car.mover->target.IsSet() << " free " << p.FreePoints() << " t "
        << p.t.world.Time();
  }
  ASSERT_TRUE(p.StepUntil([&] {
    watch();
    return m.currentLevelCars == 9;
  }));
  watch();

  EXPECT_EQ(groupsAt, (std::vector<std::size_t>{99, 3, 3, 2, 2, 2, 1, 1, 1, 0}));
  EXPECT_FALSE(g3ShownBeforeThirdBoarding);
  EXPECT_EQ(winsSeenWhileCarStillThere, 1);  // completion called while the last car drives off
  EXPECT_TRUE(p.winPanel->ActiveSelf());
  EXPECT_FALSE(p.failPanel->ActiveSelf());
  EXPECT_EQ(p.t.store.GetInt("Level no"), 2);  // completion ran exactly once
  for (int j = 0; j < 3; ++j) {
    EXPECT_FALSE(g1[j] || g2[j] || g3[j]) << j;  // every boarded customer is gone
    EXPECT_TRUE(leadIn[j]) << j;
  }
  EXPECT_TRUE(p.StepUntil([&] {
    for (const auto& r : carRefs)
      if (r) return false;
    return true;
  }));
  EXPECT_EQ(m.carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);
  EXPECT_EQ(p.t.store.GetInt("Level no"), 2);
}

struct MatchCase {
  const char* name;
  std::vector<int> front;
  std::vector<int> colours;  // parked in this order
  std::vector<bool> reserve;
  int car;  // index of the car that boards, -1 for none
  int seat;
};

// Which parked car boards, and which customer takes it, once a match runs.
TEST(Boarding, MatchTakesEarliestArrivalThenLowestSeatWithSameReserveFlag) {
  const std::vector<MatchCase> cases = {
      {"earlier arrival beats lower seat", {7, 1, 2}, {2, 1}, {false, false}, 0, 2},
      {"lowest of two matching seats", {7, 3, 3}, {3}, {false}, 0, 1},
      {"reserve flag must agree", {3, 4, 5}, {3, 4}, {true, false}, 1, 1},
      {"colour alone is not enough", {3, 3, 3}, {3}, {true}, -1, 0},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParkingPlay p;
    std::vector<CarRig> cars;
    p.t.Build([&] {
      p.AddLevel(3);
      p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, c.front, {50, 51, 52}});
      for (std::size_t i = 0; i < c.colours.size(); ++i)
        cars.push_back(p.AddCar(static_cast<int>(i), c.colours[i], c.reserve[i]));
    });
    CarManager& m = p.manager();
    p.t.StepSeconds(ParkingPlay::kWalk + 0.1);
    ASSERT_TRUE(m.sitCheck);
    // As if a boarding were running: arrivals are not matched until it ends.
    m.sitCheck = false;
    for (const CarRig& car : cars) ASSERT_TRUE(p.Park(car));
    ASSERT_EQ(m.carsOnPoint, static_cast<int>(cars.size()));
    m.sitCheck = true;
    m.checkSame = true;
    p.t.Step();
    if (c.car < 0) {
      EXPECT_TRUE(m.sitCheck);
      EXPECT_EQ(m.carsOnPoint, static_cast<int>(cars.size()));
      EXPECT_EQ(p.reverse().car.size(), cars.size());
      continue;
    }
    const CarRig& chosen = cars[c.car];
    EXPECT_FALSE(m.sitCheck);
    EXPECT_EQ(m._carMover.get(), chosen.mover);
    EXPECT_EQ(m.customerIndex, c.seat);
    EXPECT_EQ(m.carsOnPoint, static_cast<int>(cars.size()) - 1);
    EXPECT_EQ(m.carsOnParkingPoint.size(), cars.size() - 1);
    for (const auto& parked : m.carsOnParkingPoint) EXPECT_NE(parked.get(), chosen.obj);
    for (const auto& listed : p.reverse().car) EXPECT_NE(listed.get(), chosen.mover);
    EXPECT_FALSE(chosen.mover->target);
    EXPECT_EQ(p.FreePoints(), 3 - static_cast<int>(cars.size()) + 1);
    EXPECT_FLOAT_EQ(chosen.mover->_pathSpeed, 15.0f);
    const float z = chosen.Position().z;
    p.t.StepSeconds(0.5);
    EXPECT_GT(chosen.Position().z, z);  // off along the outside path
  }
}

// The boarding walk and the wait that closes a boarding, on the controller's clock.
TEST(Boarding, CustomerWalksOverVanishesAndTheCountRisesAFifthLater) {
  ParkingPlay p;
  CarRig car;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {4, 5, 6}});
    car = p.AddCar(3, 2);
  });
  CarManager& m = p.manager();
  p.t.StepSeconds(ParkingPlay::kWalk + 0.1);
  zv::Ref<zv::GameObject> customer = m._allCustomers[0].customers[1];
  zv::Ref<zv::GameObject> carRef(*car.obj);
  ASSERT_TRUE(p.Park(car));
  EXPECT_EQ(m._carMover.get(), car.mover);
  ASSERT_TRUE(p.StepUntil([&] { return car.handler->customeSitingColliderCheck; }));
  const zv::Vec3 stopped = car.Position();
  zv::Animator* anim = AnimOf(*customer);
  EXPECT_TRUE(anim->GetBool("walk"));

  p.t.StepSeconds(ParkingPlay::kWalk - 0.05);
  ASSERT_TRUE(customer);
  EXPECT_EQ(car.Position(), stopped);  // the car waits at the marker
  p.t.StepSeconds(0.1);
  EXPECT_FALSE(customer);  // walked over and gone
  EXPECT_EQ(m._allCustomers[0].customers.size(), 3u);
  EXPECT_EQ(m.currentLevelCars, 0);
  EXPECT_FALSE(m.sitCheck);

  p.t.StepSeconds(0.2);
  EXPECT_EQ(m.currentLevelCars, 1);
  EXPECT_TRUE(m.sitCheck);
  ASSERT_EQ(m._allCustomers[0].customers.size(), 2u);
  EXPECT_EQ(m._allCustomers[0].customers[0]->Find<Customer>()->uniqueNumber, 1);
  EXPECT_EQ(m._allCustomers[0].customers[1]->Find<Customer>()->uniqueNumber, 3);
  EXPECT_TRUE(p.StepUntil([&] { return !carRef; }, 5.0));  // driven off to the "End" marker
  EXPECT_FALSE(p.winPanel->ActiveSelf());
}

// A customer chosen while still on its stairs walks straight over from where it stands; the
// unfinished climb neither pulls it back nor cuts its walk short.
TEST(Boarding, CustomerChosenOnTheStairsWalksStraightToTheCar) {
  ParkingPlay p;
  CarRig car;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {4, 5, 6}});
    p.manager().customerComeToNextTime = 30.0f;  // 3 s per stair step: a 9 s climb
    p.manager().customerGoToCarTime = 2.0f;
    car = p.AddCar(3, 1);
  });
  CarManager& m = p.manager();
  zv::Ref<zv::GameObject> customer = m._allCustomers[1].customers[0];
  ASSERT_TRUE(p.Park(car));
  ASSERT_TRUE(p.StepUntil([&] { return car.handler->customeSitingColliderCheck; }));
  ASSERT_LT(p.t.world.Time(), 6.0);  // still before the last stair step
  zv::Animator* anim = AnimOf(*customer);
  EXPECT_FALSE(anim->GetBool("stairs"));

  p.t.Step();  // the walk takes its first step
  const zv::Vec3 from = customer->transform().Position();
  const zv::Vec3 dir = glm::normalize(ParkingPlay::kBoardingSpot - from);
  while (customer) {
    const zv::Vec3 at = customer->transform().Position();
    const zv::Vec3 off = (at - from) - dir * glm::dot(at - from, dir);
    ASSERT_LT(glm::length(off), 1e-3f) << "left the straight way at t=" << p.t.world.Time();
    ASSERT_TRUE(anim->GetBool("walk")) << p.t.world.Time();
    p.t.Step();
  }
}

// A car that parks while another boarding runs is matched when that boarding ends; with the lot
// full meanwhile, the test waits for that end, by which the next group has come forward.
TEST(Boarding, FullLotDuringABoardingIsJudgedWhenTheBoardingEnds) {
  ParkingPlay p;
  CarRig a, b, c;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1}, {5, 6, 7}});
    p.manager().customerGoToCarTime = 12.0f;
    a = p.AddCar(1, 1);
    b = p.AddCar(3, 4);
    c = p.AddCar(5, 5);
  });
  CarManager& m = p.manager();
  // The lead-in group's 12 s walk is still under way while all of this happens.
  ASSERT_TRUE(p.Park(a));
  ASSERT_FALSE(m.sitCheck);
  ASSERT_TRUE(p.StepUntil([&] { return a.handler->customeSitingColliderCheck; }));
  ASSERT_TRUE(p.Park(b));
  ASSERT_TRUE(p.Park(c));
  ASSERT_FALSE(m.sitCheck);  // still boarding: neither arrival was judged
  EXPECT_EQ(m.carsOnPoint, 2);
  EXPECT_EQ(m._carMover.get(), a.mover);

  ASSERT_TRUE(p.StepUntil([&] { return m._carMover.get() == c.mover; }));
  EXPECT_EQ(m._allCustomers.size(), 1u);
  EXPECT_EQ(m.customerIndex, 0);
  p.t.Step(3);
  EXPECT_FALSE(p.failPanel->ActiveSelf());
}

}  // namespace
}  // namespace zorvane::testing
