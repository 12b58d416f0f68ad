#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SmallFunction.h"
#include "platform/core/World.h"

namespace zv {

class World;

// Easing curves over t in [0, 1] (t outside is clamped). Every curve starts at 0 and ends at 1;
// the back curves overshoot by 1.70158, the elastic ones ring around the end (or start) value.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
};
float Evaluate(Ease e, float t);

enum class LoopKind {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // every other loop runs backwards
};

// Names a group of tweens so they can be killed together. 0 means "no id".
using TweenKey = std::uint64_t;
// Object keys are their serials; name keys carry the top bit so the two never meet.
inline TweenKey TweenKeyOf(const GameObject& obj) { return obj.Serial(); }
constexpr TweenKey TweenKeyOf(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h | (1ull << 63);
}

// One running tween. The engine owns it; the reference it hands out is for set-up right after
// creation (the storage is recycled once the tween ends).
class Tween {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  // count loops of the full duration each; -1 (any negative) loops forever. 0 counts as 1.
  Tween& SetLoops(int count, LoopKind kind = LoopKind::Restart) {
    loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
    loopKind_ = kind;
    return *this;
  }
  Tween& SetId(TweenKey id) {
    id_ = id;
    return *this;
  }
  // Runs inside the engine step in which the last loop ends; never for killed or endless tweens.
  Tween& OnComplete(SmallFunction<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  // Waits this long before the first step; the start value is read when the wait is over.
  Tween& SetDelay(float seconds) {
    delay_ = seconds > 0.0f ? seconds : 0.0f;
    return *this;
  }

  bool IsEndless() const { return loops_ < 0; }
  TweenKey Id() const { return id_; }
  GameObject* Target() const { return target_.get(); }

 private:
  friend class TweenEngine;
  enum class Kind { Move, Rotate, LookAt, Scale, ShakeScale, Vec3Value, FloatValue };
  Tween() = default;
  void Reset(GameObject& target, Kind kind, float duration);
  void ReleaseCallbacks();

  Kind kind_ = Kind::Move;
  Ref<GameObject> target_;
  TweenKey id_ = 0;
  Ease ease_ = Ease::OutQuad;
  int loops_ = 1;
  LoopKind loopKind_ = LoopKind::Restart;
  double duration_ = 0.0;
  double delay_ = 0.0;
  double loopElapsed_ = 0.0;  // time into the current loop
  std::int64_t loopsDone_ = 0;
  bool started_ = false;
  bool dead_ = false;  // finished, killed or dropped; removed at the end of the step

  Vec3 from_{0.0f};
  Vec3 to_{0.0f};
  Quat fromRot_{1.0f, 0.0f, 0.0f, 0.0f};
  Quat toRot_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 lookPoint_{0.0f};
  float fromFloat_ = 0.0f;
  float toFloat_ = 0.0f;
  std::vector<Vec3> shakePoints_;  // offsets from the base scale, drawn at creation

  std::function<Vec3()> getVec_;
  std::function<void(Vec3)> setVec_;
  std::function<float()> getFloat_;
  std::function<void(float)> setFloat_;
  SmallFunction<void()> onComplete_;
};

// Runs every tween of a world (World::Tweens): Step once per frame, after the per-frame work of
// the components; completion callbacks run inside it. A tween created at any time (also inside a
// callback) takes its first step at the next Step and reads its start value there.
class TweenEngine final : public WorldSystem {
 public:
  explicit TweenEngine(World& world);
  ~TweenEngine() override;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // World position.
  Tween& Move(GameObject& target, Vec3 worldPosition, float duration);
  // World rotation, turning the shortest way.
  Tween& Rotate(GameObject& target, Vec3 eulerDegrees, float duration);
  // Turns +Z towards a world point (world up); the end rotation is worked out at the first step.
  Tween& LookAt(GameObject& target, Vec3 worldPoint, float duration);
  // Local scale.
  Tween& Scale(GameObject& target, float uniform, float duration);
  Tween& Scale(GameObject& target, Vec3 scale, float duration);
  // Wobbles the local scale around the one it had at the first step and ends exactly on it.
  // vibrato: shakes per second (at least one in all). strength: largest offset per axis.
  // randomness (0..180 degrees): how far each new shake direction may stray from pointing straight
  // back across the rest scale; 0 shakes along one line. fadeOut: amplitude falls to zero.
  // The shake runs at even speed; the ease is not used.
  Tween& ShakeScale(GameObject& target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut);
  // Any other value, through a getter and a setter. The tween belongs to `target`: it is killed
  // with KillTarget and dropped when that object is destroyed.
  Tween& To(GameObject& target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
  Tween& ToFloat(GameObject& target, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration);

  // Stop without applying the end value or running completions; return how many were live.
  int Kill(TweenKey id);
  int KillTarget(const GameObject& target);
  bool IsTweening(const GameObject& target) const;
  std::size_t ActiveCount() const;
  // Live tweens that end by themselves (endless loops left out).
  std::size_t FiniteActiveCount() const;
  std::size_t FiniteActiveCountOn(bool (*pick)(const GameObject& target)) const;

  // Shakes draw from this generator, so equal seeds shake equally.
  void SetSeed(std::uint32_t seed);

  void Step(float dt);
  void FrameStep(float dt) override { Step(dt); }

 private:
  Tween& Create(GameObject& target, Tween::Kind kind, float duration);
  // Returns true when the tween has just run its last loop.
  bool Advance(Tween& t, double dt);
  void Begin(Tween& t);
  void Apply(Tween& t, float eased, float linear);
  void ApplyExact(Tween& t, bool atEnd);
  void Compact();
  float NextUnit();  // [0, 1)
  Vec3 RandomDirection();

  [[maybe_unused]] World& world_;
  std::vector<std::unique_ptr<Tween>> active_;  // creation order
  std::vector<std::unique_ptr<Tween>> free_;    // recycled storage
  std::size_t allocated_ = 0;
  std::uint64_t rng_ = 0;
  bool stepping_ = false;
  bool compacting_ = false;
};

}  // namespace zv
