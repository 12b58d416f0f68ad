// World matrices are kept until something up the chain changes: every kind of change must show
// in a matrix read (and cached) just before it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"

namespace zv {
namespace {

TEST(TransformCache, AChangeAnywhereUpTheChainShowsInTheWorldPose) {
  struct Case {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other)> change;
    Vec3 leafAfter;
  };
  // root at (1,0,0), mid at (0,2,0) under it, leaf at (0,0,3) under mid: leaf at (1,2,3).
  const Case cases[] = {
      {"root moved",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.transform().SetPosition({5, 0, 0});
       },
       {5, 2, 3}},
      {"mid moved locally",
       [](GameObject&, GameObject& m, GameObject&, GameObject&) {
         m.transform().SetLocalPosition({0, 4, 0});
       },
       {1, 4, 3}},
      {"root scaled",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalScale(Vec3(2)); },
       {1, 4, 6}},
      {"root turned",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.transform().SetLocalEulerAngles({0, 90, 0});
       },
       {4, 2, 0}},
      {"leaf moved to another parent, keeping its world pose",
       [](GameObject&, GameObject&, GameObject& l, GameObject& o) {
         l.transform().SetParent(&o, true);
         o.transform().SetPosition({10, 0, 0});
       },
       {31, 2, 3}},
      {"mid moved to another parent, not keeping its pose",
       [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.transform().SetParent(&o, false); },
       {-20, 2, 3}},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& mid = world.CreateObject("mid", &root);
    GameObject& leaf = world.CreateObject("leaf", &mid);
    GameObject& other = world.CreateObject("other");
    root.transform().SetPosition({1, 0, 0});
    mid.transform().SetLocalPosition({0, 2, 0});
    leaf.transform().SetLocalPosition({0, 0, 3});
    other.transform().SetPosition({-20, 0, 0});
    ASSERT_NEAR(glm::length(leaf.transform().Position() - Vec3(1, 2, 3)), 0.0f, 1e-4f);
    (void)mid.transform().LocalToWorld();  // cached on every level of the chain
    (void)leaf.transform().LocalToWorld();
    c.change(root, mid, leaf, other);
    const Vec3 at = Vec3(leaf.transform().LocalToWorld() * Vec4(0, 0, 0, 1));
    EXPECT_NEAR(glm::length(at - c.leafAfter), 0.0f, 1e-4f)
        << c.what << ": at " << at.x << ", " << at.y << ", " << at.z;
  }
}

}  // namespace
}  // namespace zv
