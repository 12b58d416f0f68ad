#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/World.h"

namespace zv {

namespace {

// Added to the rotation terms of the separating axis test so that near-parallel edges, whose
// cross product is almost zero, cannot report a false separation.
constexpr float kParallelSlack = 1e-6f;

bool LayerValid(int layer) { return layer >= 0 && layer < 32; }

OrientedBox BoxFromMatrix(const Mat4& m, Vec3 center, Vec3 size, const Transform& t) {
  OrientedBox box;
  box.center = Vec3(m * Vec4(center, 1.0f));
  const Vec3 half = glm::abs(size) * 0.5f;
  for (int i = 0; i < 3; ++i) {
    const Vec3 col(m[i]);
    const float len = glm::length(col);
    if (len > 1e-20f) {
      box.axes[i] = col / len;
      box.halfExtents[i] = half[i] * len;
    } else {
      // Scaled flat: keep a sensible axis, the box has no extent along it.
      Vec3 e(0.0f);
      e[i] = 1.0f;
      box.axes[i] = t.Rotation() * e;
      box.halfExtents[i] = 0.0f;
    }
  }
  return box;
}

// Separating axis test of two oriented boxes: the 3 face axes of each and the 9 edge crosses.
bool Overlap(const OrientedBox& a, const OrientedBox& b) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tij) > ra + rb) return false;
    }
  }
  return true;
}

// Distance along a unit direction at which the ray enters the box, if it does at or after the
// origin. An origin inside the box gives nothing.
std::optional<float> RayEnter(const OrientedBox& box, Vec3 origin, Vec3 dir) {
  const Vec3 rel = origin - box.center;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(rel, box.axes[i]);
    const float d = glm::dot(dir, box.axes[i]);
    const float h = box.halfExtents[i];
    if (std::fabs(d) < 1e-12f) {
      if (std::fabs(o) > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - o) / d;
    float t2 = (h - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tEnter = std::max(tEnter, t1);
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return std::nullopt;
  }
  if (tEnter < 0.0f) return std::nullopt;
  return tEnter;
}

bool DestroyPendingUp(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->transform().Parent())
    if (o->IsDestroyPending()) return true;
  return false;
}

}  // namespace

Quat OrientedBox::Rotation() const { return glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2]))); }

// ---- RigidBody

Vec3 RigidBody::Position() const { return transform().Position(); }

void RigidBody::OnEnable() { world().Physics().AddBody(*this); }

void RigidBody::OnDisable() {
  world().Physics().RemoveBody(*this);
  // A move asked for while live does not jump the body when it comes back.
  hasPendingMove_ = false;
}

// ---- BoxCollider

RigidBody* BoxCollider::AttachedBody() const { return gameObject().FindInAncestors<RigidBody>(true); }

OrientedBox BoxCollider::WorldBox() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.WorldStamp();
  if (stamp != boxStamp_ || center != boxCenter_ || size != boxSize_) {
    box_ = BoxFromMatrix(t.LocalToWorld(), center, size, t);
    boxStamp_ = stamp;
    boxCenter_ = center;
    boxSize_ = size;
  }
  return box_;
}

void BoxCollider::OnCreate() { order_ = world().Physics().NextOrder(gameObject()); }

void BoxCollider::OnEnable() { world().Physics().AddCollider(*this); }

void BoxCollider::OnDisable() { world().Physics().RemoveCollider(*this); }

// ---- PhysicsWorld: registration

PhysicsWorld& World::Physics() { return System<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  layerMatrix_.fill(~0u);
  // Room for the contacts of a busy lot, so that new contacts in play do not allocate.
  current_.reserve(256);
  previous_.reserve(256);
  enters_.reserve(64);
}

void PhysicsWorld::AddBody(RigidBody& b) {
  if (b.registered_) return;
  b.registered_ = true;
  bodies_.push_back(&b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
  if (!b.registered_) return;
  b.registered_ = false;
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
}

void PhysicsWorld::AddCollider(BoxCollider& c) {
  if (c.proxy_ != BoxCollider::kNoProxy) return;
  if (c.order_.seq == 0) c.order_ = NextOrder(c.gameObject());
  c.proxy_ = static_cast<std::uint32_t>(proxies_.size());
  Proxy p;
  p.collider = &c;
  p.order = c.order_;
  proxies_.push_back(p);
  // Bounds are filled in by the next step, which also sorts the entry into place.
  SweepEntry e;
  e.proxy = c.proxy_;
  sweep_.push_back(e);
  // Room for every collider to move at once, taken here (scenes are built outside play).
  if (movedAt_.capacity() < sweep_.size()) movedAt_.reserve(sweep_.capacity());
  ++addedSinceSort_;
}

void PhysicsWorld::RemoveCollider(BoxCollider& c) {
  if (c.proxy_ == BoxCollider::kNoProxy) return;
  const std::uint32_t idx = c.proxy_;
  const std::uint32_t last = static_cast<std::uint32_t>(proxies_.size() - 1);
  c.proxy_ = BoxCollider::kNoProxy;
  if (idx != last) {
    proxies_[idx] = proxies_[last];
    proxies_[idx].collider->proxy_ = idx;
  }
  proxies_.pop_back();
  // Erase keeps the rest sorted; the entry of the proxy that moved is renamed.
  sweep_.erase(std::find_if(sweep_.begin(), sweep_.end(), [&](const SweepEntry& e) { return e.proxy == idx; }));
  if (idx != last)
    for (SweepEntry& e : sweep_)
      if (e.proxy == last) e.proxy = idx;
  const CreationOrder o = c.order_;
  previous_.erase(
      std::remove_if(previous_.begin(), previous_.end(), [&](const Pair& p) { return p.first == o || p.second == o; }),
      previous_.end());
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!LayerValid(a) || !LayerValid(b)) return;
  pairsKnown_ = false;
  if (collide) {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
}

bool PhysicsWorld::LayerCollision(int a, int b) const {
  return LayerValid(a) && LayerValid(b) && (layerMatrix_[a] >> b & 1u) != 0;
}

// ---- PhysicsWorld: the step

void PhysicsWorld::Step(float dt) {
  enters_.clear();
  MoveBodies(dt);
  UpdateProxies();
  const bool pairsHold = pairsKnown_ && structureAt_ == world_.StructureEdits();
  // Nothing moved, came, or changed what may pair: every pair of the last step holds, none is new.
  if (pairsHold && moved_ == 0 && addedSinceSort_ == 0 && !fullSort_) return;
  SortSweep();
  FindPairs();
  CollectEnters();
}

void PhysicsWorld::MoveBodies(float dt) {
  for (RigidBody* b : bodies_) {
    Transform& t = b->transform();
    const bool frozen[3] = {(b->constraints & kFreezePositionX) != 0, (b->constraints & kFreezePositionY) != 0,
                            (b->constraints & kFreezePositionZ) != 0};
    if (b->hasPendingMove_) {
      Vec3 target = b->pendingMove_;
      if (!b->isKinematic) {
        const Vec3 now = t.Position();
        for (int i = 0; i < 3; ++i)
          if (frozen[i]) target[i] = now[i];
      }
      t.SetPosition(target);
      b->hasPendingMove_ = false;
    } else if (!b->isKinematic) {
      Vec3 delta = b->velocity * dt;
      for (int i = 0; i < 3; ++i)
        if (frozen[i]) delta[i] = 0.0f;
      if (delta != Vec3(0.0f)) t.SetPosition(t.Position() + delta);
    }
  }
}

void PhysicsWorld::UpdateProxies() {
  moved_ = 0;
  // A car's colliders sit on one object, one after the other: its chain is walked once.
  const Transform* last = nullptr;
  std::uint64_t lastStamp = 0;
  for (Proxy& p : proxies_) {
    const BoxCollider& c = *p.collider;
    const Transform& t = c.transform();
    if (&t != last) {
      last = &t;
      lastStamp = t.WorldStamp();
    }
    const std::uint64_t stamp = lastStamp;
    // The same bytes as finite numbers kept are the same numbers; else the vectors' own compare.
    const bool boxSame = (p.finite && std::memcmp(&c.center, &p.center, sizeof(Vec3)) == 0 &&
                          std::memcmp(&c.size, &p.size, sizeof(Vec3)) == 0) ||
                         (c.center == p.center && c.size == p.size);
    p.moved = stamp != p.stamp || !boxSame || c.isTrigger != p.trigger || c.layer != p.layer;
    if (!p.moved) continue;
    ++moved_;
    p.box = c.WorldBox();
    Vec3 ext(0.0f);
    for (int i = 0; i < 3; ++i) ext += glm::abs(p.box.axes[i]) * p.box.halfExtents[i];
    p.lo = p.box.center - ext;
    p.hi = p.box.center + ext;
    p.trigger = c.isTrigger;
    p.layer = c.layer;
    p.stamp = stamp;
    p.center = c.center;
    p.size = c.size;
    p.finite = std::isfinite(p.center.x) && std::isfinite(p.center.y) && std::isfinite(p.center.z) &&
               std::isfinite(p.size.x) && std::isfinite(p.size.y) && std::isfinite(p.size.z);
  }
  if (moved_ == 0) return;
  // Sweep along the axis of widest spread; switch only when another is clearly wider, since a
  // switch costs a full sort.
  double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
  for (const Proxy& p : proxies_)
    for (int i = 0; i < 3; ++i) {
      sum[i] += p.box.center[i];
      sumSq[i] += double(p.box.center[i]) * p.box.center[i];
    }
  const double n = static_cast<double>(std::max<std::size_t>(proxies_.size(), 1));
  double var[3];
  for (int i = 0; i < 3; ++i) var[i] = sumSq[i] / n - (sum[i] / n) * (sum[i] / n);
  int best = axis_;
  for (int i = 0; i < 3; ++i)
    if (var[i] > var[best]) best = i;
  if (best != axis_ && var[best] > 2.0 * var[axis_]) {
    axis_ = best;
    fullSort_ = true;
  }
}

void PhysicsWorld::SortSweep() {
  const int ax1 = (axis_ + 1) % 3, ax2 = (axis_ + 2) % 3;
  for (SweepEntry& e : sweep_) {
    const Proxy& p = proxies_[e.proxy];
    e.moved = p.moved;
    if (!p.moved && !fullSort_) continue;
    e.lo = p.lo[axis_];
    e.hi = p.hi[axis_];
    e.lo1 = p.lo[ax1];
    e.hi1 = p.hi[ax1];
    e.lo2 = p.lo[ax2];
    e.hi2 = p.hi[ax2];
    e.trigger = p.trigger;
  }
  const auto less = [](const SweepEntry& a, const SweepEntry& b) { return a.lo < b.lo; };
  // Many new entries at once (a scene being built) sort faster in one go.
  if (fullSort_ || addedSinceSort_ > 32) {
    std::sort(sweep_.begin(), sweep_.end(), less);
  } else if (moved_ > 0) {
    // Nearly sorted from the last step: insertion sort is close to linear.
    for (std::size_t i = 1; i < sweep_.size(); ++i) {
      if (!(sweep_[i].lo < sweep_[i - 1].lo)) continue;  // in place: most are, and a copy is not free
      const SweepEntry e = sweep_[i];
      std::size_t j = i;
      while (j > 0 && e.lo < sweep_[j - 1].lo) {
        sweep_[j] = sweep_[j - 1];
        --j;
      }
      sweep_[j] = e;
    }
  }
  fullSort_ = false;
  addedSinceSort_ = 0;
}

RigidBody* PhysicsWorld::BodyOf(Proxy& p) {
  const std::uint64_t now = world_.StructureEdits() + 1;
  if (p.bodyAt != now) {
    p.body = p.collider->AttachedBody();
    p.bodyAt = now;
  }
  return p.body;
}

void PhysicsWorld::TestPair(const SweepEntry& a, const SweepEntry& b) {
  if (!a.trigger && !b.trigger) return;
  if (a.lo1 > b.hi1 || b.lo1 > a.hi1 || a.lo2 > b.hi2 || b.lo2 > a.hi2) return;
  Proxy& p = proxies_[a.proxy];
  Proxy& q = proxies_[b.proxy];
  if (!LayerCollision(p.layer, q.layer)) return;
  RigidBody* bp = BodyOf(p);
  RigidBody* bq = BodyOf(q);
  if ((!bp && !bq) || bp == bq) return;
  if (!Overlap(p.box, q.box)) return;
  if (p.order < q.order) current_.push_back(Pair{p.order, q.order, p.collider, q.collider});
  else current_.push_back(Pair{q.order, p.order, q.collider, p.collider});
}

void PhysicsWorld::FindPairs() {
  current_.clear();
  const std::size_t n = sweep_.size();
  // With the same bodies and layer rules, a pair of two colliders that kept their boxes gives the
  // answer it gave in the last step: those overlapping then are carried over, and only pairs with
  // a moved collider in them are tested.
  const bool keepStill = pairsKnown_ && structureAt_ == world_.StructureEdits();
  if (keepStill) {
    for (const Pair& p : previous_)
      if (!proxies_[p.a->proxy_].moved && !proxies_[p.b->proxy_].moved) current_.push_back(p);
    movedAt_.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (sweep_[i].moved) movedAt_.push_back(static_cast<std::uint32_t>(i));
  }
  if (keepStill && movedAt_.size() * 4 <= n) {
    // A few moved: each looks ahead along the sweep as far as its bounds reach, and back over all
    // that start before it (a still one there cannot have found it).
    for (const std::uint32_t i : movedAt_) {
      const SweepEntry& a = sweep_[i];
      for (std::size_t j = i + 1; j < n && sweep_[j].lo <= a.hi; ++j) TestPair(a, sweep_[j]);
      for (std::size_t j = 0; j < i; ++j)
        if (!sweep_[j].moved && sweep_[j].hi >= a.lo) TestPair(sweep_[j], a);
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const SweepEntry& a = sweep_[i];
      for (std::size_t j = i + 1; j < n && sweep_[j].lo <= a.hi; ++j)
        if (!keepStill || a.moved || sweep_[j].moved) TestPair(a, sweep_[j]);
    }
  }
  std::sort(current_.begin(), current_.end(),
            [](const Pair& a, const Pair& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; });
  pairsKnown_ = true;
  structureAt_ = world_.StructureEdits();
}

void PhysicsWorld::CollectEnters() {
  // Both lists are sorted; a pair in current_ and not in previous_ has just begun.
  const auto before = [](const Pair& a, const Pair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  };
  std::size_t k = 0;
  for (const Pair& c : current_) {
    while (k < previous_.size() && before(previous_[k], c)) ++k;
    const bool known = k < previous_.size() && previous_[k].first == c.first && previous_[k].second == c.second;
    if (!known) enters_.push_back(Contact{Ref<BoxCollider>(*c.a), Ref<BoxCollider>(*c.b)});
  }
  std::swap(previous_, current_);
}

// ---- PhysicsWorld: reports

void PhysicsWorld::DispatchContacts() {
  for (std::size_t i = 0; i < enters_.size(); ++i) {
    const Contact c = enters_[i];  // a copy: handlers run in between
    Report(c.first, c.second);
    Report(c.second, c.first);
  }
  enters_.clear();
}

void PhysicsWorld::Report(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other) {
  const auto usable = [](const Ref<BoxCollider>& r) {
    const BoxCollider* c = r.get();
    return c && c->proxy_ != BoxCollider::kNoProxy && !DestroyPendingUp(c->gameObject());
  };
  if (!usable(self) || !usable(other)) return;
  GameObject& obj = self->gameObject();
  world_.SendTriggerContact(obj, *other);
  if (!usable(self) || !usable(other)) return;
  RigidBody* body = self->AttachedBody();
  if (body && &body->gameObject() != &obj) world_.SendTriggerContact(body->gameObject(), *other);
}

// ---- ray casts

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) const {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return std::nullopt;
  const Vec3 dir = direction / len;
  std::optional<RaycastHit> best;
  CreationOrder bestOrder;
  for (const Proxy& p : proxies_) {
    BoxCollider& c = *p.collider;
    if (!LayerValid(c.layer) || (layerMask >> c.layer & 1u) == 0) continue;
    if (c.isTrigger && !hitTriggers) continue;
    // Transforms may have changed since the step (objects placed per frame): read them now.
    const auto t = RayEnter(c.WorldBox(), origin, dir);
    if (!t || *t > maxDistance) continue;
    if (best && (*t > best->distance || (*t == best->distance && bestOrder < p.order))) continue;
    best = RaycastHit{&c, *t, origin + dir * *t};
    bestOrder = p.order;
  }
  return best;
}

}  // namespace zv
