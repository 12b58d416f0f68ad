// Per-step work must not allocate once things run: this program counts every heap allocation made
// while a measured block runs (it replaces the global allocation functions, so it is a program of
// its own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "Source/Scripts/LevelManager.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/Hint.h"
#include "platform/core/World.h"
#include "platform/path/RoadPath.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "tests/game/CarScene.h"
#if ZV_WITH_SIM
#include "app/sim/Simulator.h"
#endif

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
  EXPECT_GE(AllocationsIn([] {
              std::vector<int> v(64, 1);
              (void)v;
            }),
            1);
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
  for (GameObject* o : movers) world.Tweens().Scale(*o, 2.0f, 1.0f).SetLoops(-1, LoopKind::Yoyo);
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

#if ZV_WITH_SIM
// Counts the allocations of each game frame once a level is in play: every frame from the second
// after a scene load on (the load frame builds the scene, the next runs its first runs), event
// frames included.
class PlayFrames : public zorvane::sim::FrameWatch {
 public:
  struct Spot {
    std::int64_t frame;
    double time;
    long allocations;
  };
  std::vector<Spot> spots;
  long framesOfPlay = 0;
  int fromScene = 1;  // frames of scenes from this build index on count

  void BeforeFrame(const World& w) override {
    loads_ = w.SceneLoadCount();
    gAllocations = 0;
    gCounting = true;
  }
  void AfterFrame(const World& w) override {
    gCounting = false;
    const long n = gAllocations.load();
    if (w.SceneLoadCount() != loads_) {
      sinceLoad_ = 0;
      return;
    }
    if (++sinceLoad_ < 2 || w.ActiveSceneIndex() < fromScene) return;
    ++framesOfPlay;
    if (n > 0) spots.push_back({w.FrameCount(), w.Time(), n});
  }

 private:
  int loads_ = 0;
  int sinceLoad_ = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The largest level won through the simulator, with every level in the content: parking,
// boarding, cars leaving and being destroyed, queues rolling in, the win. With --sounds the
// frame also hears the game as the window build does.
TEST(HotPaths, AWholeLevelPlayedThroughTheSimulatorAllocatesInNoFrame) {
  for (const bool sounds : {false, true}) {
    SCOPED_TRACE(sounds ? "with sounds" : "without sounds");
    const std::string root = ZV_SOURCE_DIR;
    std::istringstream in(ReadFile(root + "/tests/scenarios/level98.sim") + "dump\n");
    std::ostringstream out, err;
    PlayFrames watch;
    std::vector<std::string> args{"--set", "Level no=98", "--trace"};
    if (sounds) args.push_back("--sounds");
    ASSERT_EQ(zorvane::sim::Run(args, in, out, err, root + "/content", &watch), 0) << err.str();
    if (sounds) {
      EXPECT_NE(out.str().find("] sound park\n"), std::string::npos) << "the sounds were heard";
    }
    ASSERT_NE(out.str().find("] win\n"), std::string::npos) << "the script wins the level";
    EXPECT_GT(watch.framesOfPlay, 5000);
    std::ostringstream where;
    for (const auto& s : watch.spots)
      where << " frame " << s.frame << " (" << s.time << " s): " << s.allocations << ";";
    EXPECT_TRUE(watch.spots.empty()) << watch.spots.size() << " frames allocate:" << where.str();
  }
}

// The hint asked before every tap of a level won through the simulator: each search runs a slice
// a frame in the room taken when the level was set up.
TEST(HotPaths, TheHintAskedInPlayAllocatesInNoFrame) {
  const std::string root = ZV_SOURCE_DIR;
  std::istringstream lines(ReadFile(root + "/tests/scenarios/level98.sim"));
  std::string script = "wait 2\nclick PlayButton\nclick LevelButton 98\nclick Play\nwait 1\nclick StartGame\nidle\n";
  int asked = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("tap ", 0) == 0) {
      script += "click hintButton\nidle\ndump\n" + line + "\n";
      ++asked;
    } else if (line.rfind("wait", 0) != 0) {
      script += line + "\n";
    }
  {
    std::istringstream in(script);
    std::ostringstream out, err;
    PlayFrames watch;
    // The level chosen on the map, in play (the map's own clicks before it are not play); the
    // level its confirmation saves is saved already, as once a player has played.
    watch.fromScene = zorvane::assembly::GameApp::kLevelSceneBase + 98;
    const int status =
        zorvane::sim::Run({"--set", "Level no=98", "--set", "Current Level=98", "--set", "Coin=10000", "--trace"}, in,
                          out, err, root + "/content", &watch);
    ASSERT_EQ(status, 0) << err.str();
    const std::string trace = out.str();
    const std::string what = "level 98";
    ASSERT_NE(trace.find("] win\n"), std::string::npos) << what << ": the script wins the level";
    // Each dump's hint state, in order.
    int answers = 0;
    for (std::size_t at = trace.find("\"hint\": {"); at != std::string::npos; at = trace.find("\"hint\": {", at + 1)) {
      const std::size_t state = trace.find("\"state\": \"", at) + 10;
      const std::string said = trace.substr(state, trace.find('"', state) - state);
      EXPECT_EQ(said, "shown") << what << ", answer " << answers;
      ++answers;
    }
    EXPECT_EQ(answers, asked) << what;
    std::ostringstream where;
    for (const auto& s : watch.spots)
      where << " frame " << s.frame << " (" << s.time << " s): " << s.allocations << ";";
    EXPECT_TRUE(watch.spots.empty()) << what << ": " << watch.spots.size() << " frames allocate:" << where.str();
  }
}
#endif

}  // namespace
}  // namespace zv
