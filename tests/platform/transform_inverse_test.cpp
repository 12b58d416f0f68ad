// A transform keeps the inverse of its world matrix for placing children in world terms: every
// change up its chain, made after an inverse was taken, must show in the next placement.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"

namespace zv {
namespace {

TEST(TransformInverse, APlacementInWorldTermsSeesEveryChangeUpTheChain) {
  struct Case {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& other)> change;
  };
  const Case cases[] = {
      {"root moved", [](GameObject& r, GameObject&, GameObject&) { r.transform().SetPosition({5, 0, 0}); }},
      {"mid moved locally", [](GameObject&, GameObject& m, GameObject&) { m.transform().SetLocalPosition({0, 4, 0}); }},
      {"root scaled", [](GameObject& r, GameObject&, GameObject&) { r.transform().SetLocalScale(Vec3(2)); }},
      {"root turned",
       [](GameObject& r, GameObject&, GameObject&) { r.transform().SetLocalEulerAngles({0, 90, 0}); }},
      {"mid moved to another parent",
       [](GameObject&, GameObject& m, GameObject& o) { m.transform().SetParent(&o, false); }},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& mid = world.CreateObject("mid", &root);
    GameObject& leaf = world.CreateObject("leaf", &mid);
    GameObject& other = world.CreateObject("other");
    root.transform().SetPosition({1, 0, 0});
    mid.transform().SetLocalPosition({0, 2, 0});
    other.transform().SetPosition({-20, 0, 0});
    // Placed once before the change, so that mid's inverse has been taken.
    leaf.transform().SetPosition({3, 3, 3});
    ASSERT_NEAR(glm::length(leaf.transform().Position() - Vec3(3, 3, 3)), 0.0f, 1e-4f);
    c.change(root, mid, other);
    for (const Vec3 target : {Vec3(3, 3, 3), Vec3(-2, 7, 1)}) {
      leaf.transform().SetPosition(target);
      const Vec3 at = leaf.transform().Position();
      EXPECT_NEAR(glm::length(at - target), 0.0f, 1e-4f)
          << c.what << ": placed at " << at.x << ", " << at.y << ", " << at.z;
      const Vec3 local = mid.transform().InverseTransformPoint(target);
      EXPECT_NEAR(glm::length(local - leaf.transform().LocalPosition()), 0.0f, 1e-4f) << c.what;
    }
  }
}

}  // namespace
}  // namespace zv
