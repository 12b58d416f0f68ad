// The lot's framing reads the level's pose and the camera again only after their transforms
// changed: a turn anywhere up the pose's chain must still frame the lot again, and a camera
// moved by something else must still be put back.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/assembly/LotFraming.h"
#include "platform/core/World.h"
#include "platform/presentation/Camera.h"

namespace zorvane::assembly {
namespace {

struct Scene {
  zv::World world;
  zv::GameObject& levels = world.CreateObject("levels");
  zv::GameObject& pose = world.CreateObject("pose", &levels);
  zv::Camera& camera = world.CreateObject("camera").AddComponent<zv::Camera>();
  LotFraming& framing = world.CreateObject("framing").AddComponent<LotFraming>();

  Scene() {
    pose.transform().SetLocalPosition({0.0f, 40.0f, 0.0f});
    pose.transform().SetLocalEulerAngles({90.0f, 270.0f, 0.0f});
    framing.camera = camera;
    framing.pose = pose;
    framing.viewMin = {-6.0f, 0.0f, -4.0f};
    framing.viewMax = {6.0f, 0.0f, 4.0f};
    world.Frame();
  }
  zv::Vec3 At() const { return camera.transform().Position(); }
  zv::Quat Facing() const { return camera.transform().Rotation(); }
};

TEST(FramingStamps, APoseTurnedUpItsChainIsFramedAgain) {
  Scene s;
  const zv::Quat first = s.Facing();
  s.world.Frame();
  EXPECT_EQ(s.Facing(), first) << "nothing changed: the camera stays";
  for (float yaw : {30.0f, -45.0f}) {  // the second time after a pose read again
    s.levels.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    s.world.Frame();
    EXPECT_GT(std::abs(glm::dot(s.Facing(), s.pose.transform().Rotation())), 1.0f - 1e-6f)
        << "the pose's parent turned to " << yaw << ": so does the camera";
  }
}

TEST(FramingStamps, ACameraMovedBySomethingElseIsPutBack) {
  Scene s;
  const zv::Vec3 placed = s.At();
  const zv::Quat facing = s.Facing();
  for (int round = 0; round < 2; ++round) {  // also after a placement that found it moved
    s.world.Frame();  // a quiet frame first, in which the camera is found where it was put
    s.camera.transform().SetPosition(placed + zv::Vec3(5.0f, 0.0f, 0.0f));
    s.world.Frame();
    EXPECT_EQ(s.At(), placed) << round;
    s.world.Frame();  // and again before it is turned
    s.camera.transform().SetRotation(glm::angleAxis(0.5f, zv::Vec3(0.0f, 1.0f, 0.0f)) * facing);
    s.world.Frame();
    EXPECT_LT(glm::length(s.At() - placed), 1e-4f) << round;
    EXPECT_GT(std::abs(glm::dot(s.Facing(), facing)), 1.0f - 1e-6f) << round;
  }
}

}  // namespace
}  // namespace zorvane::assembly
