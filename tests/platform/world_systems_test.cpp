/*
 * Checks the life of systems attached to a world, and how a world gets its services. A system is
 * made the first time it is asked for, is stepped after the components in both the fixed and the
 * frame phase, and is destroyed after their teardown. The system tests record these events in one
 * shared log and compare the whole sequence, so an extra or misplaced call fails as well. The
 * service tests cover a service nobody supplied and defaults that fill the gaps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/device/Device.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/store/MemoryStore.h"

namespace zv {
namespace {

// The world constructs systems itself and passes only the world, so the log has to be reached
// through a global. It must be set before the first system is made and stay valid until the world
// is gone, because destructors write to it.
std::vector<std::string>* gLog = nullptr;

// A system as a layer above the core would add one, recording when the world steps it.
class CountingSystem : public WorldSystem {
 public:
  explicit CountingSystem(World&) { gLog->push_back("made"); }
  ~CountingSystem() override { gLog->push_back("gone"); }
  void FixedStep(float step) override { gLog->push_back("system fixed " + std::to_string(step)); }
  void FrameStep(float) override { gLog->push_back("system frame"); }
  int asked = 0;
};

class SecondSystem : public WorldSystem {
 public:
  explicit SecondSystem(World&) {}
  void FrameStep(float) override { gLog->push_back("second frame"); }
};

class Stepper : public Component {
 protected:
  void OnFixedStep() override { gLog->push_back("component fixed"); }
  void OnFrame() override { gLog->push_back("component frame"); }
  // Teardown still reaches the world's systems.
  void OnDisable() override { ++world().System<CountingSystem>().asked, gLog->push_back("disabled"); }
};

TEST(WorldSystems, MadeOnFirstUseSteppedAfterTheComponentsAndGoneAfterTheirTeardown) {
  std::vector<std::string> log;
  gLog = &log;
  {
    World world;
    world.CreateObject("stepper").AddComponent<Stepper>();
    EXPECT_EQ(&world.System<CountingSystem>(), &world.System<CountingSystem>());  // one a world
    world.System<SecondSystem>();
    // A frame exactly one fixed step long runs the fixed phase once. SecondSystem was made later,
    // so its entry comes last.
    world.Frame(World::kFixedStep);
    EXPECT_EQ(log, (std::vector<std::string>{"made", "component fixed", "system fixed 0.020000", "component frame",
                                             "system frame", "second frame"}));
    log.clear();
  }
  // Compared after the inner scope closes, since the world's destructor writes these entries.
  EXPECT_EQ(log, (std::vector<std::string>{"disabled", "gone"}));
  gLog = nullptr;
}

TEST(WorldSystems, EachWorldHasItsOwn) {
  std::vector<std::string> log;
  gLog = &log;
  {
    World a, b;
    ++a.System<CountingSystem>().asked;
    EXPECT_EQ(a.System<CountingSystem>().asked, 1);
    EXPECT_EQ(b.System<CountingSystem>().asked, 0);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"made", "made", "gone", "gone"}));
  gLog = nullptr;
}

TEST(WorldServicesDeathTest, AServiceNobodyGaveStopsWithWhatToDo) {
  // Each death check runs in a child process, so this world can serve both.
  World world(WorldServices{});
  EXPECT_DEATH(world.Store(),
               "this world was given no store service: set WorldServices::store, or fill the empty "
               "ones with zv::DefaultServices");
  EXPECT_DEATH(world.Analytics(), "given no analytics service");
}

TEST(DefaultServices, FillOnlyWhatWasNotGiven) {
  MemoryStore store;
  ScriptedAdService ads;
  // Declared before the world, as are the store and ads, so the services outlive the world that
  // points to them.
  DefaultServices defaults;
  const WorldServices s = defaults.Fill({.store = &store, .ads = &ads});
  EXPECT_EQ(s.store, &store);
  EXPECT_EQ(s.ads, &ads);
  // The services have unrelated types; casting to const void* lets one list hold them all.
  for (const void* filled :
       {static_cast<const void*>(s.clock), static_cast<const void*>(s.network), static_cast<const void*>(s.urls),
        static_cast<const void*>(s.random), static_cast<const void*>(s.haptics), static_cast<const void*>(s.analytics)})
    EXPECT_NE(filled, nullptr);
  // The stand-ins never reach the real device: offline, and a clock that stays where it is set.
  World world(s);
  EXPECT_FALSE(world.DeviceNetwork().IsReachable());
  const auto before = world.DeviceClock().UnixMillis();
  world.Frame(1.0f);
  EXPECT_EQ(world.DeviceClock().UnixMillis(), before);
}

}  // namespace
}  // namespace zv
