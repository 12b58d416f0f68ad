/*
 * Checks that the tutorial hand points at one car at a time and goes when none remain. Points and
 * cars pair up by index, so the hand's x tells which car it waits for. Each test destroys cars in
 * some order, steps the world, then reads the hand.
 */
#include <gtest/gtest.h>

#include "Scripts/Tutorial.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"

namespace zorvane {
namespace {

// A hand with three places, each showing a car; a car that has gone counts as tapped.
struct HandScene {
  zv::testing::TestWorld t;
  Tutorial* tutorial = nullptr;
  zv::RectTransform* hand = nullptr;
  std::vector<zv::GameObject*> cars;

  HandScene() {
    t.Build([&] {
      zv::GameObject& h = t.world.CreateObject("Hand");
      // Starts hidden, so a shown hand means the tutorial turned it on.
      h.SetActive(false);
      hand = &h.AddComponent<zv::RectTransform>();
      tutorial = &t.world.CreateObject("Tutorial").AddComponent<Tutorial>();
      tutorial->hand = hand;
      for (float x : {100.0f, 200.0f, 300.0f}) {
        auto& r = t.world.CreateObject("Point").AddComponent<zv::RectTransform>();
        r.anchoredPosition = {x, 50.0f};
        tutorial->points.emplace_back(&r);
        cars.push_back(&t.world.CreateObject("Car"));
        tutorial->cars.emplace_back(*cars.back());
      }
    });
    t.StepSeconds(0.5);
  }
  // Call it once per index, counted from 0: the pointer stays in the list after its object is
  // destroyed. The steps let the tutorial react before the hand is read.
  void Tap(int car) {
    t.world.Destroy(*cars[static_cast<std::size_t>(car)]);
    t.StepSeconds(0.5);
  }
  bool Shown() const { return hand->gameObject().ActiveSelf(); }
  float X() const { return hand->anchoredPosition.x; }
};

TEST(TutorialHand, WaitsForItsCarThenMovesOnAndGoesAfterTheLast) {
  HandScene s;
  EXPECT_TRUE(s.Shown());
  EXPECT_FLOAT_EQ(s.X(), 100.0f);
  s.t.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(s.X(), 100.0f) << "stays until its car is tapped";
  s.Tap(0);
  EXPECT_FLOAT_EQ(s.X(), 200.0f);
  s.Tap(1);
  EXPECT_FLOAT_EQ(s.X(), 300.0f);
  EXPECT_TRUE(s.Shown());
  s.Tap(2);
  EXPECT_FALSE(s.Shown());
  EXPECT_FALSE(s.tutorial->scaling) << "no pulse left running";
}

TEST(TutorialHand, SkipsThePlacesOfCarsTappedAheadOfIt) {
  HandScene s;
  s.Tap(1);
  EXPECT_FLOAT_EQ(s.X(), 100.0f) << "another car of the list: the hand waits for its own";
  // Car 1 is already gone, so the hand goes from 100 past 200 to 300.
  s.Tap(0);
  EXPECT_FLOAT_EQ(s.X(), 300.0f);
  s.Tap(2);
  EXPECT_FALSE(s.Shown());
}

}  // namespace
}  // namespace zorvane
