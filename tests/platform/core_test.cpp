/*
 * Tests the core of the platform: component life cycle, object tree and queries, transforms, timed
 * sequences, delayed calls, scenes, application pause and quit, events and input. Most tests build
 * a World, advance it with Frame and compare what small recording components wrote down with an
 * exact list, so order and repetition count as much as content. Much of what is checked is timing:
 * whether an effect comes at once, within the next frame or at the end of a frame. Probe writes to
 * the log behind gLog, which a test must set before it creates objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace zv {
namespace {

// Null means that nothing is recorded. A test that sets it must clear it before its log goes out
// of scope, since Probe hooks can still run while a world is being torn down.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Records every hook it gets, tagged with its object's name.
class Probe : public Component {
 public:
  std::string Tag() const { return gameObject().Name(); }

 protected:
  void OnCreate() override { Note(Tag() + ":create"); }
  void OnEnable() override { Note(Tag() + ":enable"); }
  void OnFirstRun() override { Note(Tag() + ":first"); }
  void OnDisable() override { Note(Tag() + ":disable"); }
  void OnDestroyed() override { Note(Tag() + ":destroyed"); }
  // One hook serves both directions: true is logged as pause, false as resume.
  void OnAppPause(bool p) override { Note(Tag() + (p ? ":pause" : ":resume")); }
  void OnAppQuit() override { Note(Tag() + ":quit"); }
};

// TearDown runs before the members are destroyed, so hooks called while the world goes away are
// not recorded. The world is declared after the log and therefore goes first.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
  World world;
};

TEST_F(CoreTest, LifeCycleOrderInsideABatchAndOnActivation) {
  GameObject* hidden = nullptr;
  {
    // Holds the hooks back until the end of this scope, so the third object can be switched off
    // before its probe would have been created.
    World::Batch batch(world);
    world.CreateObject("a").AddComponent<Probe>();
    world.CreateObject("b").AddComponent<Probe>();
    hidden = &world.CreateObject("c");
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    EXPECT_TRUE(log.empty()) << "nothing runs before the batch closes";
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
  log.clear();
  world.Frame();
  // All first runs come before the first resume: the frame finishes one phase for every object
  // before it starts the next.
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "b:first", "a:resume", "b:resume"}));
  log.clear();

  // An inactive object is brought to life when first activated; its first run comes before its
  // first frame work, within the next frame.
  hidden->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:create", "c:enable"}));
  log.clear();
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"c:first"}));
  log.clear();

  hidden->SetActive(false);
  hidden->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:disable", "c:enable"})) << "created and first run only once";
}

TEST_F(CoreTest, DisabledComponentGetsCreateButNotEnableOrFirstRun) {
  auto& obj = world.CreateObject("a");
  {
    World::Batch batch(world);
    // Without the batch the probe would be enabled as soon as it is added, and turning it off
    // would come too late.
    obj.AddComponent<Probe>().SetEnabled(false);
  }
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:create"}));
  log.clear();
  obj.Find<Probe>()->SetEnabled(true);
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:enable", "a:first"}));
}

// The component hears only about changes of the effective state. Switching mid off disables the
// leaf; switching root off as well changes nothing for it; mid back on is not enough while root is
// off; root back on enables it. Four calls therefore leave two log entries.
TEST_F(CoreTest, ActiveInHierarchyFollowsParents) {
  auto& root = world.CreateObject("root");
  auto& mid = world.CreateObject("mid", &root);
  auto& leaf = world.CreateObject("leaf", &mid);
  leaf.AddComponent<Probe>();
  // Drops the create and enable entries that came from adding the probe.
  log.clear();
  mid.SetActive(false);
  EXPECT_TRUE(leaf.ActiveSelf());
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  root.SetActive(false);
  mid.SetActive(true);
  EXPECT_FALSE(leaf.ActiveInHierarchy()) << "root is still off";
  root.SetActive(true);
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"leaf:disable", "leaf:enable"}));

  // Moving under an inactive parent deactivates.
  auto& off = world.CreateObject("off");
  off.SetActive(false);
  leaf.transform().SetParent(&off);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_EQ(log.back(), "leaf:disable");
}

TEST_F(CoreTest, DestructionHappensAtTheEndOfTheFrameAndEmptiesReferences) {
  auto& parent = world.CreateObject("p");
  auto& child = world.CreateObject("ch", &parent);
  child.AddComponent<Probe>();
  // These must turn empty once their targets are gone, where a plain pointer would dangle.
  Ref<GameObject> refParent(parent);
  Ref<Probe> refProbe(child.Find<Probe>());
  world.Frame();
  log.clear();

  class Killer : public Component {
   public:
    GameObject* victim = nullptr;
    bool sawAlive = false;

   protected:
    void OnFrame() override {
      if (!victim) return;
      world().Destroy(*victim);
      sawAlive = victim->ActiveInHierarchy();  // still there for the rest of the frame
      // Cleared so that later frames neither ask again nor use the pointer after the object is
      // gone.
      victim = nullptr;
    }
  };
  auto& k = world.CreateObject("k").AddComponent<Killer>();
  k.victim = &parent;
  world.Frame();
  EXPECT_TRUE(k.sawAlive);
  EXPECT_FALSE(refParent);
  EXPECT_FALSE(refProbe);
  EXPECT_EQ(log, (std::vector<std::string>{"ch:disable", "ch:destroyed"}));
  EXPECT_EQ(world.FindObject("ch"), nullptr);
  // Only the killer's own object is left: destroying the parent took the child with it.
  EXPECT_EQ(world.ObjectCount(), 1u);
}

// The tree is root with children a and c, and b under a. The search reaches b before c because it
// goes down through a first, and a search through ancestors begins with the object itself.
TEST_F(CoreTest, ObjectQueries) {
  auto& root = world.CreateObject("root");
  auto& a = world.CreateObject("a", &root);
  auto& b = world.CreateObject("b", &a);
  auto& c = world.CreateObject("c", &root);
  auto& pb = b.AddComponent<Probe>();
  auto& pc = c.AddComponent<Probe>();
  EXPECT_EQ(root.FindInDescendants<Probe>(), &pb) << "depth first, in child order";
  EXPECT_EQ(b.FindInAncestors<Probe>(), &pb);
  EXPECT_EQ(a.FindInAncestors<Probe>(), nullptr);
  EXPECT_EQ(root.FindAllInDescendants<Probe>(), (std::vector<Probe*>{&pb, &pc}));
  // Makes b inactive through its parent, so its probe drops out of searches unless inactive
  // objects are asked for with true.
  a.SetActive(false);
  EXPECT_EQ(root.FindInDescendants<Probe>(), &pc);
  EXPECT_EQ(root.FindInDescendants<Probe>(true), &pb);
  EXPECT_EQ(world.FindActive<Probe>(), (std::vector<Probe*>{&pc}));
  EXPECT_EQ(world.FindAll<Probe>().size(), 2u);
}

TEST(Transform, WorldPoseThroughParents) {
  World world;
  auto& parent = world.CreateObject("p");
  auto& child = world.CreateObject("c", &parent);
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale(Vec3(2.0f));
  child.transform().SetLocalPosition({0, 0, 1});
  // Parent's +Z points along world +X after a yaw of 90 degrees; scale 2 doubles the offset.
  const Vec3 p = child.transform().Position();
  // The local offset of 1 along Z doubles to 2 and turns to +X, and the parent's 10 is added: 12.
  EXPECT_NEAR(p.x, 12.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_NEAR(child.transform().EulerAngles().y, 90.0f, 1e-3f);

  // Sets a world position, so the local one has to be worked out back through the parent's turn,
  // scale and offset.
  child.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::length(child.transform().Position()), 0.0f, 1e-4f);
  // Re-parenting to the root keeps the world pose.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(glm::length(child.transform().Position()), 0.0f, 1e-4f);
  // The parent's scale of 2 moves into the child's own, so its size in the world stays the same.
  EXPECT_NEAR(child.transform().LocalScale().x, 2.0f, 1e-5f);
}

TEST(Transform, EulerAnglesRoundTripAndNormalise) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{0, -90, 0}, {0, 270, 0}},     {{0, 450, 0}, {0, 90, 0}}, {{30, 45, 60}, {30, 45, 60}},
      {{-10, 200, 5}, {350, 200, 5}}, {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
    // Compared as a difference between angles, because a result just under 360 is as good as 0.
    // The range from 0 up to but not including 360 is checked separately in the next loop.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(DeltaAngle(e[i], c.out[i]), 0.0f, 1e-3f) << c.in[i];
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e[i] >= 0.0f && e[i] < 360.0f);
  }
  // Yaw turns +Z towards +X.
  const Vec3 f = QuatFromEuler({0, 90, 0}) * kForward;
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  const Quat q = LookRotation({1, 0, 0});
  EXPECT_NEAR(EulerFromQuat(q).y, 90.0f, 1e-3f);
}

// ---- timed sequences

class Runner : public Component {
 public:
  std::vector<std::string> steps;
  // Lives as a local inside a sequence and sets the flag when that sequence's frame is destroyed,
  // whether it ran to its end or was cut off at a wait.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  bool ownFlag = false;
  // Points outside the component when a test reads it after the component is gone.
  bool* localsDestroyedAt = &ownFlag;
  bool LocalsDestroyed() const { return *localsDestroyedAt; }

  // The steps carry the frame count, so a test can tell in which frame each part ran and not only
  // in what order.
  Sequence Waits(double seconds) {
    Guard g{localsDestroyedAt};
    steps.push_back("start");
    co_await WaitSeconds(seconds);
    steps.push_back("after@" + std::to_string(world().FrameCount()));
    co_await NextFrame();
    steps.push_back("next@" + std::to_string(world().FrameCount()));
  }
  Sequence Child() {
    steps.push_back("child");
    co_await NextFrame();
    steps.push_back("child done");
  }
  Sequence Parent() {
    steps.push_back("parent");
    co_await Child();
    steps.push_back("parent done@" + std::to_string(world().FrameCount()));
  }
  // Switching off its own object must not cut the sequence off in the middle of a step: it runs on
  // to its next wait and ends there.
  Sequence SelfDeactivating() {
    co_await NextFrame();
    gameObject().SetActive(false);
    steps.push_back("still running until the next wait");
    co_await NextFrame();
    steps.push_back("never");
  }
};

// A wait ends in the first frame at or past its time: 0.25 s with frames of 0.1 s takes three
// frames, as two reach only 0.2 s.
TEST(Sequences, RunToFirstWaitInsideStartThenResumeAfterTheWait) {
  struct Case {
    float dt;
    double wait;
    int framesToResume;
  };
  // Zero waits a frame; 0.2 s is 12 frames at 60 fps and 10 at 50 fps although 0.02 is not exact.
  for (const Case c : {Case{1 / 60.0f, 0.0, 1}, Case{1 / 60.0f, 0.2, 12}, Case{0.02f, 0.2, 10}, Case{0.1f, 0.25, 3}}) {
    World world;
    world.SetFrameTime(c.dt);
    auto& r = world.CreateObject("r").AddComponent<Runner>();
    world.Frame();
    r.StartSequence(r.Waits(c.wait));
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start"}));
    const auto start = world.FrameCount();
    // One frame more than the wait, for the NextFrame step that follows it.
    for (int i = 0; i < c.framesToResume + 1; ++i) world.Frame();
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start", "after@" + std::to_string(start + c.framesToResume),
                                                 "next@" + std::to_string(start + c.framesToResume + 1)}))
        << "dt " << c.dt << " wait " << c.wait;
    EXPECT_TRUE(r.LocalsDestroyed()) << "a finished sequence releases its frame";
  }
}

TEST(Sequences, EndWhenTheObjectIsDeactivatedOrDestroyed) {
  World world;
  auto& parent = world.CreateObject("p");
  auto& a = world.CreateObject("a", &parent).AddComponent<Runner>();
  auto& b = world.CreateObject("b").AddComponent<Runner>();
  bool bDone = false;
  // The component of b is destroyed during this test, so its flag has to live outside it to be
  // read afterwards.
  b.localsDestroyedAt = &bDone;
  world.Frame();
  a.StartSequence(a.Waits(1.0));
  b.StartSequence(b.Waits(1.0));
  EXPECT_EQ(world.RunningSequenceCount(), 2u);
  parent.SetActive(false);  // deactivating an ancestor is enough
  EXPECT_TRUE(a.LocalsDestroyed());
  EXPECT_FALSE(bDone);
  world.Destroy(b.gameObject());
  world.Frame();
  EXPECT_TRUE(bDone);
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
  parent.SetActive(true);
  for (int i = 0; i < 100; ++i) world.Frame();
  EXPECT_EQ(a.steps, (std::vector<std::string>{"start"})) << "a deactivated sequence does not come back";

  // Disabling the component alone does not end it; starting on an inactive object does nothing.
  auto& c = world.CreateObject("c").AddComponent<Runner>();
  c.StartSequence(c.Waits(0.0));
  c.SetEnabled(false);
  world.Frame();
  // The zero wait ended in that frame although the component was disabled, so "start" and "after"
  // are both there.
  EXPECT_EQ(c.steps.size(), 2u);
  c.gameObject().SetActive(false);
  // The returned 0 stands for no sequence started.
  EXPECT_EQ(c.StartSequence(c.Waits(0.0)), 0u);
}

TEST(Sequences, NestedSequenceRunsAsAStepAndASequenceMayDeactivateItsOwnObject) {
  World world;
  auto& r = world.CreateObject("r").AddComponent<Runner>();
  world.Frame();
  r.StartSequence(r.Parent());
  // The child runs up to its own first wait within the same StartSequence call.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent", "child"}));
  world.Frame();
  // The parent goes on in the very frame in which the child finishes, with no extra frame between
  // them.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent", "child", "child done",
                                               "parent done@" + std::to_string(world.FrameCount())}));

  auto& s = world.CreateObject("s").AddComponent<Runner>();
  s.StartSequence(s.SelfDeactivating());
  world.Frame();
  // The first frame resumes the sequence, which switches its object off; the second would add
  // "never" if the sequence were still alive.
  world.Frame();
  EXPECT_EQ(s.steps, (std::vector<std::string>{"still running until the next wait"}));
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

// Both calls are due in the third frame and add to one counter. Destroying b in the second frame
// drops its call, so the count ends at 1 and not 2.
TEST(DelayedCalls, RunOnceWhenDueUnlessTheComponentIsDestroyed) {
  World world;
  world.SetFrameTime(0.1f);
  auto& a = world.CreateObject("a").AddComponent<Runner>();
  auto& b = world.CreateObject("b").AddComponent<Runner>();
  int calls = 0;
  a.CallLater(0.3, [&] { ++calls; });
  b.CallLater(0.3, [&] { ++calls; });
  world.Frame();
  world.Destroy(b.gameObject());
  world.Frame();
  EXPECT_EQ(calls, 0);
  world.Frame();  // t = 0.3
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 5; ++i) world.Frame();
  EXPECT_EQ(calls, 1);
}

// ---- scenes

class Survivor : public Component {
 public:
  // Stays at 1 if the component is carried over, and would rise if its creation hook ran again.
  int creates = 0;
  // Never finishes by itself, so if it is gone after a load, the load ended it.
  Sequence Forever() {
    for (;;) co_await NextFrame();
  }

 protected:
  void OnCreate() override { ++creates; }
};

// The first scene makes one ordinary object and one marked to be kept, each with a running
// sequence. After the second load only the kept one and its sequence remain beside the new scene's
// object.
TEST(Scenes, LoadReplacesTheSceneKeepsSurvivorsAndEndsOldSequences) {
  World world;
  Ref<Runner> oldRunner;
  Survivor* keeper = nullptr;
  int builds1 = 0;
  world.RegisterScene(0, "first", [&](World& w) {
    auto& r = w.CreateObject("runner").AddComponent<Runner>();
    oldRunner = Ref<Runner>(r);
    auto& k = w.CreateObject("keeper");
    k.KeepAcrossLoads();
    keeper = &k.AddComponent<Survivor>();
  });
  world.RegisterScene(1, "second", [&](World& w) {
    ++builds1;
    w.CreateObject("fresh");
  });
  world.LoadScene(0);
  world.Frame();
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  // Used only before the second load; after it the test looks at the Ref, which empties when the
  // runner is destroyed.
  Runner* r = oldRunner.get();
  ASSERT_NE(r, nullptr);
  r->StartSequence(r->Waits(5.0));
  keeper->StartSequence(keeper->Forever());
  Ref<Survivor> keeperRef(keeper);

  // Only a request: the old scene stays active, and the new one is built inside the next Frame.
  world.LoadScene(1);
  EXPECT_EQ(world.ActiveSceneIndex(), 0) << "the load waits for the next frame";
  world.Frame();
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_EQ(builds1, 1);
  EXPECT_FALSE(oldRunner);
  ASSERT_TRUE(keeperRef);
  EXPECT_EQ(keeperRef->creates, 1);
  EXPECT_EQ(world.RunningSequenceCount(), 1u) << "the survivor's sequence goes on";
  EXPECT_NE(world.FindObject("fresh"), nullptr);
  EXPECT_NE(world.FindObject("keeper"), nullptr);
  EXPECT_EQ(world.FindObject("runner"), nullptr);

  world.LoadScene(7);  // unknown: refused, nothing happens
  world.Frame();
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

// The second frame brings no further resume and the second Pause no further entry, so each change
// of state is reported once.
TEST(Application, ResumeOnceAfterStartThenPauseResumeQuit) {
  std::vector<std::string> log;
  gLog = &log;
  {
    World world;
    world.CreateObject("a").AddComponent<Probe>();
    // Drops create and enable, so the expected list begins with the first frame.
    log.clear();
    world.Frame();
    world.Frame();
    world.Pause();
    world.Pause();
    world.Resume();
    world.Quit();
  }
  // Cleared only after the world's scope has closed, so disable and destroyed are still recorded
  // when the world ends.
  gLog = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "a:resume", "a:pause", "a:resume", "a:quit", "a:disable",
                                           "a:destroyed"}));
}

// ---- events

struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void Hit() { out->push_back(name); }
  void Other() { out->push_back(name + "-other"); }
};

// A subscription is identified by object and method together. The list a, b, a, a-other first
// loses its third entry, so a is still called once, in its old place. Of the two later calls the
// first removes that entry and the second finds nothing.
TEST(Events, UnsubscribeRemovesTheMostRecentEqualPairOnly) {
  std::vector<std::string> out;
  Listener a{&out, "a"}, b{&out, "b"};
  Event<> e;
  e.Raise();  // empty: nothing
  e.Subscribe(&a, &Listener::Hit);
  e.Subscribe(&b, &Listener::Hit);
  e.Subscribe(&a, &Listener::Hit);
  e.Subscribe(&a, &Listener::Other);
  e.Unsubscribe(&a, &Listener::Hit);    // the third entry goes
  e.Unsubscribe(&b, &Listener::Other);  // not subscribed: nothing
  e.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "a-other"}));
  e.Unsubscribe(&a, &Listener::Hit);
  e.Unsubscribe(&a, &Listener::Hit);
  out.clear();
  e.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"b", "a-other"}));
}

TEST(Events, ChangesDuringARaiseTakeEffectNextTime) {
  Event<int> e;
  std::vector<int> seen;
  int key = 0;
  e.Subscribe(&seen, &key, [&](int v) {
    seen.push_back(v);
    // Subscribed under a key of its own, so the Unsubscribe below removes only the running
    // handler. The new one misses this raise and gets the next, which gives 102 for the value 2.
    e.Subscribe(&seen, &seen, [&](int w) { seen.push_back(100 + w); });
    e.Unsubscribe(&seen, &key);
  });
  e.Raise(1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 102}));
}

// ---- input

class Pressable : public Component {
 public:
  int presses = 0, releases = 0;

 protected:
  void OnPress() override { ++presses; }
  void OnRelease() override { ++releases; }
};

// The press is queued for a collider but arrives at another component of the same object. Queued
// input is delivered inside the next Frame, and a release counts only after a press that was
// accepted.
TEST(Input, PressNeedsAnEnabledColliderAndTheReleaseGoesToThePressedObject) {
  World world;
  auto& obj = world.CreateObject("car");
  auto& p = obj.AddComponent<Pressable>();
  auto& collider = obj.AddComponent<Runner>();  // any component stands in for a collider here
  world.Frame();
  world.QueuePress(collider);
  world.QueueRelease();
  world.Frame();
  EXPECT_EQ(p.presses, 1);
  EXPECT_EQ(p.releases, 1);
  // A disabled collider makes the press void, so no object is held as pressed and the release has
  // no receiver.
  collider.SetEnabled(false);
  world.QueuePress(collider);
  world.QueueRelease();
  world.Frame();
  EXPECT_EQ(p.presses, 1);
  EXPECT_EQ(p.releases, 1) << "no press, so the release goes nowhere";
}

}  // namespace
}  // namespace zv
