/*
 * Checks the tween engine by advancing time in exact steps and reading the animated object after
 * each one. Most tests create tweens through the world's engine, call Step, then look at
 * positions, completion callbacks and active counts; a few drive whole world frames to check the
 * order within a frame and object destruction. Start values are read at a tween's first step after
 * its delay, so several tests move the object between creating a tween and stepping it. Linear
 * easing is set where intermediate values are worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace zv {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Must stay first: tweens and obj are references into it, and members are initialised in
  // declaration order.
  World world;
  TweenEngine& tweens = world.Tweens();
  GameObject& obj = world.CreateObject("obj");
  std::vector<std::string> log;

  // Gives a completion callback that appends s to log, so a test can check both which tweens
  // completed and in what order.
  std::function<void()> Note(std::string s) {
    return [this, s] { log.push_back(s); };
  }
  float X() const { return obj.transform().Position().x; }
};

// ---- easing curves

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndHitKnownPoints) {
  struct Case {
    Ease e;
    float t, want;
  };
  // In and Out forms mirror each other, Out(t) = 1 - In(1 - t): InBack gives -0.0877 at 0.5 and
  // OutBack 1.0877. Back and Elastic curves leave the range 0 to 1 on purpose, so results must not
  // be clamped. The quarter points check that an InOut curve is scaled to half size and not just
  // symmetric about 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},          {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.5f, 0.5f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.5f, 0.5f},      {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.5f, 0.5f},        {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.9f, 0.988125f},  {Ease::InOutBounce, 0.5f, 0.5f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.e, c.t), c.want, 1e-5f) << "ease " << static_cast<int>(c.e) << " t " << c.t;

  // Walks the enum by number, so it relies on OutElastic being the last value. A curve added after
  // it needs a new upper bound here.
  for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << "ease " << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << "ease " << e;
  }
}

// ---- timing

TEST_F(TweenTest, CompletesOnTheStepThatReachesTheDuration) {
  struct Case {
    float dt;
    int steps;
  };
  // 0.2 s takes 12 steps at 60 per second and 10 at 50. Neither step length is exact in binary, so
  // the summed time may miss 0.2 slightly, yet completion must not slip to one step more.
  for (const Case c : {Case{1.0f / 60.0f, 12}, Case{1.0f / 50.0f, 10}}) {
    SCOPED_TRACE(c.steps);
    // Both cases use the same object, which the previous one left at its end position.
    obj.transform().SetPosition(Vec3(0.0f));
    int done = 0;
    tweens.Move(obj, Vec3(1.0f, 2.0f, 3.0f), 0.2f).OnComplete([&] { ++done; });
    tweens.Step(c.dt);
    // Default ease is OutQuad.
    EXPECT_NEAR(X(), Evaluate(Ease::OutQuad, c.dt / 0.2f), 1e-5f);
    // One step is already done, so this stops one short of the last: for 12 steps it runs 10,
    // making 11.
    for (int i = 1; i < c.steps - 1; ++i) tweens.Step(c.dt);
    EXPECT_EQ(done, 0);
    EXPECT_LT(X(), 1.0f);
    tweens.Step(c.dt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj.transform().Position(), Vec3(1.0f, 2.0f, 3.0f));  // exactly
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_FALSE(tweens.IsTweening(obj));
  }
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstStep) {
  tweens.Move(obj, Vec3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  obj.transform().SetPosition(Vec3(6.0f, 0.0f, 0.0f));  // after creation, before the first step
  tweens.Step(0.5f);
  // Halfway from 6 to 10. A start taken at creation would give 5.
  EXPECT_FLOAT_EQ(X(), 8.0f);
}

// A component starting a tween in its per-frame work sees it take its first step in that frame.
class StartsMove : public Component {
 public:
  bool started = false;

 protected:
  void OnFrame() override {
    // OnFrame runs again in the next frame; without the flag it would put the object back to 2 and
    // start another tween.
    if (started) return;
    started = true;
    transform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
    world().Tweens().Move(gameObject(), Vec3(4.0f, 0.0f, 0.0f), 0.1f).SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, TweenStartedInFrameWorkStepsInThatSameFrame) {
  obj.AddComponent<StartsMove>();
  world.Frame(0.05f);
  // Half of the 0.1 s is done after one frame, so 2 has moved halfway to 4. A tween that waited
  // for the next frame would still be at 2.
  EXPECT_NEAR(X(), 3.0f, 1e-5f);
  world.Frame(0.05f);
  EXPECT_EQ(X(), 4.0f);
  EXPECT_FALSE(tweens.IsTweening(obj));
}

TEST_F(TweenTest, CompletionsInOneStepRunInCreationOrder) {
  GameObject& b = world.CreateObject("b");
  GameObject& c = world.CreateObject("c");
  // Different durations that all end on the second step; the shortest is created in the middle.
  tweens.Move(obj, Vec3(1.0f), 0.2f).OnComplete(Note("a"));
  tweens.Scale(b, 2.0f, 0.15f).OnComplete(Note("b"));
  tweens.Move(obj, Vec3(3.0f), 0.5f).OnComplete(Note("late"));
  tweens.Rotate(c, Vec3(0.0f, 90.0f, 0.0f), 0.19f).OnComplete(Note("c"));
  tweens.Step(0.1f);
  EXPECT_TRUE(log.empty());
  tweens.Step(0.1f);
  // Ordered by remaining time these would finish as b, c, a. The second move on obj runs beside
  // the first and is the one still active.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, ZeroDurationTakesEffectAtTheNextStep) {
  tweens.Move(obj, Vec3(5.0f, 0.0f, 0.0f), 0.0f).OnComplete(Note("done"));
  // Even with no duration, creating the tween changes nothing by itself; a step is needed, though
  // one of zero length will do.
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  tweens.Step(0.0f);
  EXPECT_EQ(X(), 5.0f);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
  tweens.Step(0.1f);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsOffTheStartValueAndTheTimer) {
  tweens.Move(obj, Vec3(10.0f, 0.0f, 0.0f), 0.2f).SetEase(Ease::Linear).SetDelay(0.1f).OnComplete(Note("done"));
  tweens.Step(0.05f);
  EXPECT_EQ(X(), 0.0f);
  obj.transform().SetPosition(Vec3(6.0f, 0.0f, 0.0f));  // still waiting: this becomes the start
  // This step uses up the 0.1 s delay exactly, so the start is read as 6 with no progress yet. The
  // next 0.1 s is half the duration, giving 8.
  tweens.Step(0.05f);
  EXPECT_FLOAT_EQ(X(), 6.0f);
  tweens.Step(0.1f);
  EXPECT_NEAR(X(), 8.0f, 1e-5f);
  EXPECT_TRUE(log.empty());
  tweens.Step(0.1f);
  EXPECT_EQ(X(), 10.0f);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
}

// ---- kill

TEST_F(TweenTest, KillByIdAndByTargetStopWithoutCompleting) {
  GameObject& other = world.CreateObject("other");
  const TweenKey pulse = TweenKeyOf("pulse");
  tweens.Move(obj, Vec3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear).SetId(pulse).OnComplete(Note("move"));
  tweens.Scale(other, 3.0f, 1.0f).SetId(pulse).OnComplete(Note("scale"));
  // Animated through a getter and a setter instead of a transform. The object passed along still
  // counts as the target, which is how KillTarget finds this tween later.
  float count = 0.0f;
  tweens
      .ToFloat(
          obj, [&] { return count; }, [&](float v) { count = v; }, 100.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetId(TweenKeyOf(obj))
      .OnComplete(Note("count"));
  tweens.Scale(other, 5.0f, 1.0f).OnComplete(Note("other"));
  tweens.Step(0.5f);
  EXPECT_FLOAT_EQ(count, 50.0f);

  // Both tweens with this id go, though they have different targets. The second call finds none
  // left.
  EXPECT_EQ(tweens.Kill(pulse), 2);
  EXPECT_EQ(tweens.Kill(pulse), 0);
  EXPECT_EQ(tweens.Kill(0), 0);  // 0 names no tween, not "all without an id"
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  // Only the count tween is left on obj, since its move went with the id.
  EXPECT_EQ(tweens.KillTarget(obj), 1);
  EXPECT_FALSE(tweens.IsTweening(obj));
  EXPECT_TRUE(tweens.IsTweening(other));

  tweens.Step(1.0f);
  // Half of the way to 10 was done when the kill came.
  EXPECT_FLOAT_EQ(X(), 5.0f);  // left where it was, not sent to the end
  EXPECT_FLOAT_EQ(count, 50.0f);
  EXPECT_EQ(log, std::vector<std::string>{"other"});
  EXPECT_EQ(other.transform().LocalScale(), Vec3(5.0f));
}

TEST_F(TweenTest, CallbackStartingATweenWaitsForTheNextStep) {
  tweens.Move(obj, Vec3(1.0f, 0.0f, 0.0f), 0.1f).OnComplete([&] {
    tweens.Move(obj, Vec3(3.0f, 0.0f, 0.0f), 0.2f).SetEase(Ease::Linear).OnComplete(Note("second"));
  });
  // The tween created by the callback must not be advanced by the step that is still running. It
  // starts from 1, so the next 0.1 s of its 0.2 s brings it to 2.
  tweens.Step(0.1f);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  EXPECT_TRUE(tweens.IsTweening(obj));
  tweens.Step(0.1f);
  EXPECT_NEAR(X(), 2.0f, 1e-5f);
  tweens.Step(0.1f);
  EXPECT_EQ(X(), 3.0f);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
}

TEST_F(TweenTest, CallbackMayKillItselfAndOthers) {
  GameObject& b = world.CreateObject("b");
  GameObject& c = world.CreateObject("c");
  const TweenKey group = TweenKeyOf("group");
  // Created first, so its callback runs before the tweens on b and c are reached in the same step.
  // The kills therefore change the engine's tweens while it is still going through them.
  tweens.Move(obj, Vec3(1.0f), 0.1f).SetId(group).OnComplete([&] {
    log.push_back("a");
    // The completing tween itself is already over; the others in the group are not.
    EXPECT_EQ(tweens.Kill(group), 1);
    EXPECT_EQ(tweens.KillTarget(b), 1);
    // The only tween on obj is the one completing now, and it no longer counts.
    EXPECT_EQ(tweens.KillTarget(obj), 0);
  });
  tweens.Scale(b, 2.0f, 0.1f).OnComplete(Note("b"));  // would finish in this step
  // Killed before its first step, so c stays at the origin.
  tweens.Move(c, Vec3(4.0f), 1.0f).SetId(group).OnComplete(Note("c"));
  tweens.Step(0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(b.transform().LocalScale(), Vec3(1.0f));  // killed before its step
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  tweens.Step(1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(c.transform().Position(), Vec3(0.0f));
}

// ---- loops

TEST_F(TweenTest, EndlessYoyoSwingsBackAndForthAndNeverCompletes) {
  GameObject& other = world.CreateObject("other");
  tweens.Move(obj, Vec3(1.0f, 0.0f, 0.0f), 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopKind::Yoyo)
      .OnComplete(Note("endless"));
  tweens.Scale(other, 2.0f, 100.0f);
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  // Endless tweens are left out of this count, so code waiting for it to reach zero isn't held up
  // forever.
  EXPECT_EQ(tweens.FiniteActiveCount(), 1u);

  const float want[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
  for (float w : want) {
    tweens.Step(0.25f);
    EXPECT_NEAR(X(), w, 1e-5f);
  }
  for (int i = 0; i < 1000; ++i) tweens.Step(0.25f);
  // 1010 steps of 0.25 s make 252.5 s. One swing there and back takes 2 s, which leaves 0.5 s,
  // halfway out again. The looser tolerance allows for rounding over so many steps.
  EXPECT_NEAR(X(), 0.5f, 1e-4f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tweens.IsTweening(obj));
  EXPECT_EQ(tweens.FiniteActiveCount(), 0u);  // the scale has finished meanwhile
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, FiniteLoopsCompleteAfterTheLastLoopOnly) {
  struct Case {
    int loops;
    LoopKind kind;
    float endX;
  };
  // Yoyo turns round on every second loop, so an even count ends at the start value and an odd
  // count at the target. Restart ends at the target either way.
  const Case cases[] = {{2, LoopKind::Restart, 1.0f}, {2, LoopKind::Yoyo, 0.0f}, {3, LoopKind::Yoyo, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    obj.transform().SetPosition(Vec3(0.0f));
    int done = 0;
    tweens.Move(obj, Vec3(1.0f, 0.0f, 0.0f), 0.2f).SetEase(Ease::Linear).SetLoops(c.loops, c.kind).OnComplete([&] {
      ++done;
    });
    const int steps = c.loops * 12;  // 0.2 s at 60 fps per loop
    for (int i = 0; i < steps - 1; ++i) tweens.Step(1.0f / 60.0f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(tweens.IsTweening(obj));
    tweens.Step(1.0f / 60.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(X(), c.endX);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

// ---- rotation

TEST_F(TweenTest, RotateTurnsTheShortWay) {
  obj.transform().SetEulerAngles(Vec3(0.0f, 350.0f, 0.0f));
  tweens.Rotate(obj, Vec3(0.0f, 10.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  // From 350 to 10 the short way is 20 degrees up through 360, 5 per quarter. The long way would
  // be at 265 after the first step.
  const float want[] = {355.0f, 0.0f, 5.0f};
  for (float w : want) {
    tweens.Step(0.25f);
    // Compared as an angle difference, because 0 and 360 are the same heading but far apart as
    // numbers.
    EXPECT_NEAR(DeltaAngle(obj.transform().EulerAngles().y, w), 0.0f, 1e-3f);
  }
  tweens.Step(0.25f);
  EXPECT_NEAR(obj.transform().EulerAngles().y, 10.0f, 1e-4f);
  EXPECT_FALSE(tweens.IsTweening(obj));
}

TEST_F(TweenTest, LookAtAimsFromWhereTheObjectIsAtTheFirstStep) {
  GameObject& child = world.CreateObject("child", &obj);
  obj.transform().SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));  // world rotation, not local
  tweens.LookAt(child, Vec3(5.0f, 0.0f, 0.0f), 0.3f);
  // At creation the point lies towards +X. With the object now at 10 it lies towards -X, so a
  // direction worked out too early would end up facing the wrong way.
  obj.transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));  // the point is now behind, on -X
  for (int i = 0; i < 3; ++i) tweens.Step(0.1f);
  const Vec3 f = child.transform().Forward();
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

// ---- shake

struct ShakeRun {
  std::vector<Vec3> offsets;  // from the rest scale, one per 60 fps step
  bool stillTweening;
};

// Each run has its own World, so the seed alone decides the sequence and nothing is carried over
// from an earlier run.
ShakeRun RunShake(std::uint32_t seed, Vec3 strength) {
  World w;
  GameObject& o = w.CreateObject("o");
  w.Tweens().SetSeed(seed);
  // 0.5 s at 10 shakes a second: five shakes, one every 1/12 s (every fifth step).
  w.Tweens().ShakeScale(o, 0.5f, strength, 10, 90.0f, true);
  o.transform().SetLocalScale(Vec3(2.0f));  // the rest scale is read at the first step
  ShakeRun run;
  // 30 steps of 1/60 s cover the whole 0.5 s, so the last offset is the one after the shake has
  // ended.
  for (int i = 0; i < 30; ++i) {
    w.Tweens().Step(1.0f / 60.0f);
    run.offsets.push_back(o.transform().LocalScale() - Vec3(2.0f));
  }
  run.stillTweening = w.Tweens().IsTweening(o);
  return run;
}

TEST(TweenShakeTest, ShakesFadeAlternateSidesAndEndOnTheRestScale) {
  const ShakeRun run = RunShake(7, Vec3(0.5f));
  EXPECT_FALSE(run.stillTweening);
  EXPECT_EQ(run.offsets.back(), Vec3(0.0f));  // exactly back on the rest scale
  for (int k = 1; k <= 5; ++k) {
    // Shake k peaks on step 5k, which is index 5k - 1, so k = 1 is index 4. The strength 0.5 is
    // the length of the whole offset here: it falls from 0.417 at the first shake to 0.083 at the
    // fifth, and the last sixth of the time leads back to rest.
    const Vec3 p = run.offsets[static_cast<std::size_t>(5 * k - 1)];
    // Full strength faded linearly towards the end.
    EXPECT_NEAR(glm::length(p), 0.5f * (1.0f - k / 6.0f), 1e-4f) << "shake " << k;
    if (k > 1) {
      // Randomness 90: each shake lands at least a right angle away from the previous one.
      EXPECT_LE(glm::dot(p, run.offsets[static_cast<std::size_t>(5 * k - 6)]), 1e-6f) << "shake " << k;
    }
  }
}

TEST(TweenShakeTest, StaysWithinStrengthPerAxisAndRepeatsForASeed) {
  const ShakeRun a = RunShake(7, Vec3(0.5f, 0.25f, 0.0f));
  // Without this, a shake that did nothing would satisfy all the limits in the loop.
  bool moved = false;
  for (const Vec3& d : a.offsets) {
    EXPECT_LE(std::abs(d.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(d.y), 0.25f + 1e-5f);
    // An axis with zero strength must stay exactly still, not just nearly.
    EXPECT_EQ(d.z, 0.0f);
    moved |= std::abs(d.x) > 1e-3f;
  }
  EXPECT_TRUE(moved);
  // Exact equality: the same seed must repeat every offset bit for bit, while another seed must
  // give a different run.
  EXPECT_EQ(RunShake(7, Vec3(0.5f, 0.25f, 0.0f)).offsets, a.offsets);
  EXPECT_NE(RunShake(8, Vec3(0.5f, 0.25f, 0.0f)).offsets, a.offsets);
}

// ---- lifetime

TEST_F(TweenTest, TweenOfADestroyedObjectIsDroppedSilently) {
  // Counts calls of the setter below, the only sign that the endless tween is still running.
  int set = 0;
  tweens.Move(obj, Vec3(1.0f), 0.5f).OnComplete(Note("move"));
  tweens
      .To(
          obj, [&] { return Vec3(0.0f); }, [&](Vec3) { ++set; }, Vec3(1.0f), 0.5f)
      .SetLoops(-1)
      .OnComplete(Note("to"));
  world.Frame(0.1f);
  EXPECT_EQ(set, 1);
  world.Destroy(obj);
  world.Frame(0.1f);  // removed at the end of this frame
  // Taken after the frame that removes the object, because the setter may still run during that
  // frame.
  const int setsBefore = set;
  world.Frame(0.5f);
  world.Frame(0.5f);
  EXPECT_EQ(set, setsBefore);
  EXPECT_TRUE(log.empty());
  // The endless tween could not have finished by itself, so zero means it was dropped along with
  // its object.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace zv
