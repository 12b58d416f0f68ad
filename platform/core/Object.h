#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/SmallFunction.h"

namespace zv {

class World;
class GameObject;
class Component;
class BoxCollider;
class RequiredFields;

// What the world has learnt about one component type: whether it leaves a per-step hook as the
// base class has it (then its components are kept off that hook's list).
struct ComponentHooks {
  bool noFrame = false;
  bool noFixedStep = false;
};
template <class T>
ComponentHooks& HooksOf() {
  static ComponentHooks hooks;
  return hooks;
}

// Position, rotation and scale of a scene object, relative to its parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = QuatFromEuler(e);
    Touch();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(QuatFromEuler(e)); }
  // Product of the local scales up the chain (exact only without rotated, non-uniform parents).
  Vec3 LossyScale() const;

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  // Changes exactly when LocalToWorld() does: lets callers keep what they derive from it.
  std::uint64_t WorldStamp() const {
    RefreshWorld();
    return worldAt_;
  }
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
  Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }

  GameObject* Parent() const { return parent_; }
  // keepWorld: the object keeps its world pose under the new parent.
  void SetParent(GameObject* parent, bool keepWorld = true);
  const std::vector<GameObject*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  GameObject* Child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const GameObject& ancestor) const;

 private:
  friend class World;
  // Every change of a pose or a parent takes a new stamp; the world matrix made at stamp S holds
  // while no transform up the chain has changed since (matrices are rebuilt only for what moved).
  void Touch() { edit_ = ++edits_; }
  // Makes worldCache_ current: kept while nothing up the chain changed, else rebuilt.
  void RefreshWorld() const;
  static inline std::uint64_t edits_ = 0;
  std::uint64_t edit_ = 0;
  mutable std::uint64_t worldAt_ = 0;  // stamp of worldCache_; 0 for none
  mutable Mat4 worldCache_{1.0f};
  // LocalMatrix() as of edit_ (every change of the local pose takes a new one): the parents'
  // are multiplied in again each time a child that moved is asked for its world matrix.
  mutable std::uint64_t localAt_ = ~std::uint64_t{0};
  mutable Mat4 localCache_{1.0f};
  // The inverse of worldCache_ as of stamp inverseAt_ (cars are placed in world terms under a
  // parent that stays put: the same inverse each step).
  mutable std::uint64_t inverseAt_ = 0;
  mutable Mat4 inverseCache_{1.0f};

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
};

// Behaviour attached to a scene object. The world calls the hooks; see World for when.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const LifeToken& Life() const { return life_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool HasFirstRun() const { return started_; }

  template <class T>
  T* Find() const;

  // The scene fields this component cannot work without (see Wiring.h); nothing by default.
  virtual void DeclareRequiredFields(RequiredFields& fields) const { (void)fields; }

  // Timed sequences owned by this component; they end when its object is deactivated or destroyed.
  SequenceId StartSequence(Sequence seq);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  // A delayed call, run once after `seconds` of game time unless the component is destroyed first.
  void CallLater(double seconds, SmallFunction<void()> fn);
  void CancelCallsLater();

 protected:
  friend class World;
  friend class GameObject;
  // When the object first becomes active in the scene (immediately for objects created active).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Before the component's first fixed step or frame, once every component of its scene exists.
  virtual void OnFirstRun() {}
  // The base versions note that the type does without them, so the world stops calling them.
  virtual void OnFrame() { NoHook(&ComponentHooks::noFrame); }
  virtual void OnFixedStep() { NoHook(&ComponentHooks::noFixedStep); }
  // The player pressed or released on a collider of this object.
  virtual void OnPress() {}
  virtual void OnRelease() {}
  // A trigger contact began between a collider of this object and `other`.
  virtual void OnTriggerContact(BoxCollider& other) { (void)other; }
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool paused) { (void)paused; }
  virtual void OnAppQuit() {}

 private:
  void NoHook(bool ComponentHooks::*which) {
    own_.*which = true;
    if (hooks_) hooks_->*which = true;
  }
  bool Lacks(bool ComponentHooks::*which) const { return own_.*which || (hooks_ && hooks_->*which); }

  GameObject* owner_ = nullptr;
  ComponentHooks* hooks_ = nullptr;  // shared by every component of the same type
  ComponentHooks own_;
  std::uint64_t order_ = 0;  // creation order in the world
  LifeToken life_ = std::make_shared<Lifetime>();
  bool enabled_ = true;
  bool created_ = false;    // OnCreate has run
  bool live_ = false;       // OnEnable has run without a matching OnDisable
  bool started_ = false;    // OnFirstRun has run
  bool destroyed_ = false;  // waiting for removal at the end of the frame
};

// A yes or no worked out once per type, kept in a few slots: a type's record goes to the slot of
// its address (records of one file lie side by side, so they take slots side by side) or one of
// the next three, so that a handful of types asked in turn do not push one another out.
class TypeAnswers {
 public:
  template <class F>
  bool Of(const std::type_info& t, F answer) {
    const std::type_info* type = &t;
    const std::size_t home = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    std::size_t to = home;  // the first empty slot of the four, else the type's own
    bool empty = false;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = (home + i) % kSlots;
      if (slots_[at].type == type) return slots_[at].is;
      if (!slots_[at].type && !empty) to = at, empty = true;
    }
    slots_[to] = {type, answer()};
    return slots_[to].is;
  }

 private:
  static constexpr std::size_t kSlots = 16;
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  Slot slots_[kSlots];
};

// dynamic_cast<T*>(c), with the answer kept per dynamic type of c: a cast walks the class
// hierarchy comparing type names, and components are looked up by type many times a frame. Every
// object of one dynamic type is a T or none is, at the same place, so the cast is done once per
// type (per thread, in a few slots) and the pointer adjusted statically after that.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (requires { static_cast<T*>(c); }) {
    if (!c) return nullptr;
    thread_local TypeAnswers answers;
    return answers.Of(typeid(*c), [c] { return dynamic_cast<T*>(c) != nullptr; }) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);  // not below Component, or through a virtual base
  }
}
template <class T>
T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

class GameObject {
 public:
  GameObject(World& world, std::string name, std::uint64_t serial);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  const LifeToken& Life() const { return life_; }
  std::uint64_t Serial() const { return serial_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyPending() const { return destroyPending_; }

  // Keeps this root object and everything under it when another scene loads.
  void KeepAcrossLoads();
  bool KeepsAcrossLoads() const;
  int SceneIndex() const { return sceneIndex_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    owned->hooks_ = &HooksOf<T>();
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // First component of type T on this object (enabled or not).
  template <class T>
  T* Find() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  // This object first, then its descendants depth first in child order.
  template <class T>
  T* FindInDescendants(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Find<T>()) return t;
    for (GameObject* c : transform_.Children())
      if (T* t = c->FindInDescendants<T>(includeInactive)) return t;
    return nullptr;
  }
  // This object first, then its parent, and so on up.
  template <class T>
  T* FindInAncestors(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->transform_.Parent())
      if (includeInactive || o->activeInHierarchy_)
        if (T* t = o->Find<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAllInDescendants(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInDescendants(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Direct child by name, or nullptr.
  GameObject* ChildNamed(std::string_view name) const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInDescendants(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    for (GameObject* ch : transform_.Children()) ch->CollectInDescendants(out, includeInactive);
  }

  World* world_;
  Transform transform_;
  LifeToken life_ = std::make_shared<Lifetime>();
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t serial_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepAcrossLoads_ = false;
  bool destroyPending_ = false;
  bool componentGone_ = false;  // a component of it was destroyed since the world last compacted
  bool inBatch_ = false;  // created inside a batch that has not ended yet
  int sceneIndex_ = -1;
};

inline Transform& Component::transform() const { return owner_->transform(); }
inline World& Component::world() const { return owner_->world(); }
// Asked of every component the world calls each frame: inline, it costs no call.
inline bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->ActiveInHierarchy(); }
template <class T>
T* Component::Find() const {
  return owner_->Find<T>();
}

}  // namespace zv
