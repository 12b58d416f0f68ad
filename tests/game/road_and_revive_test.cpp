// Two rules whose loss showed in no test: an obstacle stops only cars still in the lot (on the
// road the path drives the car, and a bounce back would strand it), and play resumes after a
// revive at the latest a second after the coins were paid, even when a sent-back car never
// finishes going back.
#include <gtest/gtest.h>

#include <algorithm>

#include "Source/Scripts/LevelManager.h"
#include "platform/tween/Tween.h"
#include "tests/game/CarScene.h"
#include "tests/game/ParkingPlay.h"

namespace zorvane {
namespace {

using testing::CarRig;
using testing::CarScene;

TEST(ObstacleRule, ACarOnTheRoadDrivesPastAnObstacleToItsPoint) {
  zv::testing::TestWorld tw{0.02f};
  CarScene scene{tw};
  CarRig car;
  zv::BoxCollider* cone = nullptr;
  tw.Build([&] {
    scene.AddLot(2, /*withStop=*/false);
    car = scene.AddCar({.x = 2, .z = 0});
    // On the road, ahead of where the car joins it.
    cone = scene.AddObstacle({6, 0, CarScene::kRoadZ}, {1, 2, 2});
  });
  LevelManager::isTouch = true;
  tw.Step();
  tw.Tap(*car.press);
  ASSERT_TRUE(tw.StepUntil([&] { return car.handler->onRoad; }, 2.0));
  const zv::GameObject* target = car.mover->target.get();
  ASSERT_TRUE(target);
  float closest = 1e9f;
  const zv::Vec3 at = cone->gameObject().transform().Position();
  const bool parked = tw.StepUntil(
      [&] {
        closest = std::min(closest, glm::length(car.Position() - at));
        return car.mover->addToPointCheck;
      },
      10.0);
  ASSERT_LT(closest, 1.0f) << "the road did not lead past the obstacle";
  EXPECT_TRUE(parked) << "the car on the road was stopped by the obstacle";
  EXPECT_EQ(car.mover->target.get(), target);
}

// The revive waits for the sent-back cars to leave their points, but never longer than a second.
TEST(ReviveWait, PlayResumesOneSecondAfterTheReviveWhenACarNeverFinishesGoingBack) {
  testing::ParkingPlay p;
  CarRig a;
  p.t.Build([&] {
    p.AddLevel(1);
    p.AddGroups({{9, 9, 9}, {1, 2, 3}});
    a = p.AddCar(0, 4);
  });
  p.t.Step();
  ASSERT_TRUE(p.Park(a));
  ASSERT_TRUE(p.StepUntil([&] { return p.failPanel->ActiveSelf(); }, 2.0));

  p.t.store.SetInt("Coin", 200);
  p.level->ReviveLevel();
  const double revivedAt = p.t.world.Time();
  p.t.Step();
  // Its shrink is cut short: the send-back never reports the car back in the lot.
  p.t.world.Tweens().KillTarget(*a.obj);
  ASSERT_TRUE(p.reverse().IsSendingBack(*a.mover));

  ASSERT_TRUE(p.StepUntil([] { return LevelManager::isTouch; }, 3.0)) << "play never resumed";
  const double waited = p.t.world.Time() - revivedAt;
  EXPECT_GE(waited, LevelManager::kReviveResumeLimitSeconds - 0.05);
  EXPECT_LE(waited, 1.05) << "play resumed only after " << waited << " s";
  EXPECT_TRUE(p.level->restartButton->ActiveSelf());
}

}  // namespace
}  // namespace zorvane
