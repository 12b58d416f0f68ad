#include <gtest/gtest.h>

#include "Scripts/Haptics.h"
#include "Source/Scripts/LevelManager.h"
#include "tests/game/CarScene.h"

namespace zorvane::testing {
namespace {

// Presses and bounces buzz while "Vibration" is on, and never while it is off.
TEST(CarFeedback, PressAndBounceVibrateOnlyWithVibrationOn) {
  for (const int vibration : {1, 0}) {
    zv::testing::TestWorld t;
    t.store.SetInt("Vibration", vibration);
    CarScene s(t);
    CarRig front, back;
    t.Build([&] {
      s.AddLot(3);
      front = s.AddCar({.x = 0, .z = 4});
      back = s.AddCar({.x = 0, .z = -4});  // its lane runs into `front`
    });
    LevelManager::isTouch = true;
    t.Step(2);
    t.Tap(*back.press);
    ASSERT_TRUE(t.StepUntil([&] { return back.mover->IsBouncing(); }, 2.0));
    const std::vector<int> expected =
        vibration ? std::vector<int>{Haptics::kPressMs, Haptics::kBounceMs, Haptics::kBounceMs} : std::vector<int>{};
    // Both cars of the contact bounce, so the bounce buzzes once a side.
    EXPECT_EQ(t.haptics.Calls(), expected) << "Vibration " << vibration;
  }
}

}  // namespace
}  // namespace zorvane::testing
