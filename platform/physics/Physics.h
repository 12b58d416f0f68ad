#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace zv {

class World;
class PhysicsWorld;

// Just enough physics for a game that moves everything itself: bodies follow MovePosition, their
// velocity or direct transform writes, and colliders report when a trigger contact begins.
// There is no gravity and no contact response: solid colliders pass through each other, and a
// pair of them is never reported. Only a pair with a trigger in it is.

// Per-axis locks of a body. The numbers are stored in level content; keep them.
enum RigidConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

// Moves the object it sits on. Nothing here ever rotates a body, so the rotation locks are only
// kept for content that sets them.
class RigidBody : public Component {
 public:
  Vec3 velocity{0.0f};       // world units per second
  bool isKinematic = false;  // moved only by code / MovePosition, never by velocity
  int constraints = kFreezeNone;

  // Placed at p (world space) in the next physics step, without acceleration. For a body that is
  // not kinematic each frozen position axis keeps its current value; a kinematic body goes
  // exactly there. The move replaces that step's velocity integration.
  void MovePosition(Vec3 p) {
    pendingMove_ = p;
    hasPendingMove_ = true;
  }
  bool HasPendingMove() const { return hasPendingMove_; }
  Vec3 Position() const;

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  Vec3 pendingMove_{0.0f};
  bool hasPendingMove_ = false;
  bool registered_ = false;
};

// Creation order of a collider: its object's serial, then the order in which colliders were
// brought to life. Contacts are reported in this order.
struct CreationOrder {
  std::uint64_t serial = 0;
  std::uint64_t seq = 0;
  auto operator<=>(const CreationOrder&) const = default;
};

// A box in world space. The axes are the world directions of the box's local X, Y and Z, unit
// length; exact for any rotation and scale, approximate under a rotated, non-uniformly scaled
// parent (which shears).
struct OrientedBox {
  Vec3 center{0.0f};
  Vec3 halfExtents{0.0f};
  std::array<Vec3, 3> axes{kRight, kUp, kForward};
  Quat Rotation() const;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  float distance = 0.0f;  // along the normalised direction
  Vec3 point{0.0f};
};

// A box on its object, placed, rotated and scaled by the object's transform (read afresh every
// physics step, so code may place the object directly between steps).
class BoxCollider : public Component {
 public:
  Vec3 center{0.0f};  // local to the object
  Vec3 size{1.0f};
  bool isTrigger = false;
  int layer = 0;  // 0..31; a collider on any other layer takes part in nothing

  // The RigidBody on this object or, failing that, on the nearest ancestor (enabled or not).
  RigidBody* AttachedBody() const;
  OrientedBox WorldBox() const;
  // Assigned when the collider is first brought to life; kept across disable and enable.
  CreationOrder Order() const { return order_; }

 protected:
  void OnCreate() final;
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  static constexpr std::uint32_t kNoProxy = ~0u;
  CreationOrder order_;
  std::uint32_t proxy_ = kNoProxy;  // index into PhysicsWorld::proxies_ while registered
  // The last world box, kept while the object's world matrix and the box's own fields stay.
  mutable OrientedBox box_;
  mutable std::uint64_t boxStamp_ = 0;
  mutable Vec3 boxCenter_{0.0f}, boxSize_{0.0f};
};

// Bodies and colliders of one world (World::Physics). Each fixed step, after the components',
// it runs Step, then DispatchContacts.
//
// Step moves the bodies, then finds the overlapping collider pairs (oriented boxes, separating
// axis test). A pair counts when at least one collider is a trigger, at least one has an attached
// body, the two do not share that body and their layers collide. A pair overlapping now that did
// not in the previous step is a new contact; only those are reported. A collider that is
// disabled forgets its pairs, so enabling it again while overlapping gives new contacts.
//
// DispatchContacts reports the contacts of the last step, sorted by (earlier collider, later
// collider) in creation order. Each goes to the earlier collider's object (other = the later
// collider), then to its attached body's object if that is an ancestor; then the same for the
// later collider. A report is skipped when either collider has been disabled, deactivated or
// destroyed (also pending destruction) by an earlier handler.
//
// The broad phase is a sort and sweep along one axis (the one the colliders spread most along),
// kept sorted by insertion from step to step; buffers are kept and reused. A step pays for what
// moved: a collider whose transform, box, trigger flag and layer are as in the last step keeps its
// bounds, and a pair of two such colliders keeps its last answer, unless components or parents
// changed (bodies may have come or gone) or the layer matrix did.
class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float step) override {
    Step(step);
    DispatchContacts();
  }

  void Step(float dt);
  void DispatchContacts();

  // Nearest enabled collider the ray enters within maxDistance. A box that contains the origin is
  // not hit (the ray never enters it), so a large volume around the camera does not block picks.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask = ~0u,
                                    bool hitTriggers = true) const;

  // Whether colliders on layers a and b may pair; every pair of layers may by default.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayerCollision(int a, int b) const;

  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t ColliderCount() const { return proxies_.size(); }

 private:
  friend class RigidBody;
  friend class BoxCollider;

  struct Proxy {
    BoxCollider* collider = nullptr;
    CreationOrder order;
    OrientedBox box;
    Vec3 lo{0.0f}, hi{0.0f};  // world bounds
    RigidBody* body = nullptr;
    // World::StructureEdits() + 1 when `body` was looked up (0: not yet); the body is looked up
    // again, when a pair needs it, only after components or parents changed.
    std::uint64_t bodyAt = 0;
    bool trigger = false;
    int layer = 0;
    // What `box` was taken from: the transform's world stamp (0: never) and the collider's fields.
    std::uint64_t stamp = 0;
    Vec3 center{0.0f}, size{0.0f};
    bool finite = false;  // center and size: then the same bytes mean the same numbers
    bool moved = true;  // in this step
  };
  // What the sweep's inner loop reads, kept small and in sweep order.
  struct SweepEntry {
    float lo = 0.0f, hi = 0.0f;    // bounds on the sweep axis
    float lo1 = 0.0f, hi1 = 0.0f;  // on the next axis
    float lo2 = 0.0f, hi2 = 0.0f;  // on the one after
    std::uint32_t proxy = 0;
    bool trigger = false;
    bool moved = true;
  };
  struct Pair {
    CreationOrder first, second;  // first < second
    BoxCollider* a = nullptr;     // collider of `first`; a removed collider's pairs go with it
    BoxCollider* b = nullptr;
  };
  struct Contact {
    Ref<BoxCollider> first, second;
  };

  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void AddCollider(BoxCollider& c);
  void RemoveCollider(BoxCollider& c);
  CreationOrder NextOrder(const GameObject& obj) { return {obj.Serial(), nextSeq_++}; }

  void MoveBodies(float dt);
  void UpdateProxies();
  void SortSweep();
  void FindPairs();
  void TestPair(const SweepEntry& a, const SweepEntry& b);
  void CollectEnters();
  RigidBody* BodyOf(Proxy& p);
  void Report(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other);

  World& world_;
  std::vector<RigidBody*> bodies_;      // registration order
  std::vector<Proxy> proxies_;          // one per registered collider, unordered
  std::vector<SweepEntry> sweep_;       // sorted by lo
  std::vector<std::uint32_t> movedAt_;  // places in sweep_ of the entries that moved in this step
  std::vector<Pair> current_, previous_;
  std::vector<Contact> enters_;
  std::array<std::uint32_t, 32> layerMatrix_;
  int axis_ = 0;
  std::size_t addedSinceSort_ = 0;
  std::size_t moved_ = 0;  // proxies whose bounds changed in this step
  bool fullSort_ = false;
  // previous_ holds every pair of the last step, found with bodies as of structureAt_ and this
  // layer matrix: the pairs of colliders that have not moved since can be kept as they are.
  bool pairsKnown_ = false;
  std::uint64_t structureAt_ = 0;
  std::uint64_t nextSeq_ = 1;
};

}  // namespace zv
