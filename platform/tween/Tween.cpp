/*
 * Computes easing curves and runs tweens that change an object's transform, or a value behind a
 * getter and setter, over time. The factory methods get a Tween from Create, which takes one from
 * free_ or allocates it and appends it to active_. Step passes each live tween to Advance, which
 * waits out the delay, reads the start value once through Begin, and then writes through Apply, or
 * through ApplyExact when the last loop ends. Finished and killed tweens are only marked dead_;
 * Compact later moves them back to free_, so a tween's storage stays valid during a step.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Float frame times never add up to a duration exactly; this much short of it counts as there.
constexpr double kSlack = 1e-6;

// Four parabolas that meet at height 1, where t is 1/d, 2/d and 2.5/d. The low points between them
// rise from 0.75 to 0.9375 to 0.984375, so each bounce is a quarter as deep as the one before.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

}  // namespace

float Evaluate(Ease e, float tIn) {
  // Only the input is clamped. The back and elastic curves can return values outside 0 to 1, so
  // users of the result must accept an overshoot.
  const double t = std::clamp(static_cast<double>(tIn), 0.0, 1.0);
  constexpr double c1 = 1.70158;
  constexpr double c2 = c1 * 1.525;
  // c3 is c1 + 1 so that InBack ends at c3 - c1 = 1. The c2 + 1 in InOutBack does the same job and
  // makes its halves meet at 0.5.
  constexpr double c3 = c1 + 1.0;
  constexpr double c4 = 2.0 * kPi / 3.0;
  double v = t;
  switch (e) {
    case Ease::Linear:
      v = t;
      break;
    case Ease::InSine:
      v = 1.0 - std::cos(t * kPi / 2.0);
      break;
    case Ease::OutSine:
      v = std::sin(t * kPi / 2.0);
      break;
    case Ease::InOutSine:
      v = -(std::cos(kPi * t) - 1.0) / 2.0;
      break;
    case Ease::InQuad:
      v = t * t;
      break;
    case Ease::OutQuad:
      v = 1.0 - (1.0 - t) * (1.0 - t);
      break;
    case Ease::InOutQuad:
      // Both halves give 0.5 in the middle. At t = 0.25 the result is 0.125, and at 0.75 it is 1 -
      // 0.25 / 2 = 0.875.
      v = t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
      break;
    case Ease::InCubic:
      v = t * t * t;
      break;
    case Ease::OutCubic:
      v = 1.0 - std::pow(1.0 - t, 3.0);
      break;
    case Ease::InOutCubic:
      v = t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
      break;
    case Ease::InBack:
      v = c3 * t * t * t - c1 * t * t;
      break;
    case Ease::OutBack:
      v = 1.0 + c3 * std::pow(t - 1.0, 3.0) + c1 * std::pow(t - 1.0, 2.0);
      break;
    case Ease::InOutBack:
      v = t < 0.5 ? (std::pow(2.0 * t, 2.0) * ((c2 + 1.0) * 2.0 * t - c2)) / 2.0
                  : (std::pow(2.0 * t - 2.0, 2.0) * ((c2 + 1.0) * (t * 2.0 - 2.0) + c2) + 2.0) / 2.0;
      break;
    case Ease::InBounce:
      // The bounce out, turned around in both time and value.
      v = 1.0 - OutBounce(1.0 - t);
      break;
    case Ease::OutBounce:
      v = OutBounce(t);
      break;
    case Ease::InOutBounce:
      // Each half runs a whole bounce at double speed and half height. At t = 0.25, OutBounce(0.5)
      // is 0.765625, so the result is 0.1171875.
      v = t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
      break;
    case Ease::InElastic:
      // The ends are returned as they are because the formula does not hit them: at 0 it gives
      // about -0.0005 here, and OutElastic would give about 1.0005 at 1.
      v = (t == 0.0 || t == 1.0) ? t : -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
      break;
    case Ease::OutElastic:
      v = (t == 0.0 || t == 1.0) ? t : std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * c4) + 1.0;
      break;
  }
  return static_cast<float>(v);
}

// ---- Tween

void Tween::Reset(GameObject& target, Kind kind, float duration) {
  // A recycled tween still carries its last user's settings, so they are put back to defaults
  // here. The callbacks are not: ReleaseCallbacks has cleared them before the tween reached free_.
  kind_ = kind;
  target_ = Ref<GameObject>(target);
  id_ = 0;
  ease_ = Ease::OutQuad;
  loops_ = 1;
  loopKind_ = LoopKind::Restart;
  // A zero, negative or NaN duration becomes 0, which Advance treats as an immediate jump.
  duration_ = duration > 0.0f ? duration : 0.0;
  delay_ = 0.0;
  loopElapsed_ = 0.0;
  loopsDone_ = 0;
  started_ = false;
  dead_ = false;
  from_ = to_ = lookPoint_ = Vec3(0.0f);
  fromRot_ = toRot_ = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  fromFloat_ = toFloat_ = 0.0f;
  shakePoints_.clear();
}

void Tween::ReleaseCallbacks() {
  // Captured state goes now, not when the storage happens to be reused.
  target_.Reset();
  getVec_ = nullptr;
  setVec_ = nullptr;
  getFloat_ = nullptr;
  setFloat_ = nullptr;
  onComplete_ = nullptr;
}

// ---- TweenEngine

TweenEngine& World::Tweens() { return System<TweenEngine>(); }

TweenEngine::TweenEngine(World& world) : world_(world) {
  // The fixed seed makes every new engine draw the same shakes until SetSeed is called.
  SetSeed(0x5eed);
  // Storage for the tweens of a level in play, made up front so that starting one does not allocate.
  constexpr std::size_t kReserved = 128;
  active_.reserve(kReserved);
  free_.reserve(kReserved);
  for (std::size_t i = 0; i < kReserved; ++i) {
    free_.emplace_back(new Tween());
    free_.back()->shakePoints_.reserve(16);
  }
  // Counts every Tween made, active or free. Create uses it to keep room in free_ for all of them
  // at once.
  allocated_ = kReserved;
}

TweenEngine::~TweenEngine() = default;

void TweenEngine::SetSeed(std::uint32_t seed) { rng_ = seed; }

float TweenEngine::NextUnit() {
  // splitmix64: small, fast and the same on every platform.
  rng_ += 0x9e3779b97f4a7c15ull;
  std::uint64_t z = rng_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly. Scaled by 2^-24, the largest result is 16777215 /
  // 16777216, so 1 is not reached.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

Vec3 TweenEngine::RandomDirection() {
  // An even height along z and an even angle around it give directions spread evenly over the
  // sphere. The two draws are separate statements, so their order is fixed and equal seeds give
  // equal directions.
  const float z = NextUnit() * 2.0f - 1.0f;
  const float a = NextUnit() * static_cast<float>(2.0 * kPi);
  // Rounding could push 1 - z * z just below zero, and the square root would then be NaN.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(a), r * std::sin(a), z);
}

Tween& TweenEngine::Create(GameObject& target, Tween::Kind kind, float duration) {
  std::unique_ptr<Tween> t;
  if (!free_.empty()) {
    t = std::move(free_.back());
    free_.pop_back();
  } else {
    t.reset(new Tween());
    ++allocated_;
    // Compact moves dead tweens here during Step; it must never have to grow then.
    free_.reserve(allocated_);
  }
  t->Reset(target, kind, duration);
  active_.push_back(std::move(t));
  // The reference is to the heap object, not to the vector slot, so it stays valid when active_
  // grows or is compacted.
  return *active_.back();
}

Tween& TweenEngine::Move(GameObject& target, Vec3 worldPosition, float duration) {
  Tween& t = Create(target, Tween::Kind::Move, duration);
  // Only the end value is stored. The start is read in Begin, so an object moved during the delay
  // starts from its new place.
  t.to_ = worldPosition;
  return t;
}

Tween& TweenEngine::Rotate(GameObject& target, Vec3 eulerDegrees, float duration) {
  Tween& t = Create(target, Tween::Kind::Rotate, duration);
  t.toRot_ = QuatFromEuler(eulerDegrees);
  return t;
}

Tween& TweenEngine::LookAt(GameObject& target, Vec3 worldPoint, float duration) {
  Tween& t = Create(target, Tween::Kind::LookAt, duration);
  t.lookPoint_ = worldPoint;
  return t;
}

Tween& TweenEngine::Scale(GameObject& target, float uniform, float duration) {
  return Scale(target, Vec3(uniform), duration);
}

Tween& TweenEngine::Scale(GameObject& target, Vec3 scale, float duration) {
  Tween& t = Create(target, Tween::Kind::Scale, duration);
  t.to_ = scale;
  return t;
}

Tween& TweenEngine::ShakeScale(GameObject& target, float duration, Vec3 strength, int vibrato, float randomness,
                               bool fadeOut) {
  Tween& t = Create(target, Tween::Kind::ShakeScale, duration);
  // A vibrato of 10 over 0.5 seconds gives 5 shakes. A negative vibrato counts as 0, which still
  // leaves one.
  const int shakes =
      std::max(1, static_cast<int>(std::lround(static_cast<double>(std::max(vibrato, 0)) * t.duration_)));
  const float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
  t.shakePoints_.reserve(static_cast<std::size_t>(shakes));
  // Each shake heads back across the rest scale, turned aside by up to `randomness`.
  Vec3 dir = RandomDirection();
  for (int k = 1; k <= shakes; ++k) {
    if (k > 1) {
      const Vec3 back = -dir;
      Vec3 side(0.0f);
      for (int tries = 0; tries < 8 && glm::dot(side, side) < 1e-6f; ++tries) {
        const Vec3 r = RandomDirection();
        // Takes away the part of r that lies along back, leaving a vector at right angles to it.
        // This needs back to have length 1, which dir has. If r is almost parallel to back nearly
        // nothing is left, so another is drawn, up to eight times.
        side = r - back * glm::dot(r, back);
      }
      // If all the draws failed, a cross product with a fixed axis gives a perpendicular without
      // more random numbers.
      if (glm::dot(side, side) < 1e-6f) side = glm::cross(back, std::abs(back.x) < 0.9f ? kRight : kUp);
      side = glm::normalize(side);
      const float turn = NextUnit() * maxTurn;
      // With a turn of 0 this is exactly back, so the shakes swing to and fro on one line.
      dir = glm::normalize(back * std::cos(turn) + side * std::sin(turn));
    }
    // With 4 shakes the factors are 0.8, 0.6, 0.4 and 0.2. The zero is left to the closing segment
    // that Apply draws back to the rest scale.
    const float amp = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(shakes + 1) : 1.0f;
    t.shakePoints_.push_back(dir * strength * amp);
  }
  return t;
}

Tween& TweenEngine::To(GameObject& target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                       float duration) {
  Tween& t = Create(target, Tween::Kind::Vec3Value, duration);
  t.getVec_ = std::move(get);
  t.setVec_ = std::move(set);
  t.to_ = to;
  return t;
}

Tween& TweenEngine::ToFloat(GameObject& target, std::function<float()> get, std::function<void(float)> set, float to,
                            float duration) {
  Tween& t = Create(target, Tween::Kind::FloatValue, duration);
  t.getFloat_ = std::move(get);
  t.setFloat_ = std::move(set);
  t.toFloat_ = to;
  return t;
}

int TweenEngine::Kill(TweenKey id) {
  // Tweens without an id carry 0, so letting 0 through would kill all of them.
  if (id == 0) return 0;
  int n = 0;
  for (auto& t : active_)
    if (!t->dead_ && t->id_ == id) {
      t->dead_ = true;
      ++n;
    }
  // Step walks active_ by index, so during a step the dead tweens stay in place until its own
  // Compact.
  if (!stepping_) Compact();
  return n;
}

int TweenEngine::KillTarget(const GameObject& target) {
  int n = 0;
  for (auto& t : active_)
    if (!t->dead_ && t->target_.get() == &target) {
      t->dead_ = true;
      ++n;
    }
  if (!stepping_) Compact();
  return n;
}

bool TweenEngine::IsTweening(const GameObject& target) const {
  // Tweens still waiting out their delay and endless ones count too. Dead ones are passed over
  // because they can stay in active_ until the step ends.
  for (const auto& t : active_)
    if (!t->dead_ && t->target_.get() == &target) return true;
  return false;
}

std::size_t TweenEngine::ActiveCount() const {
  std::size_t n = 0;
  // A tween whose object is gone is marked dead only in the next Step, so the target is tested
  // here as well.
  for (const auto& t : active_)
    if (!t->dead_ && t->target_) ++n;
  return n;
}

std::size_t TweenEngine::FiniteActiveCount() const {
  std::size_t n = 0;
  for (const auto& t : active_)
    if (!t->dead_ && t->target_ && !t->IsEndless()) ++n;
  return n;
}

// Only the live tweens are visited, not the scene: a question cheap enough for every frame.
std::size_t TweenEngine::FiniteActiveCountOn(bool (*pick)(const GameObject& target)) const {
  // Counts tweens, not objects: an object with two matching tweens adds 2.
  std::size_t n = 0;
  for (const auto& t : active_)
    if (!t->dead_ && !t->IsEndless())
      if (const GameObject* o = t->target_.get(); o && pick(*o)) ++n;
  return n;
}

void TweenEngine::Step(float dt) {
  if (stepping_) return;  // a callback stepping the engine again would double-step everyone
  stepping_ = true;
  const double step = dt > 0.0f ? dt : 0.0;
  // Tweens created from here on (in callbacks or setters) wait for the next Step.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = *active_[i];  // stable: storage is never freed during a step
    // A callback or setter of an earlier tween may have killed this one in the same step.
    if (t.dead_) continue;
    if (!t.target_) {
      t.dead_ = true;
      continue;
    }
    const bool finished = Advance(t, step);
    if (t.dead_) continue;  // a setter killed it
    if (finished) {
      // Marked before the callback runs, so that the callback sees this tween as over when it asks
      // IsTweening or kills by target.
      t.dead_ = true;
      if (t.onComplete_) t.onComplete_();
    }
  }
  Compact();
  stepping_ = false;
}

bool TweenEngine::Advance(Tween& t, double dt) {
  if (t.delay_ > 0.0) {
    t.delay_ -= dt;
    if (t.delay_ > kSlack) return false;
    // Time beyond the delay goes into the tween: with 0.1 seconds left and a step of 0.25, it
    // starts 0.15 seconds in.
    dt = std::max(0.0, -t.delay_);
    t.delay_ = 0.0;
  }
  if (!t.started_) {
    t.started_ = true;
    Begin(t);
    // Begin may call the user's getter, which can kill this tween.
    if (t.dead_) return false;
  }
  const bool yoyo = t.loopKind_ == LoopKind::Yoyo;
  // Handled apart because the code below divides by the duration. An endless tween writes its end
  // value on every step; a finite one writes once and finishes.
  if (t.duration_ <= 0.0) {
    if (t.IsEndless()) {
      ApplyExact(t, true);
      return false;
    }
    ApplyExact(t, !(yoyo && (t.loops_ - 1) % 2 == 1));
    return true;
  }
  t.loopElapsed_ += dt;
  if (t.loopElapsed_ + kSlack >= t.duration_) {
    // One long step can cover several loops. With a duration of 0.5 and 1.2 seconds elapsed, whole
    // is 2 and 0.2 seconds carry over.
    const double whole = std::floor((t.loopElapsed_ + kSlack) / t.duration_);
    if (!t.IsEndless() && static_cast<double>(t.loopsDone_) + whole >= t.loops_) {
      // A yoyo with an even number of loops ends back where it started.
      ApplyExact(t, !(yoyo && (t.loops_ - 1) % 2 == 1));
      return true;
    }
    t.loopsDone_ += static_cast<std::int64_t>(whole);
    // When the slack completed the loop slightly early, the remainder is a tiny negative number;
    // it is raised to 0.
    t.loopElapsed_ = std::max(0.0, t.loopElapsed_ - whole * t.duration_);
  }
  float u = static_cast<float>(std::min(t.loopElapsed_ / t.duration_, 1.0));
  if (yoyo && t.loopsDone_ % 2 == 1) u = 1.0f - u;  // the way back replays the curve in reverse
  Apply(t, Evaluate(t.ease_, u), u);
  return false;
}

void TweenEngine::Begin(Tween& t) {
  // Runs once for each tween, not once for each loop, so every loop starts from the same value.
  Transform& tr = t.target_->transform();
  switch (t.kind_) {
    case Tween::Kind::Move:
      t.from_ = tr.Position();
      break;
    case Tween::Kind::Rotate:
      t.fromRot_ = tr.Rotation();
      break;
    case Tween::Kind::LookAt: {
      t.fromRot_ = tr.Rotation();
      const Vec3 dir = t.lookPoint_ - tr.Position();
      // A point at the object's own position gives no direction to face, so the rotation stays as
      // it is.
      t.toRot_ = glm::dot(dir, dir) > 1e-12f ? LookRotation(dir, kUp) : t.fromRot_;
      break;
    }
    case Tween::Kind::Scale:
    case Tween::Kind::ShakeScale:
      t.from_ = tr.LocalScale();
      break;
    case Tween::Kind::Vec3Value:
      // Without a getter the start equals the end, and the setter gets that value throughout.
      t.from_ = t.getVec_ ? t.getVec_() : t.to_;
      break;
    case Tween::Kind::FloatValue:
      t.fromFloat_ = t.getFloat_ ? t.getFloat_() : t.toFloat_;
      break;
  }
}

// e is the eased progress and u the plain one; ShakeScale alone uses u.
void TweenEngine::Apply(Tween& t, float e, float u) {
  Transform& tr = t.target_->transform();
  switch (t.kind_) {
    case Tween::Kind::Move:
      tr.SetPosition(t.from_ + (t.to_ - t.from_) * e);
      break;
    case Tween::Kind::Rotate:
    case Tween::Kind::LookAt: {
      // Turn the short way: q and -q are the same rotation, pick the nearer one.
      const Quat to = glm::dot(t.fromRot_, t.toRot_) < 0.0f ? -t.toRot_ : t.toRot_;
      tr.SetRotation(glm::slerp(t.fromRot_, to, e));
      break;
    }
    case Tween::Kind::Scale:
      tr.SetLocalScale(t.from_ + (t.to_ - t.from_) * e);
      break;
    case Tween::Kind::ShakeScale: {
      // A polyline through the shake points, starting and ending on the rest scale.
      const std::size_t segments = t.shakePoints_.size() + 1;
      const float pos = u * static_cast<float>(segments);
      // At u = 1, pos equals segments, so the index is held to the last segment and f becomes 1,
      // which lands on the rest scale. With 4 points there are 5 segments: u = 0.5 gives pos 2.5,
      // halfway between points 1 and 2.
      const std::size_t i = std::min(static_cast<std::size_t>(pos), segments - 1);
      const float f = pos - static_cast<float>(i);
      const Vec3 a = i == 0 ? Vec3(0.0f) : t.shakePoints_[i - 1];
      const Vec3 b = i + 1 >= segments ? Vec3(0.0f) : t.shakePoints_[i];
      tr.SetLocalScale(t.from_ + a + (b - a) * f);
      break;
    }
    case Tween::Kind::Vec3Value:
      if (t.setVec_) t.setVec_(t.from_ + (t.to_ - t.from_) * e);
      break;
    case Tween::Kind::FloatValue:
      if (t.setFloat_) t.setFloat_(t.fromFloat_ + (t.toFloat_ - t.fromFloat_) * e);
      break;
  }
}

// Writes the stored value itself, since blending with floats could miss the end slightly.
void TweenEngine::ApplyExact(Tween& t, bool atEnd) {
  Transform& tr = t.target_->transform();
  switch (t.kind_) {
    case Tween::Kind::Move:
      tr.SetPosition(atEnd ? t.to_ : t.from_);
      break;
    case Tween::Kind::Rotate:
    case Tween::Kind::LookAt:
      tr.SetRotation(atEnd ? t.toRot_ : t.fromRot_);
      break;
    case Tween::Kind::Scale:
      tr.SetLocalScale(atEnd ? t.to_ : t.from_);
      break;
    case Tween::Kind::ShakeScale:
      // A shake begins and ends on the rest scale, so atEnd makes no difference.
      tr.SetLocalScale(t.from_);
      break;
    case Tween::Kind::Vec3Value:
      if (t.setVec_) t.setVec_(atEnd ? t.to_ : t.from_);
      break;
    case Tween::Kind::FloatValue:
      if (t.setFloat_) t.setFloat_(atEnd ? t.toFloat_ : t.fromFloat_);
      break;
  }
}

void TweenEngine::Compact() {
  // Releasing a callback can run destructors of what it captured; they may kill tweens too.
  if (compacting_) return;
  compacting_ = true;
  // w is the next slot to keep and does not pass i, so live tweens slide down in creation order.
  // For live A, dead B, live C, the result is A, C with w = 2.
  std::size_t w = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    if (active_[i]->dead_) {
      active_[i]->ReleaseCallbacks();
      free_.push_back(std::move(active_[i]));  // capacity reserved in Create
    } else {
      if (w != i) active_[w] = std::move(active_[i]);
      ++w;
    }
  }
  // The slots from w on were all moved out of, so only empty pointers are cut off.
  active_.resize(w);
  compacting_ = false;
}

}  // namespace zv
