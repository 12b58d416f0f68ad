// The lot's framing places the camera again only when a layout it depends on changed, found by
// comparing what it saw with what is there now. Every number of a bar's layout, of the panels up
// to its canvas and of the canvas itself must count: a change of any one, made after the lot was
// framed, must leave the camera where a framing made with that change from the start puts it.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/assembly/LotFraming.h"
#include "platform/core/World.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/Layout.h"

namespace zorvane::assembly {
namespace {

struct Scene {
  zv::World world;
  zv::GameObject& canvasObject = world.CreateObject("canvas");
  zv::Canvas& canvas = canvasObject.AddComponent<zv::Canvas>();
  zv::GameObject& panelObject = world.CreateObject("panel", &canvasObject);
  zv::RectTransform& panel = panelObject.AddComponent<zv::RectTransform>();
  zv::GameObject& barObject = world.CreateObject("bar", &panelObject);
  zv::RectTransform& bar = barObject.AddComponent<zv::RectTransform>();
  zv::GameObject& pose = world.CreateObject("pose");
  zv::Camera& camera = world.CreateObject("camera").AddComponent<zv::Camera>();
  LotFraming& framing = world.CreateObject("framing").AddComponent<LotFraming>();

  Scene() {
    // Width and height give different scales, so that the match between them shows.
    canvas.referenceResolution = {540.0f, 1920.0f};
    canvas.matchWidthOrHeight = 0.0f;
    panel.SetStretch();
    bar.anchorMin = {0.0f, 1.0f};
    bar.anchorMax = {1.0f, 1.0f};
    bar.pivot = {0.5f, 1.0f};
    bar.sizeDelta = {0.0f, 200.0f};
    pose.transform().SetLocalPosition({0.0f, 40.0f, 0.0f});
    pose.transform().SetLocalEulerAngles({90.0f, 270.0f, 0.0f});
    framing.camera = camera;
    framing.pose = pose;
    framing.viewMin = {-6.0f, 0.0f, -4.0f};
    framing.viewMax = {6.0f, 0.0f, 4.0f};
    framing.above = {zv::Ref<zv::GameObject>(barObject)};
  }
  zv::Vec3 At() const { return camera.transform().Position(); }
};

struct Change {
  const char* what;
  std::function<void(Scene&)> make;
};

TEST(FramingLayout, AChangeOfAnyWatchedNumberFramesTheLotAgain) {
  const Change changes[] = {
      {"bar size", [](Scene& s) { s.bar.sizeDelta.y = 420.0f; }},
      {"bar position", [](Scene& s) { s.bar.anchoredPosition.y = -150.0f; }},
      {"bar pivot", [](Scene& s) { s.bar.pivot.y = 0.5f; }},
      {"bar anchors", [](Scene& s) { s.bar.anchorMin.y = s.bar.anchorMax.y = 0.9f; }},
      {"bar scale", [](Scene& s) { s.barObject.transform().SetLocalScale({1.0f, 2.0f, 1.0f}); }},
      {"panel position", [](Scene& s) { s.panel.anchoredPosition.y = -300.0f; }},
      {"panel size", [](Scene& s) { s.panel.sizeDelta.y = -600.0f; }},
      {"canvas reference", [](Scene& s) { s.canvas.referenceResolution = {1080.0f, 1920.0f}; }},
      {"canvas match", [](Scene& s) { s.canvas.matchWidthOrHeight = 1.0f; }},
      {"bar size not a number", [](Scene& s) { s.bar.sizeDelta.y = std::numeric_limits<float>::quiet_NaN(); }},
  };
  Scene plain;
  plain.world.Frame();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Scene fresh;  // framed first with the change made
    c.make(fresh);
    fresh.world.Frame();
    ASSERT_NE(fresh.At(), plain.At()) << "the change must move the camera to show anything";

    Scene late;  // framed, changed, framed again
    late.world.Frame();
    late.world.Frame();
    ASSERT_EQ(late.At(), plain.At());
    c.make(late);
    late.world.Frame();
    EXPECT_EQ(late.At(), fresh.At());
    late.world.Frame();
    EXPECT_EQ(late.At(), fresh.At()) << "a quiet frame after it";
  }
}

TEST(FramingLayout, ANumberChangedAndPutBackIsSeenBothTimes) {
  Scene s, taller;
  taller.bar.sizeDelta.y = 420.0f;
  s.world.Frame();
  taller.world.Frame();
  const zv::Vec3 plain = s.At();
  ASSERT_NE(plain, taller.At()) << "the fixture's change must move the camera";
  for (int round = 0; round < 2; ++round) {
    s.bar.sizeDelta.y = 420.0f;
    s.world.Frame();
    EXPECT_EQ(s.At(), taller.At()) << round;
    s.bar.sizeDelta.y = 200.0f;
    s.world.Frame();
    EXPECT_EQ(s.At(), plain) << round;
  }
}

}  // namespace
}  // namespace zorvane::assembly
