#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ParkingPlay.h"

namespace zorvane::testing {
namespace {

constexpr int kLeadIn = 99;

// A queue lets its cars into the lot one after another, each when the one before it reaches the
// road, and its label counts down as they come out.
TEST(CarQueue, RollsCarsInOneAfterAnotherWithTheLabelCountingDown) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
    q = p.AddQueue({1, 2, 3});
  });
  const zv::Vec3 placed{ParkingPlay::QueueX(0), 0.0f, 0.0f};
  p.t.Step();
  EXPECT_EQ(q.label->text, "3");
  EXPECT_FALSE(q.cars[0].obj->ActiveSelf());  // the roll-in waits for the next frame
  p.t.Step();
  EXPECT_TRUE(q.cars[0].obj->ActiveSelf());
  EXPECT_EQ(q.cars[0].mover->startPos, placed);
  p.t.StepSeconds(CarSpawner::kRollInSeconds);
  EXPECT_EQ(q.label->text, "2");
  EXPECT_EQ(q.cars[0].Position(), placed);
  EXPECT_EQ(q.cars[0].obj->transform().LocalScale(), zv::Vec3(p.queueScale));
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 0");
  EXPECT_EQ(q.cars[0].mover->initiaPos, zv::Vec3(placed.x, 0.0f, -20.0f));  // its waiting spot

  for (int i = 0; i < 2; ++i) {
    const CarRig& car = q.cars[i];
    const CarRig& next = q.cars[i + 1];
    p.Drive(car);
    ASSERT_TRUE(p.StepUntil([&] { return car.handler->onRoad; }, 5.0));
    EXPECT_TRUE(next.obj->ActiveSelf()) << i;  // rolls in as this one reaches the road
    p.t.StepSeconds(CarSpawner::kRollInSeconds);
    EXPECT_EQ(q.label->text, std::to_string(1 - i));
    EXPECT_EQ(next.Position(), placed);
  }
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 2,Queue 0 car 1,Queue 0 car 0");
  EXPECT_TRUE(q.spawner->carsToExit.empty());

  // The last car has no queue to call: reaching the road lets nothing else in.
  p.Drive(q.cars[2]);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[2].handler->onRoad; }, 5.0));
  q.spawner->ExitCar();  // asked anyway: nothing waits
  p.t.StepSeconds(0.5);
  EXPECT_EQ(q.label->text, "0");
  EXPECT_EQ(q.spawner->carsExited.size(), 3u);
}

TEST(CarQueue, NumberingGivesEveryQueueCarItsQueueNumber) {
  ParkingPlay p;
  QueueRig a, b;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}});
    a = p.AddQueue({1, 2});
    b = p.AddQueue({3, 4, 5});
    p.NumberQueues();
  });
  EXPECT_EQ(a.spawner->uniqueId, 1);
  EXPECT_EQ(b.spawner->uniqueId, 2);
  for (const CarRig& c : a.cars) EXPECT_EQ(c.mover->GroundId, 1);
  for (const CarRig& c : b.cars) EXPECT_EQ(c.mover->GroundId, 2);
  EXPECT_EQ(CarSpawnerIdAssign::QueueNumbered(2), b.spawner);
  EXPECT_EQ(CarSpawnerIdAssign::QueueNumbered(3), nullptr);
  p.t.Step();
  EXPECT_EQ(a.spawner->lastCarToExit.get(), a.cars[1].obj);
}

// A reverse while the next car is still rolling onto the spot: the roll-in lands first, so that
// car is the one that goes back into the queue, and the car on its way to a point drives on.
TEST(CarQueue, TakingBackDuringARollInPutsTheRollingCarBack) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
    q = p.AddQueue({1, 2, 3, 4});
    p.NumberQueues();
  });
  const zv::Vec3 placed{ParkingPlay::QueueX(0), 0.0f, 0.0f};
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  p.Drive(q.cars[1]);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[1].handler->onRoad; }, 5.0));
  ASSERT_TRUE(q.cars[2].obj->ActiveSelf());  // rolling in

  p.reverse().Reverse();  // takes back car 0, the only parked one
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 2,Queue 0 car 3");
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 0,Queue 0 car 1");
  EXPECT_EQ(q.label->text, "2");
  p.t.StepSeconds(ReverseManager::kShrinkSeconds);
  EXPECT_EQ(q.cars[0].Position(), placed);
  EXPECT_FALSE(q.cars[2].obj->ActiveSelf());
  EXPECT_EQ(q.cars[2].Position(), q.cars[2].mover->initiaPos);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[1].mover->addToPointCheck; }, 10.0));
  EXPECT_EQ(p.manager().carsOnPoint, 1);
  EXPECT_EQ(q.label->text, "2");
}

// A car bumped by another (so bouncing) while it shrinks back into its queue ends hidden at its
// waiting spot, not where its bounce was taking it.
TEST(CarQueue, ACarPutBackMidBounceWaitsAtItsWaitingSpot) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
    q = p.AddQueue({1, 2, 3});
    p.NumberQueues();
  });
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  const CarRig& back = q.cars[1];
  p.reverse().Reverse();  // car 0 comes back, so car 1 shrinks back into the queue
  p.t.StepSeconds(0.1);
  back.mover->StopCar();  // what a car driving into it does
  ASSERT_TRUE(back.mover->IsBouncing());
  ASSERT_TRUE(p.StepUntil([&] { return !back.obj->ActiveSelf(); }, 1.0)) << "never put back";
  p.t.StepSeconds(0.3);
  EXPECT_FALSE(back.obj->ActiveSelf());
  EXPECT_EQ(back.Position(), back.mover->initiaPos);
  EXPECT_FALSE(back.mover->IsBouncing());
}

// A roll-in asked for while the first waiting car is still shrinking back into the queue waits
// until that car is hidden, then brings it out.
TEST(CarQueue, RollInWaitsForACarStillShrinkingBack) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
    q = p.AddQueue({1, 2, 3});
    p.NumberQueues();
  });
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  p.reverse().Reverse();  // car 1 starts shrinking back into the queue
  q.spawner->ExitCar();
  p.t.StepSeconds(0.1);
  EXPECT_LT(q.cars[1].obj->transform().LocalScale().x, p.queueScale);  // still going back
  p.t.StepSeconds(ReverseManager::kShrinkSeconds);
  EXPECT_TRUE(q.cars[1].obj->ActiveSelf());  // hidden at its spot, then out again
  p.t.StepSeconds(CarSpawner::kRollInSeconds + 0.1);
  EXPECT_TRUE(q.cars[1].obj->ActiveSelf());
  EXPECT_EQ(q.cars[1].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 2");
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 1,Queue 0 car 0");
  EXPECT_EQ(q.label->text, "1");
}

}  // namespace
}  // namespace zorvane::testing
