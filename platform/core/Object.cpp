/*
 * Implements the transform hierarchy with its cached matrices, and the calls by which components
 * and objects change their state. A pose setter only gives its own transform a new stamp; children
 * are not told, but compare stamps up the chain when their world matrix is next asked for.
 * Component and GameObject keep their flags here and leave sequences, delayed calls and the
 * effects of a change in activity to the World.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Check.h"
#include "platform/core/World.h"

namespace zv {

// ---- Transform

Mat4 Transform::LocalMatrix() const {
  // localAt_ starts at the largest value and edit_ at 0, so the first call builds the matrix even
  // for a pose that was never set.
  if (localAt_ == edit_) return localCache_;
  // Composed as translation * rotation * scale, so a point is scaled first, then turned, then
  // moved.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  localCache_ = m;
  localAt_ = edit_;
  return m;
}

void Transform::RefreshWorld() const {
  if (worldAt_ != 0) {
    bool fresh = true;
    // A matrix built at stamp 7 is stale once a parent moves and takes stamp 8, since 8 <= 7
    // fails.
    for (const Transform* t = this; t && fresh; t = t->parent_ ? &t->parent_->transform_ : nullptr)
      fresh = t->edit_ <= worldAt_;
    if (fresh) return;
  }
  Mat4 m = LocalMatrix();
  for (GameObject* p = parent_; p; p = p->transform_.parent_) m = p->transform_.LocalMatrix() * m;
  worldCache_ = m;
  // Takes the shared counter, not edit_, because the matrix covers the latest changes of the whole
  // chain. Stamp 0 means no matrix, so the counter moves to 1 if nothing was ever touched.
  worldAt_ = edits_ == 0 ? (edits_ = 1) : edits_;
}

Mat4 Transform::LocalToWorld() const {
  RefreshWorld();
  return worldCache_;
}

Mat4 Transform::WorldToLocal() const {
  RefreshWorld();
  if (inverseAt_ != worldAt_) {
    inverseCache_ = glm::inverse(worldCache_);
    inverseAt_ = worldAt_;
  }
  return inverseCache_;
}

Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  // Uses the parent's matrix, so moving a child under a still parent rebuilds no matrix here.
  return Vec3(parent_->transform_.LocalToWorld() * Vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
    Touch();
    return;
  }
  localPosition_ = Vec3(parent_->transform_.WorldToLocal() * Vec4(p, 1.0f));
  Touch();
}

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  // Multiplies the stored rotations up the chain, so scale does not enter the result.
  for (GameObject* p = parent_; p; p = p->transform_.parent_) q = p->transform_.localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  if (!parent_) {
    localRotation_ = q;
    Touch();
    return;
  }
  // World rotation is parent * local, so the local one is the parent's inverse times q.
  localRotation_ = glm::normalize(glm::inverse(parent_->transform_.Rotation()) * q);
  Touch();
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = parent_; p; p = p->transform_.parent_) s *= p->transform_.localScale_;
  return s;
}

bool Transform::IsChildOf(const GameObject& ancestor) const {
  for (GameObject* p = parent_; p; p = p->transform_.parent_)
    if (p == &ancestor) return true;
  return false;
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->transform_.children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), owner_) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->transform_.children_;
  // Removing the object first makes index its final place: among three siblings, 5 is clamped to
  // 2, the last.
  sib.erase(std::find(sib.begin(), sib.end(), owner_));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, owner_);
}

void Transform::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == owner_) return;
  if (parent && parent->transform_.IsChildOf(*owner_)) return;  // would make a cycle
  // The world pose must be read before parent_ changes, because these getters follow it.
  const Vec3 pos = Position();
  const Quat rot = Rotation();
  const Vec3 scale = LossyScale();
  const bool wasActive = owner_->activeInHierarchy_;
  if (parent_) {
    auto& sib = parent_->transform_.children_;
    sib.erase(std::find(sib.begin(), sib.end(), owner_));
  }
  parent_ = parent;
  // Needed even when the local pose stays as it is: the new stamp makes the cached world matrices
  // of this object and its descendants stale.
  Touch();
  if (parent_) parent_->transform_.children_.push_back(owner_);
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    const Vec3 ps = parent_ ? parent_->transform_.LossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the parent's
    // scale is 0 keeps the old world scale, which avoids dividing by zero.
    localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z);
    Touch();
  }
  owner_->world_->ReparentActivity(*owner_, wasActive);
}

// ---- Component

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before OnCreate has run, or once the component is destroyed, only the flag changes and the
  // world is not told.
  if (!created_ || destroyed_) return;
  if (enabled) {
    if (owner_->ActiveInHierarchy()) world().EnableComponent(*this);
  } else {
    world().DisableComponent(*this);
  }
}


SequenceId Component::StartSequence(Sequence seq) { return world().StartSequence(*this, std::move(seq)); }
void Component::StopSequence(SequenceId id) { world().StopSequence(id); }
void Component::StopAllSequences() { world().StopSequencesOf(*this); }
void Component::CallLater(double seconds, SmallFunction<void()> fn) {
  world().CallLater(*this, seconds, std::move(fn));
}
void Component::CancelCallsLater() { world().CancelCallsLater(*this); }

// ---- GameObject

GameObject::GameObject(World& world, std::string name, std::uint64_t serial)
    : world_(&world), transform_(*this), name_(std::move(name)), serial_(serial) {}

// The token is shared, so holders of a copy can still see that the object has gone.
GameObject::~GameObject() { life_->alive = false; }

void GameObject::Attach(std::unique_ptr<Component> c) {
  ZV_ASSERT(life_->alive && !destroyPending_,
            "AddComponent on an object that is destroyed: keep a Ref to the object and test it first.");
  // The owner is set and the component listed before the world hears of it, so RegisterComponent
  // can already reach its object.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->RegisterComponent(ref);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  world_->ReparentActivity(*this, was);
}

void GameObject::KeepAcrossLoads() {
  // Only whole trees survive: a child asks for its root.
  GameObject* root = this;
  while (root->transform_.Parent()) root = root->transform_.Parent();
  // The mark stays on the object that is root now, even if that object later gets a parent.
  root->keepAcrossLoads_ = true;
}

bool GameObject::KeepsAcrossLoads() const {
  const GameObject* root = this;
  while (root->transform_.Parent()) root = root->transform_.Parent();
  // Reads the current root's mark, so an object moved into another tree follows that tree.
  return root->keepAcrossLoads_;
}

// The first match in sibling order wins, inactive children included.
GameObject* GameObject::ChildNamed(std::string_view name) const {
  for (GameObject* c : transform_.Children())
    if (c->name_ == name) return c;
  return nullptr;
}

}  // namespace zv
