#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace zv {

class PhysicsWorld;
class TweenEngine;
class KeyValueStore;
class Clock;
class Network;
class UrlOpener;
class RandomSource;
class Haptics;
class AudioOutput;
class AdService;
class AnalyticsService;

// Outside services the game reaches through the world, owned by whoever makes it. A world asked
// for one it was not given stops with a message; zv::DefaultServices (platform/defaults) fills
// the empty ones with stand-ins for tests and tools.
struct WorldServices {
  KeyValueStore* store = nullptr;
  Clock* clock = nullptr;
  Network* network = nullptr;
  UrlOpener* urls = nullptr;
  RandomSource* random = nullptr;
  Haptics* haptics = nullptr;
  AdService* ads = nullptr;
  AnalyticsService* analytics = nullptr;
};

// Work a layer above the core adds to every frame of a world (physics, tweens). Made the first
// time World::System asks for it, it lives as long as the world; systems step in the order in
// which their types were first asked for.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // After every component's fixed step.
  virtual void FixedStep(float step) { (void)step; }
  // After every component's per-frame work.
  virtual void FrameStep(float dt) { (void)dt; }
};

// Each system type gets a slot in every world, handed out as the type is first asked for.
std::size_t NextSystemSlot();
template <class T>
std::size_t SystemSlot() {
  static const std::size_t slot = NextSystemSlot();
  return slot;
}

// A pointer event in screen pixels, origin at the top left.
struct PointerEvent {
  enum class Kind { Down, Up } kind;
  Vec2 position;
};

// Turns pointer events into interface clicks or presses on colliders (see World::DeliverPress).
class PointerRouter {
 public:
  virtual ~PointerRouter() = default;
  virtual void Route(World& world, const PointerEvent& e) = 0;
  // The screen the pointer events come from, in pixels; empty when unknown.
  virtual Vec2 ScreenSize() const { return Vec2{0.0f}; }
};

// The scene graph, the frame loop and the services of one running game.
//
// One frame (World::Frame):
//   1. a pending scene load: the old scene's objects go, the new ones are created and enabled;
//   2. first runs of components that have not run yet;
//   3. fixed steps, as many as the accumulated time holds (kFixedStep each):
//        fixed-step work of every component -> physics step -> trigger contacts;
//   4. presses and releases;
//   5. per-frame work of every component, then the tween step (tween completions run here);
//   6. timed sequences whose wait is over, then delayed calls that are due;
//   7. objects destroyed during the frame disappear.
class World {
 public:
  static constexpr float kFixedStep = 0.02f;

  explicit World(WorldServices services = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Removed at the end of the current frame, with everything under it.
  void Destroy(GameObject& obj);
  void Destroy(Component& c);

  // Calls fn for each component of type T on an object active in the scene, in creation order,
  // allocating nothing; fn returns false to stop.
  template <class T, class F>
  void ForEachActive(F&& fn) const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->owner_->ActiveInHierarchy())
        if (auto* t = ComponentAs<T>(c))
          if (!fn(t)) return;
  }
  // Components of type T on objects active in the scene, in creation order.
  template <class T>
  std::vector<T*> FindActive() const {
    std::vector<T*> out;
    FindActive(out);
    return out;
  }
  // The same into a caller's list, reusing its room: for queries made every frame.
  template <class T>
  void FindActive(std::vector<T*>& out) const {
    out.clear();
    ForEachActive<T>([&](T* t) {
      out.push_back(t);
      return true;
    });
  }
  template <class T>
  T* FindFirstActive() const {
    T* first = nullptr;
    ForEachActive<T>([&](T* t) {
      first = t;
      return false;
    });
    return first;
  }
  // Calls fn for each component, also on inactive objects, in creation order, allocating nothing.
  template <class F>
  void ForEachComponent(F&& fn) const {
    for (Component* c : components_)
      if (c && !c->destroyed_) fn(c);
  }
  // Every component of type T, also on inactive objects, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroyed_)
        if (auto* t = ComponentAs<T>(c)) out.push_back(t);
    return out;
  }
  // First object with this name (active or not), in creation order.
  GameObject* FindObject(std::string_view name) const;
  std::size_t ObjectCount() const;
  // Grows whenever a component is added or destroyed or an object changes parent or activity:
  // lets a lookup over components and parents be kept until it does.
  std::uint64_t StructureEdits() const { return structureEdits_; }

  // Objects and components created while a batch is open are set up first and brought to life
  // together when it closes: their OnCreate and OnEnable run then, in creation order. Scenes are
  // built inside a batch, so fields are set before the first hook runs.
  class Batch {
   public:
    explicit Batch(World& w);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    World& world_;
  };

  // ---- scenes
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
  // Takes effect at the start of the next frame; the later of two requests wins.
  void LoadScene(int buildIndex);
  int ActiveSceneIndex() const { return activeScene_; }
  const std::string& ActiveSceneName() const;
  int SceneLoadCount() const { return sceneLoads_; }
  // Game time of the last scene load, so that what follows it (a fade) does not hang on being seen.
  double SceneLoadedAt() const { return sceneLoadedAt_; }

  // ---- time and the frame loop
  void SetFrameTime(float seconds) { frameTime_ = seconds; }
  float FrameTime() const { return frameTime_; }
  void Frame() { Frame(frameTime_); }
  void Frame(float dt);
  // Time step of the current work: the fixed step inside fixed-step work, else the frame's.
  float DeltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  double Time() const { return time_; }
  std::int64_t FrameCount() const { return frameCount_; }

  // ---- application notifications
  void Pause();
  void Resume();
  void Quit();
  bool IsPaused() const { return paused_; }
  // The resume that reports start-up goes out once, in the first frame, after the first runs. An
  // application whose start-up spans scene loads holds it until EndStartup; it then reaches what
  // exists at that moment, after the first runs of the frame in which start-up ends.
  void HoldStartupResume() { startupHeld_ = true; }
  void EndStartup() { startupHeld_ = false; }

  // ---- input
  void QueuePress(Component& collider);
  void QueueRelease();
  void QueuePointer(PointerEvent e);
  void SetPointerRouter(PointerRouter* router) { router_ = router; }
  const PointerRouter* GetPointerRouter() const { return router_; }
  // Immediate delivery, for pointer routers: a press on an enabled collider of an active object
  // goes to that object's components; the release goes to the object that was pressed.
  bool DeliverPress(Component& collider);
  void DeliverRelease();
  GameObject* PressedObject() const { return pressed_.get(); }
  // For the physics step: a trigger contact began between a collider of obj and `other`.
  void SendTriggerContact(GameObject& obj, BoxCollider& other);

  // ---- systems
  // The world's one T (a WorldSystem made from the world), made on first use.
  template <class T>
  T& System() {
    const std::size_t slot = SystemSlot<T>();
    if (slot >= systems_.size() || !systems_[slot]) AddSystem(slot, std::make_unique<T>(*this));
    return static_cast<T&>(*systems_[slot]);
  }
  // The two systems every game uses, defined by their own layers (platform/physics, tween).
  PhysicsWorld& Physics();
  TweenEngine& Tweens();

  // ---- services
  KeyValueStore& Store() { return *Need(services_.store, "store"); }
  Clock& DeviceClock() { return *Need(services_.clock, "clock"); }
  Network& DeviceNetwork() { return *Need(services_.network, "network"); }
  UrlOpener& Urls() { return *Need(services_.urls, "urls"); }
  RandomSource& Random() { return *Need(services_.random, "random"); }
  Haptics& DeviceHaptics() { return *Need(services_.haptics, "haptics"); }
  AdService& Ads() { return *Need(services_.ads, "ads"); }
  AnalyticsService& Analytics() { return *Need(services_.analytics, "analytics"); }
  // From now on the world asks `ads` (which it keeps until it goes) instead of the service it had;
  // for a layer that wraps that service.
  AdService& AdoptAds(std::shared_ptr<AdService> ads);

  // Development log; goes to stderr unless a sink is set.
  void Log(std::string_view line);
  void SetLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }

  // ---- used by Component and GameObject
  SequenceId StartSequence(Component& owner, Sequence seq);
  void StopSequence(SequenceId id);
  void StopSequencesOf(const Component& owner);
  void CallLater(Component& owner, double seconds, SmallFunction<void()> fn);
  void CancelCallsLater(const Component& owner);
  std::size_t RunningSequenceCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Batch;
  friend struct WaitSeconds;
  friend struct NextFrame;
  friend class Sequence;

  struct DelayedCall {
    Component* owner;
    LifeToken life;
    double due;
    std::int64_t frame;
    SmallFunction<void()> fn;
    bool done = false;
  };
  struct InputEvent {
    enum class Kind { Press, Release, Pointer } kind;
    Ref<Component> collider;
    PointerEvent pointer;
  };

  void RegisterComponent(Component& c);
  // Recomputes active-in-hierarchy below obj after its own flag or parent changed, and runs the
  // enable or disable hooks of what changed.
  void ReparentActivity(GameObject& obj, bool wasActive);
  void ObjectActivated(GameObject& obj);    // became active in hierarchy
  void ObjectDeactivated(GameObject& obj);  // stopped being active in hierarchy
  void BringToLife(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunFirstRuns();
  void FixedStep();
  void ProcessInput();
  void PerFrame();
  void ResumeSequences();
  void RunDelayedCalls();
  void FlushDestroyed();
  void DestroyNow(GameObject& obj);
  void TearDown(GameObject& obj);
  void DoLoadScene(int buildIndex);
  void CancelSequencesOfInactive();
  void RunRunner(SequenceRunner& r);
  void Cancel(SequenceRunner& r);
  void Broadcast(void (Component::*hook)());
  void BroadcastPause(bool paused);
  void Compact();
  // Finished runners go back to the free list, for the next sequence to start.
  void ReapRunners();
  // The live components that may have a fixed-step or per-frame hook, in creation order.
  using HookList = std::vector<Component*>;
  void AddToHookLists(Component& c);
  void RemoveFromHookLists(Component& c);
  void RunHook(HookList& list, void (Component::*hook)(), bool ComponentHooks::*lacks);
  bool BatchOpen() const { return batchDepth_ > 0; }
  void EndBatch();
  void AddSystem(std::size_t slot, std::unique_ptr<WorldSystem> system);
  template <class S>
  static S* Need(S* service, const char* name) {
    if (!service) MissingService(name);
    return service;
  }
  [[noreturn]] static void MissingService(const char* name);

  WorldServices services_;
  std::vector<std::shared_ptr<void>> ownedServices_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;  // by slot; empty where not made

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null where removed
  HookList fixedStepList_, frameList_;
  std::uint64_t hookListEdits_ = 0;  // lets a walk notice that its list changed under it
  std::uint64_t nextOrder_ = 1;
  bool destroyedSinceCompact_ = false;
  std::uint64_t structureEdits_ = 0;
  std::vector<Ref<Component>> pendingFirstRun_;
  std::vector<GameObject*> batchObjects_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  int batchDepth_ = 0;
  std::uint64_t nextSerial_ = 1;

  struct SceneEntry {
    std::string name;
    SceneBuilder build;
  };
  std::map<int, SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  int sceneLoads_ = 0;
  double sceneLoadedAt_ = 0.0;
  std::string noSceneName_;

  std::vector<std::unique_ptr<SequenceRunner>> runners_;
  std::vector<std::unique_ptr<SequenceRunner>> freeRunners_;
  // Scratch lists reused from frame to frame, so that frames of play do not allocate. Those of
  // activity changes and teardown are by depth, since hooks may nest them.
  std::vector<Ref<GameObject>> flushObjects_;
  std::vector<Ref<Component>> flushComponents_;
  std::vector<InputEvent> inputScratch_;
  std::deque<std::vector<GameObject*>> changedScratch_;
  std::deque<std::vector<Ref<GameObject>>> subtreeScratch_;
  std::deque<std::vector<GameObject*>> childrenScratch_;
  std::size_t reparentDepth_ = 0;
  std::size_t teardownDepth_ = 0;
  SequenceId nextSequenceId_ = 1;
  std::vector<DelayedCall> delayed_;

  std::vector<InputEvent> input_;
  PointerRouter* router_ = nullptr;
  Ref<GameObject> pressed_;

  float frameTime_ = 1.0f / 60.0f;
  float deltaTime_ = 0.0f;
  double time_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool paused_ = false;
  bool startupResumeSent_ = false;
  bool startupHeld_ = false;
  bool quitting_ = false;
  bool inFrame_ = false;
  std::function<void(std::string_view)> logSink_;
};

}  // namespace zv
