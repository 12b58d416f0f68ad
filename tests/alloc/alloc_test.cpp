// Per-step work must not allocate once things run: this program counts every heap allocation made
// while a measured block runs (it replaces the global allocation functions, so it is a program of
// its own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/World.h"
#include "platform/path/RoadPath.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "Source/Scripts/LevelManager.h"
#include "tests/game/CarScene.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zv {
namespace {

template <class F>
long AllocationsIn(F&& f) {
  gAllocations = 0;
  gCounting = true;
  f();
  gCounting = false;
  return gAllocations.load();
}

TEST(HotPaths, TheCounterSeesAllocations) {
  // Through a volatile pointer, so the compiler may not leave the allocation out.
  EXPECT_EQ(AllocationsIn([] {
              int* volatile p = new int(1);
              delete p;
            }),
            1);
  EXPECT_GE(AllocationsIn([] { std::vector<int> v(64, 1); (void)v; }), 1);
}

TEST(HotPaths, PathQueriesDoNotAllocate) {
  const RoadPath path = RoadPath::FromBezier({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}});
  float sink = 0;
  const long n = AllocationsIn([&] {
    for (int i = 0; i < 2000; ++i) {
      const float d = static_cast<float>(i) * 0.05f;
      sink += path.PointAtDistance(d, PathEnd::Loop).x + path.RotationAtDistance(d, PathEnd::Reverse).w +
              path.ClosestDistance({d, 0, 1});
    }
  });
  EXPECT_EQ(n, 0);
  EXPECT_NE(sink, 0.0f);
}

TEST(HotPaths, FramesWithMovingBodiesAndRunningTweensDoNotAllocate) {
  World world;
  std::vector<GameObject*> movers;
  for (int i = 0; i < 50; ++i) {
    GameObject& o = world.CreateObject("box");
    o.transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
    o.AddComponent<RigidBody>().velocity = {0, 0, 1};
    o.AddComponent<BoxCollider>().isTrigger = true;
    movers.push_back(&o);
  }
  for (GameObject* o : movers)
    world.Tweens().Scale(*o, 2.0f, 1.0f).SetLoops(-1, LoopKind::Yoyo);
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);  // warm up: buffers reach their size
  const long n = AllocationsIn([&] {
    for (int i = 0; i < 300; ++i) world.Frame(1.0f / 60.0f);
  });
  EXPECT_EQ(n, 0) << "allocations over 300 frames";
  EXPECT_GT(movers.front()->transform().Position().z, 4.0f) << "the bodies did move";
}

// A car following its road path: one path step a frame, plus the fixed-step drive and contacts.
TEST(HotPaths, ACarDrivingItsRoadPathDoesNotAllocate) {
  testing::TestWorld t;
  zorvane::testing::CarScene s(t);
  zorvane::testing::CarRig car;
  t.Build([&] {
    s.AddLot(2, /*withStop=*/false);
    car = s.AddCar({.x = 0, .z = 0, .pathSpeed = 2.0f});
  });
  zorvane::LevelManager::isTouch = true;
  t.Step(2);
  t.Tap(*car.press);
  ASSERT_TRUE(t.StepUntil([&] { return car.handler->onRoad; }, 3.0));
  t.StepSeconds(0.5);  // joined the path and driving along it
  const Vec3 before = car.Position();
  const long n = AllocationsIn([&] { t.Step(60); });
  EXPECT_EQ(n, 0) << "allocations over a second of road driving";
  EXPECT_GT(glm::length(car.Position() - before), 1.0f) << "the car did drive";
}

}  // namespace
}  // namespace zv
