#pragma once
#include <cmath>
#include <functional>

#include "platform/core/RunState.h"
#include "platform/core/World.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/device/Device.h"
#include "platform/store/MemoryStore.h"

namespace zv::testing {

// A world on fakes for behaviour tests: an in-memory store, a settable clock, switchable network,
// seeded random numbers, and helpers to step frames and press on colliders.
class TestWorld {
 public:
  explicit TestWorld(float frameTime = 1.0f / 60.0f, std::uint32_t seed = 1)
      : clock(LocalDateTime{2025, 1, 1, 12, 0, 0, 0}, 0),
        network(false),
        random(seed),
        world(defaults.Fill({&store, &clock, &network, &urls, &random, &haptics})) {
    // Each test starts as a fresh launch of the game would.
    RunState::StartRun();
    world.SetFrameTime(frameTime);
  }

  // Runs `build` like a scene: objects are created first, their hooks run when it returns.
  void Build(const std::function<void()>& build) {
    World::Batch batch(world);
    build();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame();
  }
  // Steps whole frames until at least `seconds` of game time have passed.
  void StepSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / world.FrameTime() - 1e-6));
    Step(frames);
  }
  // Steps until pred() holds, at most maxSeconds of game time; returns whether it held.
  bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 30.0) {
    const double end = world.Time() + maxSeconds;
    while (!pred()) {
      if (world.Time() >= end) return false;
      world.Frame();
    }
    return true;
  }

  // Presses take effect in the next frame's input phase, as a player's would.
  void Press(Component& collider) { world.QueuePress(collider); }
  void Release() { world.QueueRelease(); }
  // Press in one frame, release in the next.
  void Tap(Component& collider) {
    Press(collider);
    Step();
    Release();
    Step();
  }

  void SetOnline(bool online) { network.Set(online); }

  MemoryStore store;
  FakeClock clock;
  FakeNetwork network;
  RecordingUrlOpener urls;
  SeededRandom random;
  RecordingHaptics haptics;
  DefaultServices defaults;  // scripted ads and analytics
  World world;
};

}  // namespace zv::testing
