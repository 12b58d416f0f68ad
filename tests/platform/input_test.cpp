#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zv {
namespace {

class PressProbe : public Component {
 public:
  int presses = 0;
  int releases = 0;

 protected:
  void OnPress() override { ++presses; }
  void OnRelease() override { ++releases; }
};

// A camera looking straight down at a 4 x 4 box at the origin; a 300 x 120 button in the middle of
// the screen lies over the box's centre, and the box reaches beyond it on both sides.
class InputPointerRouter : public ::testing::Test {
 protected:
  static constexpr Vec2 kScreen{1080, 1920};
  static constexpr Vec2 kCentre{540, 960};
  static constexpr Vec2 kBeside{790, 960};  // on the box, right of the button

  void SetUp() override {
    GameObject& cam = world.CreateObject("camera");
    cam.transform().SetPosition({0, 10, 0});
    cam.transform().SetEulerAngles({90, 0, 0});
    cam.AddComponent<Camera>();

    GameObject& box = world.CreateObject("box");
    box.AddComponent<BoxCollider>().size = {4, 1, 4};
    probe = &box.AddComponent<PressProbe>();

    GameObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    panel = &world.CreateObject("panel", &canvas);
    GameObject& b = world.CreateObject("button", panel);
    b.AddComponent<RectTransform>().sizeDelta = {300, 120};
    b.AddComponent<Image>();
    button = &b.AddComponent<Button>();
    button->AddListener([this] { ++clicks; });

    router.SetScreenSize(kScreen);
    world.SetPointerRouter(&router);
    world.Frame(World::kFixedStep);
  }

  void Pointer(PointerEvent::Kind kind, Vec2 at) {
    world.QueuePointer(PointerEvent{kind, at});
    world.Frame(World::kFixedStep);
  }
  void Down(Vec2 at) { Pointer(PointerEvent::Kind::Down, at); }
  void Up(Vec2 at) { Pointer(PointerEvent::Kind::Up, at); }

  World world;
  ScenePointerRouter router;
  PressProbe* probe = nullptr;
  GameObject* panel = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(InputPointerRouter, ButtonOverAColliderTakesTheClick) {
  Down(kCentre);
  EXPECT_EQ(world.PressedObject(), nullptr);
  Up(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->presses, 0);
  EXPECT_EQ(probe->releases, 0);

  Down(kCentre);
  Up(kBeside);  // slid off the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->presses, 0);

  // Not interactable: the button still takes the hit, so nothing behind is pressed, but no click.
  panel->AddComponent<CanvasGroup>().interactable = false;
  Down(kCentre);
  Up(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->presses, 0);
}

TEST_F(InputPointerRouter, PressBesideTheButtonReachesTheCollider) {
  Down(kBeside);
  EXPECT_EQ(probe->presses, 1);
  EXPECT_EQ(world.PressedObject(), &probe->gameObject());
  Up(kCentre);  // released over the button: the release still goes to the box, no click
  EXPECT_EQ(probe->releases, 1);
  EXPECT_EQ(clicks, 0);

  // An Up that was never seen: the next Down ends the held press first.
  Down(kBeside);
  Down(kBeside);
  EXPECT_EQ(probe->presses, 3);
  EXPECT_EQ(probe->releases, 2);

  Up(kBeside);
  Down({20, 20});  // nothing there
  Up({20, 20});
  EXPECT_EQ(probe->presses, 3);
  EXPECT_EQ(probe->releases, 3);
}

}  // namespace
}  // namespace zv
