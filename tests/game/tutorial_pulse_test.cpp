#include <gtest/gtest.h>

#include "Scripts/Tutorial.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"

namespace zorvane {
namespace {

// With a picture to pulse, the hand's node (and the line hanging from it) keeps its size: only the
// picture grows and shrinks, between the start and end scales.
TEST(TutorialPulse, ScalesThePictureAndLeavesTheHandAndItsLineStill) {
  zv::testing::TestWorld t;
  Tutorial* tutorial = nullptr;
  zv::GameObject* node = nullptr;
  zv::GameObject* picture = nullptr;
  t.Build([&] {
    node = &t.world.CreateObject("Hand");
    node->SetActive(false);
    auto& hand = node->AddComponent<zv::RectTransform>();
    picture = &t.world.CreateObject("Picture", node);
    picture->AddComponent<zv::RectTransform>();
    tutorial = &t.world.CreateObject("Tutorial").AddComponent<Tutorial>();
    tutorial->hand = hand;
    tutorial->pulse = *picture;
    tutorial->endScale = 1.3f;
    auto& point = t.world.CreateObject("Point").AddComponent<zv::RectTransform>();
    point.anchoredPosition = {100.0f, 50.0f};
    tutorial->points.emplace_back(&point);
  });
  float smallest = 10.0f, largest = 0.0f;
  for (int frame = 0; frame < 150; ++frame) {
    t.Step();
    EXPECT_FLOAT_EQ(node->transform().LocalScale().x, 1.0f);
    if (frame > 30) {
      smallest = std::min(smallest, picture->transform().LocalScale().x);
      largest = std::max(largest, picture->transform().LocalScale().x);
    }
  }
  EXPECT_NEAR(largest, 1.3f, 0.02f);
  EXPECT_NEAR(smallest, 1.0f, 0.02f);
}

}  // namespace
}  // namespace zorvane
