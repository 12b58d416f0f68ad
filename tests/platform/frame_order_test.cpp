/*
 * Pins down the order in which one world frame runs its kinds of work, and how many fixed steps a
 * frame time produces. A component appends a word to a shared log from each of its hooks, and the
 * tests compare or count the entries after calling Frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace zv {
namespace {

// One of each kind of work, all landing in the same frame, recorded in the order it runs.
class Recorder : public Component {
 public:
  // The hooks use this without a null check, so it must be set before the first frame and outlive
  // the component.
  std::vector<std::string>* log = nullptr;
  bool moves = false;

  Sequence Resume() {
    // Even a zero wait suspends, so the rest runs in the frame's sequence phase and not inside
    // StartSequence. Destroy only marks the object: the delayed call still runs before "destroyed"
    // is logged.
    co_await WaitSeconds(0.0);
    log->push_back("sequence");
    world().Destroy(gameObject());
  }

 protected:
  void OnFirstRun() override { log->push_back("first run"); }
  void OnFixedStep() override {
    log->push_back("fixed step");
    // Moves one unit toward the wall at x = 1.5 so that the contact arises in this same step. It
    // needs a RigidBody, which is why moves stays false in the second test.
    if (moves) Find<RigidBody>()->MovePosition(transform().Position() + Vec3(1, 0, 0));
  }
  void OnTriggerContact(BoxCollider&) override { log->push_back("contact"); }
  void OnFrame() override { log->push_back("frame"); }
  void OnDestroyed() override { log->push_back("destroyed"); }
};

TEST(FrameOrder, FixedStepPhysicsContactsFrameTweensSequencesDelayedCallsDestruction) {
  World world;
  std::vector<std::string> log;
  Recorder* mover = nullptr;
  {
    World::Batch batch(world);
    auto& a = world.CreateObject("mover");
    a.AddComponent<RigidBody>().isKinematic = true;
    a.AddComponent<BoxCollider>().isTrigger = true;
    mover = &a.AddComponent<Recorder>();
    mover->log = &log;
    mover->moves = true;
    auto& b = world.CreateObject("wall");
    b.transform().SetPosition({1.5f, 0, 0});
    b.AddComponent<BoxCollider>();
  }
  mover->StartSequence(mover->Resume());
  mover->CallLater(0.0, [&] { log.push_back("delayed call"); });
  // Registered last yet logged before the sequence and the delayed call, so the order comes from
  // the frame and not from registration.
  world.Tweens().Scale(mover->gameObject(), 2.0f, 0.0f).OnComplete([&] { log.push_back("tween"); });

  world.Frame(World::kFixedStep);  // exactly one fixed step
  EXPECT_EQ(log, (std::vector<std::string>{"first run", "fixed step", "contact", "frame", "tween", "sequence",
                                           "delayed call", "destroyed"}));
  EXPECT_EQ(world.FindObject("mover"), nullptr);
}

TEST(FrameOrder, FixedStepsFollowTheAccumulatedTime) {
  struct Case {
    float dt;
    int frames;
    int fixedSteps;
  };
  // 60 fps: five fixed steps in six frames; 30 fps: five in three; a long stall is capped.
  for (const Case c : {Case{1 / 60.0f, 6, 5}, Case{1 / 30.0f, 3, 5}, Case{0.02f, 10, 10}, Case{2.0f, 1, 16}}) {
    std::vector<std::string> log;  // outlives the world, whose teardown still reports
    World world;
    auto& r = world.CreateObject("r").AddComponent<Recorder>();
    r.log = &log;
    for (int i = 0; i < c.frames; ++i) world.Frame(c.dt);
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed step"), c.fixedSteps) << "dt " << c.dt;
  }
}

}  // namespace
}  // namespace zv
