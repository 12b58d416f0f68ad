#include <gtest/gtest.h>

#include "tests/game/ParkingPlay.h"

namespace zorvane::testing {
namespace {

constexpr int kLeadIn = 99;

// The undo takes car 0 back while car 1, the next of its queue, drives out: car 1 reaches the
// road during its shrink back into the queue, and that must roll nothing in.
struct UndoRig {
  ParkingPlay p;
  QueueRig q;
  UndoRig() {
    p.t.Build([&] {
      p.AddLevel(3);
      p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
      q = p.AddQueue({1, 2, 3});
      p.NumberQueues();
    });
    p.t.StepSeconds(0.3);
    EXPECT_TRUE(p.Park(q.cars[0]));
    p.t.StepSeconds(0.3);
  }
};

// The undo takes car 0 back while car 1, the next of its queue, drives out: car 1 reaches the
// road during its shrink back into the queue, and that must roll nothing in.
TEST(QueueUndo, TheNextCarReachingTheRoadWhileItShrinksBackStaysInTheQueue) {
  double toRoad = 0;  // how long car 1 takes from its tap to the road
  {
    UndoRig dry;
    const double start = dry.p.t.world.Time();
    dry.p.Drive(dry.q.cars[1]);
    ASSERT_TRUE(dry.p.StepUntil([&] { return dry.q.cars[1].handler->onRoad; }, 5.0));
    toRoad = dry.p.t.world.Time() - start;
  }
  UndoRig r;
  ParkingPlay& p = r.p;
  QueueRig& q = r.q;
  const zv::Vec3 placed{ParkingPlay::QueueX(0), 0.0f, 0.0f};
  const CarRig& next = q.cars[1];
  p.Drive(next);
  p.t.StepSeconds(toRoad - ReverseManager::kShrinkSeconds / 2);
  ASSERT_FALSE(next.handler->onRoad);
  p.reverse().Reverse();
  ASSERT_TRUE(p.StepUntil([&] { return next.handler->onRoad; }, ReverseManager::kShrinkSeconds))
      << "the car must reach the road while it shrinks";
  p.t.StepSeconds(ReverseManager::kShrinkSeconds + CarSpawner::kRollInSeconds + 0.2);

  EXPECT_FALSE(next.obj->ActiveSelf()) << "hidden again";
  EXPECT_EQ(next.Position(), next.mover->initiaPos);
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2");
  EXPECT_EQ(q.label->text, "2");
  EXPECT_EQ(q.cars[0].Position(), placed);
  EXPECT_TRUE(q.cars[0].obj->ActiveSelf());
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);

  // Car 0 leaving the spot again brings car 1 out, once.
  p.Drive(q.cars[0]);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[0].handler->onRoad; }, 5.0));
  p.t.StepSeconds(CarSpawner::kRollInSeconds);
  EXPECT_TRUE(next.obj->ActiveSelf());
  EXPECT_EQ(next.Position(), placed);
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 2");
  EXPECT_EQ(q.label->text, "1");
}

}  // namespace
}  // namespace zorvane::testing
