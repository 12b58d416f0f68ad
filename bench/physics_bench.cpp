#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "platform/core/World.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/physics/Physics.h"

namespace {

using zv::Vec3;

// Drives its kinematic body round a small circle about its home, turned to face along the
// motion, so boxes keep entering and leaving their neighbours' boxes.
class Circler : public zv::Component {
 public:
  Vec3 home{0.0f};
  float phase = 0.0f;
  float radius = 1.0f;
  zv::RigidBody* body = nullptr;
  std::int64_t* contacts = nullptr;

 protected:
  void OnFixedStep() override {
    phase += zv::World::kFixedStep * 2.0f;
    body->MovePosition(home + Vec3(std::cos(phase), 0.0f, std::sin(phase)) * radius);
    transform().SetEulerAngles({0.0f, -phase * 57.29578f, 0.0f});
  }
  void OnTriggerContact(zv::BoxCollider&) override { ++*contacts; }
};

// One frame (one fixed step) with n moving trigger boxes on a grid that grows with n, so each box
// has about the same number of neighbours at any size.
void BM_PhysicsFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  constexpr float kSpacing = 2.5f;
  std::uint32_t seed = 12345u;  // fixed: every run places the same boxes
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::int64_t contacts = 0;
  zv::DefaultServices services;
  zv::World world(services.Fill());
  {
    zv::World::Batch batch(world);
    for (int i = 0; i < n; ++i) {
      zv::GameObject& o = world.CreateObject("car");
      auto& body = o.AddComponent<zv::RigidBody>();
      body.isKinematic = true;
      auto& box = o.AddComponent<zv::BoxCollider>();
      box.isTrigger = true;
      box.size = {1.0f, 1.0f, 2.0f};
      auto& c = o.AddComponent<Circler>();
      c.home = Vec3(static_cast<float>(i % side), 0.0f, static_cast<float>(i / side)) * kSpacing;
      c.phase = 6.2832f * next();
      c.body = &body;
      c.contacts = &contacts;
    }
  }
  for (int i = 0; i < 50; ++i) world.Frame(zv::World::kFixedStep);  // settle sorting and buffers
  contacts = 0;
  for (auto _ : state) world.Frame(zv::World::kFixedStep);
  state.counters["contacts/frame"] =
      benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
  state.SetComplexityN(n);
}
BENCHMARK(BM_PhysicsFrame)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
