/*
 * Runs a tree of objects and components: bringing them to life, calling their hooks, loading
 * scenes, delivering input, resuming coroutines and destroying what was queued. Frame drives it
 * all in a fixed order, from a pending scene load to the final flush of destroyed objects.
 * Destruction has two stages: teardown runs the hooks and marks lifetime tokens dead, and Compact
 * later releases the memory, so queued references read empty in between. Components get rising
 * order numbers, and the hook lists stay sorted by them. Hooks may call back into the world, so
 * the loops work by index, on swapped-out queues or on references that are tested again.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <atomic>
#include <cstdlib>

#include "platform/core/Check.h"

namespace zv {

namespace {
// Waits are compared with a little slack so that a frame time of 0.02 s (not exact in binary)
// still ends a 0.2 s wait after ten frames.
constexpr double kTimeSlack = 1e-6;
// At most this much time is made up with fixed steps in one frame; a longer stall is dropped.
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

// A running timed sequence: the root coroutine and the stack of nested sequences it awaits.
struct SequenceRunner {
  enum class Wake { Frame, Time };
  World* world = nullptr;
  SequenceId id = 0;
  Component* owner = nullptr;
  LifeToken ownerLife;
  Sequence::Handle root;
  // These handles are borrowed: only root is destroyed by the runner, while a nested coroutine
  // belongs to the Sequence object that its parent awaits.
  std::vector<Sequence::Handle> stack;  // innermost last
  Wake wake = Wake::Frame;
  double wakeTime = 0.0;
  std::int64_t waitFrame = 0;
  bool pushedChild = false;
  bool running = false;
  bool cancelRequested = false;
  bool finished = false;

  ~SequenceRunner() {
    if (root) root.destroy();
  }
};

// Only registers the child on top of the runner's stack and leaves the parent suspended. RunRunner
// sees pushedChild and resumes the child in the same pass, then returns to the parent once the
// child is done.
bool Sequence::await_suspend(Handle parent) {
  SequenceRunner* r = parent.promise().runner;
  h_.promise().runner = r;
  r->stack.push_back(h_);
  r->pushedChild = true;
  return true;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  SequenceRunner* r = h.promise().runner;
  r->wake = SequenceRunner::Wake::Time;
  r->wakeTime = r->world->time_ + seconds;
  // ResumeSequences wants a later frame than this one as well as the time, so a wait of zero
  // seconds still lasts until the next frame.
  r->waitFrame = r->world->frameCount_;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  SequenceRunner* r = h.promise().runner;
  r->wake = SequenceRunner::Wake::Frame;
  r->waitFrame = r->world->frameCount_;
}

// ---- construction

void ReserveSequenceFrames();  // FramePool.cpp

namespace {
// Room reserved up front for what a level in play keeps in flight at once.
constexpr std::size_t kReservedRunners = 64;
constexpr std::size_t kReservedPending = 256;
}  // namespace

// The counter is shared by all worlds and atomic, so no two calls get the same slot. A world that
// uses only slot 3 has empty slots 0 to 2, which is why the loops over systems_ test for null.
std::size_t NextSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

World::World(WorldServices services) : services_(services) {
  ReserveSequenceFrames();
  systems_.reserve(8);
  runners_.reserve(kReservedRunners);
  freeRunners_.reserve(kReservedRunners);
  // Runners are made ahead and recycled, so StartSequence allocates one only when the free list is
  // empty.
  for (std::size_t i = 0; i < kReservedRunners; ++i) {
    freeRunners_.push_back(std::make_unique<SequenceRunner>());
    freeRunners_.back()->stack.reserve(4);
  }
  delayed_.reserve(kReservedRunners);
  pendingFirstRun_.reserve(kReservedPending);
  pendingDestroy_.reserve(kReservedPending);
  pendingComponentDestroy_.reserve(kReservedPending);
  flushObjects_.reserve(kReservedPending);
  flushComponents_.reserve(kReservedPending);
  input_.reserve(16);
  inputScratch_.reserve(16);
}

World::~World() {
  // Components get their disable and destroy hooks, so shared instances can let go of them.
  pendingScene_ = -1;
  for (auto& o : objects_)
    if (o && o->life_->alive && !o->transform_.Parent()) TearDown(*o);
  // Coroutine frames and delayed calls may refer to components, so they go while the objects still
  // have their memory. The systems are still there during the destroy hooks above.
  runners_.clear();
  delayed_.clear();
  // The last made goes first: a later system may have been made on an earlier one.
  while (!systems_.empty()) systems_.pop_back();
  components_.clear();
  objects_.clear();
}

AdService& World::AdoptAds(std::shared_ptr<AdService> ads) {
  if (ads) {
    // services_ holds a plain pointer; the shared pointer kept in ownedServices_ is what keeps the
    // service in existence. A null argument leaves the current service in place.
    services_.ads = ads.get();
    ownedServices_.push_back(std::move(ads));
  }
  return Ads();
}

void World::AddSystem(std::size_t slot, std::unique_ptr<WorldSystem> system) {
  if (slot >= systems_.size()) systems_.resize(slot + 1);
  systems_[slot] = std::move(system);
}

void World::MissingService(const char* name) {
  std::fprintf(stderr,
               "zv::World: this world was given no %s service: set WorldServices::%s, or fill the empty "
               "ones with zv::DefaultServices (platform/defaults/DefaultServices.h)\n",
               name, name);
  std::abort();
}

void World::Log(std::string_view line) {
  if (logSink_) {
    logSink_(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

// ---- objects

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  ZV_ASSERT(!parent || (&parent->world() == this && parent->Life()->alive && !parent->IsDestroyPending()),
            "CreateObject under a parent that is destroyed or belongs to another world: keep a Ref to the parent "
            "and test it, or create the object at the top of the scene.");
  auto owned = std::make_unique<GameObject>(*this, std::move(name), nextSerial_++);
  GameObject& obj = *owned;
  objects_.push_back(std::move(owned));
  obj.sceneIndex_ = activeScene_;
  if (parent) {
    obj.transform_.parent_ = parent;
    obj.transform_.Touch();
    parent->transform_.children_.push_back(&obj);
    obj.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  // Inside a batch the object is only noted down; its components get no hooks until the batch
  // closes.
  if (BatchOpen()) {
    obj.inBatch_ = true;
    batchObjects_.push_back(&obj);
  }
  return obj;
}

GameObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->life_->alive && o->name_ == name) return o.get();
  return nullptr;
}

std::size_t World::ObjectCount() const {
  std::size_t n = 0;
  for (const auto& o : objects_)
    if (o->life_->alive) ++n;
  return n;
}

// Only queues the object, which stays alive and keeps getting hooks until FlushDestroyed. The
// pending flag makes a second call do nothing.
void World::Destroy(GameObject& obj) {
  ZV_ASSERT(&obj.world() == this, "Destroy of an object of another world: destroy it through obj.world().");
  if (!obj.life_->alive || obj.destroyPending_) return;
  obj.destroyPending_ = true;
  pendingDestroy_.emplace_back(obj);
}

// The same component may be queued twice; the flush finds the second reference empty and skips it.
void World::Destroy(Component& c) {
  if (c.destroyed_) return;
  pendingComponentDestroy_.emplace_back(c);
}

void World::RegisterComponent(Component& c) {
  c.order_ = nextOrder_++;
  ++structureEdits_;
  components_.push_back(&c);
  GameObject& obj = *c.owner_;
  if (BatchOpen() && !obj.inBatch_) {
    // A component added to a live object inside a batch also waits for the batch to close.
    obj.inBatch_ = true;
    batchObjects_.push_back(&obj);
  }
  // On an inactive object the component gets not even OnCreate; ObjectActivated makes up for it
  // when the object first becomes active.
  if (obj.inBatch_ || !obj.activeInHierarchy_) return;
  BringToLife(c);
  if (c.enabled_) EnableComponent(c);
}

void World::BringToLife(Component& c) {
  if (c.created_ || c.destroyed_) return;
  c.created_ = true;
  c.OnCreate();
}

void World::EnableComponent(Component& c) {
  if (c.live_ || !c.created_ || c.destroyed_ || !c.enabled_) return;
  // Set before OnEnable, so an enable call from inside the hook returns early. A component
  // switched off and on before its first run can be queued twice; RunFirstRuns then skips the
  // second entry by its started_ flag.
  c.live_ = true;
  AddToHookLists(c);
  c.OnEnable();
  if (!c.started_) pendingFirstRun_.emplace_back(c);
}

void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  RemoveFromHookLists(c);
  c.OnDisable();
}

// Keeps each list sorted by creation order, which the binary searches here and in RunHook rely on.
// With orders 3, 7 and 9 in the list, component 5 goes in at index 1. Each change raises
// hookListEdits_, which tells a walk in progress to find its place again.
void World::AddToHookLists(Component& c) {
  auto add = [&](HookList& list, bool ComponentHooks::*lacks) {
    if (c.Lacks(lacks)) return;
    // Mostly appended: components come to life in creation order.
    if (list.empty() || list.back()->order_ < c.order_) {
      list.push_back(&c);
    } else {
      auto at = std::lower_bound(list.begin(), list.end(), c.order_,
                                 [](const Component* a, std::uint64_t o) { return a->order_ < o; });
      if (at != list.end() && *at == &c) return;
      list.insert(at, &c);
    }
    ++hookListEdits_;
  };
  add(fixedStepList_, &ComponentHooks::noFixedStep);
  add(frameList_, &ComponentHooks::noFrame);
}

void World::RemoveFromHookLists(Component& c) {
  for (HookList* list : {&fixedStepList_, &frameList_}) {
    auto at = std::lower_bound(list->begin(), list->end(), c.order_,
                               [](const Component* a, std::uint64_t o) { return a->order_ < o; });
    if (at != list->end() && *at == &c) {
      list->erase(at);
      ++hookListEdits_;
    }
  }
}

namespace {
// Sets the flags of the whole subtree without calling a hook, and lists the changed objects with
// parents before children. A child switched off itself stays inactive under an active parent, and
// so does everything below it.
void Recompute(GameObject& o, bool parentActive, std::vector<GameObject*>& changed, bool (*get)(GameObject&),
               void (*set)(GameObject&, bool)) {
  const bool now = o.ActiveSelf() && parentActive;
  if (now != get(o)) {
    set(o, now);
    changed.push_back(&o);
  }
  for (GameObject* c : o.transform().Children()) Recompute(*c, now, changed, get, set);
}
}  // namespace

void World::ReparentActivity(GameObject& obj, bool wasActive) {
  ++structureEdits_;
  GameObject* parent = obj.transform_.Parent();
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  // The hooks called below can change activity again and re-enter this method, so each nesting
  // depth works on its own scratch lists.
  const std::size_t depth = reparentDepth_++;
  struct Leave {
    std::size_t& d;
    ~Leave() { --d; }
  } leave{reparentDepth_};
  if (changedScratch_.size() <= depth) changedScratch_.emplace_back();
  if (subtreeScratch_.size() <= depth) subtreeScratch_.emplace_back();
  std::vector<GameObject*>& changed = changedScratch_[depth];
  changed.clear();
  Recompute(
      obj, parentActive, changed, [](GameObject& o) { return o.activeInHierarchy_; },
      [](GameObject& o, bool v) { o.activeInHierarchy_ = v; });
  const bool now = obj.activeInHierarchy_;
  if (wasActive == now || changed.empty()) return;
  std::vector<Ref<GameObject>>& subtree = subtreeScratch_[depth];
  subtree.clear();
  // Held as references because a hook may destroy an object further down the list. The loops below
  // also test the activity flag again, since an earlier hook may have switched the object back.
  for (GameObject* o : changed) subtree.emplace_back(*o);
  if (now) {
    for (auto& r : subtree) {
      GameObject* o = r.get();
      if (!o || o->inBatch_ || !o->activeInHierarchy_) continue;
      ObjectActivated(*o);
    }
  } else {
    for (auto& r : subtree) {
      GameObject* o = r.get();
      if (!o || o->activeInHierarchy_) continue;
      ObjectDeactivated(*o);
    }
    CancelSequencesOfInactive();
  }
  subtree.clear();  // lets go of the lifetime tokens
}

void World::ObjectActivated(GameObject& obj) {
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    // Tested on every turn, because a hook of an earlier component may have deactivated the
    // object; the remaining components then wait for the next activation.
    if (!obj.activeInHierarchy_) return;
    BringToLife(c);
    if (c.enabled_) EnableComponent(c);
  }
}

void World::ObjectDeactivated(GameObject& obj) {
  for (std::size_t i = 0; i < obj.components_.size(); ++i) DisableComponent(*obj.components_[i]);
}

World::Batch::Batch(World& w) : world_(w) { ++world_.batchDepth_; }
World::Batch::~Batch() {
  // Batches nest, and only closing the outermost one brings the objects to life.
  if (--world_.batchDepth_ == 0) world_.EndBatch();
}

void World::EndBatch() {
  std::vector<Ref<GameObject>> objs;
  objs.reserve(batchObjects_.size());
  // All flags are cleared and the list emptied before the first hook runs. Objects that hooks
  // create then come to life at once, and a component added to an object later in this list is not
  // held back for a batch that has already closed.
  for (GameObject* o : batchObjects_) {
    o->inBatch_ = false;
    objs.emplace_back(*o);
  }
  batchObjects_.clear();
  for (auto& r : objs) {
    GameObject* o = r.get();
    if (o && o->activeInHierarchy_) ObjectActivated(*o);
  }
}

// ---- destruction

void World::TearDown(GameObject& obj) {
  if (!obj.life_->alive) return;
  // Children go first, so a parent's destroy hook still sees a consistent tree above it.
  const std::size_t depth = teardownDepth_++;
  if (childrenScratch_.size() <= depth) childrenScratch_.emplace_back();
  std::vector<GameObject*>& children = childrenScratch_[depth];
  // A copy, because each child's teardown removes that child from this object's own list.
  children.assign(obj.transform_.children_.begin(), obj.transform_.children_.end());
  for (std::size_t i = 0; i < children.size(); ++i) TearDown(*children[i]);
  children.clear();
  --teardownDepth_;
  // Every component is disabled before the first OnDestroyed runs.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) DisableComponent(*obj.components_[i]);
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    // Set before the hook so that a Destroy call from inside it does nothing. The lifetime token
    // is cleared only after the hook, so references to the component still work while it runs.
    c.destroyed_ = true;
    if (c.created_) c.OnDestroyed();
    c.life_->alive = false;
  }
  obj.life_->alive = false;
  obj.activeInHierarchy_ = false;
  destroyedSinceCompact_ = true;
  ++structureEdits_;
  if (GameObject* p = obj.transform_.parent_) {
    auto& sib = p->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    obj.transform_.parent_ = nullptr;
    obj.transform_.Touch();
  }
}

// Runs the hooks within the call, but the memory stays until the next Compact.
void World::DestroyNow(GameObject& obj) {
  TearDown(obj);
  CancelSequencesOfInactive();
}

void World::FlushDestroyed() {
  // Destroy hooks may queue more destruction, so this repeats until both queues are empty.
  // Swapping each queue out first lets the hooks append without disturbing the list being walked.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto& comps = flushComponents_;
    comps.clear();
    comps.swap(pendingComponentDestroy_);
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      DisableComponent(*c);
      c->destroyed_ = true;
      if (c->created_) c->OnDestroyed();
      c->life_->alive = false;
      c->owner_->componentGone_ = true;
      destroyedSinceCompact_ = true;
      ++structureEdits_;
      StopSequencesOf(*c);
    }
    auto& objs = flushObjects_;
    objs.clear();
    objs.swap(pendingDestroy_);
    for (auto& r : objs)
      if (GameObject* o = r.get()) TearDown(*o);
  }
  flushComponents_.clear();
  flushObjects_.clear();
  CancelSequencesOfInactive();
  if (destroyedSinceCompact_) Compact();
}

void World::Compact() {
  destroyedSinceCompact_ = false;
  // Runners first: they may hold coroutine frames whose locals refer to components.
  ReapRunners();
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.done || !d.life->alive; }),
      delayed_.end());
  // This test reads each component, so it has to come before the sweeps below that free components
  // and objects.
  components_.erase(
      std::remove_if(components_.begin(), components_.end(), [](Component* c) { return !c || c->destroyed_; }),
      components_.end());
  // Only objects that lost a component alone have a list to sweep (a destroyed object goes whole).
  for (auto& o : objects_) {
    if (!o->componentGone_) continue;
    o->componentGone_ = false;
    if (!o->life_->alive) continue;
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->destroyed_; }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->life_->alive; }),
                 objects_.end());
}

// ---- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  ZV_ASSERT(build, "RegisterScene without a builder: pass the function that builds the scene.");
  scenes_[buildIndex] = SceneEntry{std::move(name), std::move(build)};
}

// Only notes the request; the load happens at the start of a frame. Of several requests before
// then the last one wins, and an unknown index is logged and leaves an earlier request standing.
void World::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = buildIndex;
}

const std::string& World::ActiveSceneName() const {
  auto it = scenes_.find(activeScene_);
  return it == scenes_.end() ? noSceneName_ : it->second.name;
}

void World::DoLoadScene(int buildIndex) {
  // Roots are gathered first, and a child goes with its root whatever its own keep flag says.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->life_->alive && !o->transform_.Parent() && !o->keepAcrossLoads_) roots.push_back(o.get());
  for (GameObject* r : roots) TearDown(*r);
  // Drops entries whose object the teardown has just destroyed; a kept object that was queued for
  // destruction stays queued.
  pendingDestroy_.erase(
      std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(), [](const Ref<GameObject>& r) { return !r; }),
      pendingDestroy_.end());
  CancelSequencesOfInactive();
  Compact();
  // Changed after the teardown and before the build, so destroy hooks still see the old scene and
  // new objects are stamped with the new index.
  activeScene_ = buildIndex;
  ++sceneLoads_;
  sceneLoadedAt_ = time_;
  SceneBuilder build = scenes_.at(buildIndex).build;  // a copy: the builder may register scenes
  {
    // The batch holds back all hooks until the builder has returned, so OnCreate and OnEnable find
    // the complete scene.
    Batch batch(*this);
    build(*this);
  }
  // Any component of the scene may come to life in play (a panel shown): the hook lists keep
  // room for all of them, so that none grows in a frame of play.
  fixedStepList_.reserve(components_.size());
  frameList_.reserve(components_.size());
}

// ---- the frame

void World::Frame(float dt) {
  if (inFrame_) throw std::logic_error("World::Frame called from inside a frame");
  inFrame_ = true;
  ++frameCount_;
  deltaTime_ = dt;
  time_ += dt;

  if (pendingScene_ >= 0) {
    const int s = pendingScene_;
    // Cleared before the load, so a scene requested by the builder or a hook is kept for the next
    // frame.
    pendingScene_ = -1;
    DoLoadScene(s);
  }

  RunFirstRuns();
  // The first frame that is not held sends one OnAppPause(false), after the first runs, so started
  // components hear it.
  if (!startupResumeSent_ && !startupHeld_) {
    startupResumeSent_ = true;
    BroadcastPause(false);
  }

  fixedAccumulator_ += dt;
  int steps = 0;
  // Time short of a whole step carries over: a frame worth 2.5 steps runs two and keeps half a
  // step. A frame worth 20 steps runs 16, then the remainder is set to zero.
  while (fixedAccumulator_ + kTimeSlack >= kFixedStep) {
    if (steps == kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0.0;
      break;
    }
    FixedStep();
    fixedAccumulator_ -= kFixedStep;
    ++steps;
  }

  // Input comes before the frame hooks, so they see its effects in the same frame. The flush comes
  // last, so what was queued for destruction during the frame is still there for the steps before
  // it.
  ProcessInput();
  PerFrame();
  ResumeSequences();
  RunDelayedCalls();
  FlushDestroyed();
  inFrame_ = false;
}

void World::RunFirstRuns() {
  // OnFirstRun may enable more components, which append to this list and are reached in the same
  // pass. An entry that is not live now is dropped; enabling the component queues it again.
  for (std::size_t i = 0; i < pendingFirstRun_.size(); ++i) {
    Component* c = pendingFirstRun_[i].get();
    if (!c || c->started_ || !c->live_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnFirstRun();
  }
  pendingFirstRun_.clear();
}

// Walks a hook list in creation order as a walk over every component would: what is created during
// the walk waits for the next one, what stops being live is skipped, and a component that starts
// being live ahead of the walk is still reached. A component whose type turns out to do without
// the hook leaves the list.
void World::RunHook(HookList& list, void (Component::*hook)(), bool ComponentHooks::*lacks) {
  const std::uint64_t last = nextOrder_ - 1;  // created before the walk
  std::uint64_t edits = hookListEdits_;
  std::uint64_t done = 0;  // order of the last component visited
  std::size_t i = 0;
  while (true) {
    // The list changed during the last hook, so the index is found again from the order number.
    // With orders 2, 5 and 8, if component 5 gets 2 removed, the old index 2 would now be past the
    // end; searching for 6 gives index 1, which is component 8.
    if (edits != hookListEdits_) {
      i = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), done + 1,
                                                    [](const Component* a, std::uint64_t o) { return a->order_ < o; }) -
                                   list.begin());
      edits = hookListEdits_;
    }
    if (i >= list.size()) break;
    Component* c = list[i];
    if (c->order_ > last) break;
    done = c->order_;
    ++i;
    if (!c->started_ || !c->live_ || !c->IsActiveAndEnabled()) continue;
    (c->*hook)();
    if (c->Lacks(lacks) && c->live_) {
      auto at = std::lower_bound(list.begin(), list.end(), c->order_,
                                 [](const Component* a, std::uint64_t o) { return a->order_ < o; });
      if (at != list.end() && *at == c) {
        list.erase(at);
        ++hookListEdits_;
      }
    }
  }
}

void World::FixedStep() {
  inFixedStep_ = true;
  // Repeated before each step, because RunHook skips components whose first run has not happened
  // yet.
  RunFirstRuns();
  RunHook(fixedStepList_, &Component::OnFixedStep, &ComponentHooks::noFixedStep);
  // By index: a system may be made while another steps.
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i]) systems_[i]->FixedStep(kFixedStep);
  inFixedStep_ = false;
}

void World::SendTriggerContact(GameObject& obj, BoxCollider& other) {
  // A handler may add components or disable later ones, hence the index and the live test on each
  // turn.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.live_ && !c.destroyed_) c.OnTriggerContact(other);
  }
}

void World::PerFrame() {
  RunFirstRuns();
  RunHook(frameList_, &Component::OnFrame, &ComponentHooks::noFrame);
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i]) systems_[i]->FrameStep(deltaTime_);
}

// ---- input

void World::QueuePress(Component& collider) {
  ZV_ASSERT(collider.Life()->alive && &collider.world() == this,
            "QueuePress on a collider that is gone or of another world: hold it in a Ref and test it first.");
  // Held as a reference, so a press on a collider destroyed before ProcessInput is skipped.
  input_.push_back(InputEvent{InputEvent::Kind::Press, Ref<Component>(collider), {}});
}
void World::QueueRelease() { input_.push_back(InputEvent{InputEvent::Kind::Release, {}, {}}); }
void World::QueuePointer(PointerEvent e) { input_.push_back(InputEvent{InputEvent::Kind::Pointer, {}, e}); }

void World::ProcessInput() {
  auto& events = inputScratch_;
  events.clear();
  // What handlers queue during this pass lands in the other buffer and waits for the next call.
  events.swap(input_);
  for (auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Press:
        if (Component* c = e.collider.get()) DeliverPress(*c);
        break;
      case InputEvent::Kind::Release:
        DeliverRelease();
        break;
      case InputEvent::Kind::Pointer:
        // Without a router, pointer events are dropped.
        if (router_) router_->Route(*this, e.pointer);
        break;
    }
  }
  events.clear();
}

bool World::DeliverPress(Component& collider) {
  if (!collider.IsActiveAndEnabled()) return false;
  GameObject& obj = collider.gameObject();
  // Remembered so that the release goes to the object that was pressed, wherever the pointer is by
  // then. A newer press replaces it.
  pressed_ = Ref<GameObject>(obj);
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.live_ && !c.destroyed_) c.OnPress();
  }
  return true;
}

void World::DeliverRelease() {
  GameObject* obj = pressed_.get();
  // Cleared before the hooks, so one press gets at most one release. An object destroyed or
  // deactivated since the press gets none.
  pressed_.Reset();
  if (!obj || !obj->activeInHierarchy_) return;
  for (std::size_t i = 0; i < obj->components_.size(); ++i) {
    Component& c = *obj->components_[i];
    if (c.live_ && !c.destroyed_) c.OnRelease();
  }
}

// ---- application notifications

void World::BroadcastPause(bool paused) {
  // The count is taken first, so components that the hooks create are not notified in this round.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->IsActiveAndEnabled()) c->OnAppPause(paused);
  }
}

void World::Broadcast(void (Component::*hook)()) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->IsActiveAndEnabled()) (c->*hook)();
  }
}

// Repeated calls do nothing. Pausing only sets the flag and tells the components: Frame does not
// test paused_.
void World::Pause() {
  if (paused_) return;
  paused_ = true;
  BroadcastPause(true);
}

void World::Resume() {
  if (!paused_) return;
  paused_ = false;
  BroadcastPause(false);
}

void World::Quit() {
  if (quitting_) return;
  quitting_ = true;
  Broadcast(&Component::OnAppQuit);
}

// ---- timed sequences and delayed calls

SequenceId World::StartSequence(Component& owner, Sequence seq) {
  // What counts is that the owner's object is active, not that the component is enabled. A refused
  // sequence is destroyed with the parameter, and 0 is returned, as it also is when the sequence
  // ends before its first wait.
  if (!seq.Valid() || owner.destroyed_ || !owner.owner_->activeInHierarchy_) return 0;
  std::unique_ptr<SequenceRunner> r;
  if (freeRunners_.empty()) {
    r = std::make_unique<SequenceRunner>();
  } else {
    r = std::move(freeRunners_.back());
    freeRunners_.pop_back();
    r->stack.clear();
    r->wake = SequenceRunner::Wake::Frame;
    r->wakeTime = 0.0;
    r->pushedChild = r->running = r->cancelRequested = r->finished = false;
  }
  r->world = this;
  r->id = nextSequenceId_++;
  r->owner = &owner;
  r->ownerLife = owner.life_;
  r->root = seq.Release();
  r->root.promise().runner = r.get();
  r->stack.push_back(r->root);
  r->waitFrame = frameCount_;
  // The runner has its own allocation, so this reference holds even if the sequence starts others
  // and runners_ grows.
  SequenceRunner& ref = *r;
  runners_.push_back(std::move(r));
  RunRunner(ref);
  return ref.finished ? 0 : ref.id;
}

void World::RunRunner(SequenceRunner& r) {
  r.running = true;
  std::exception_ptr error;
  // Resumes the innermost coroutine until one waits. If A awaits B, the stack becomes A, B and B
  // runs at once; when B waits, the loop ends with both on the stack. A later call resumes B, pops
  // it when done and goes on with A in the same pass.
  while (!r.stack.empty()) {
    Sequence::Handle h = r.stack.back();
    r.pushedChild = false;
    h.resume();
    if (r.cancelRequested) break;
    if (h.done()) {
      // Only the root's error leaves the runner. It is copied out here because the promise is
      // destroyed below, before the rethrow.
      if (h.promise().error && r.stack.size() == 1) error = h.promise().error;
      r.stack.pop_back();
      continue;  // resume the parent, whose await rethrows a child's error
    }
    if (r.pushedChild) continue;  // a nested sequence starts right away
    break;                        // waiting
  }
  r.running = false;
  if (r.cancelRequested || r.stack.empty()) {
    if (r.root) {
      r.root.destroy();
      r.root = {};
    }
    r.stack.clear();
    r.finished = true;
  }
  if (error) std::rethrow_exception(error);
}

void World::Cancel(SequenceRunner& r) {
  if (r.finished) return;
  // A coroutine must not be destroyed while it is executing, so one that cancels itself is only
  // flagged, and RunRunner destroys it once control is back there.
  if (r.running) {
    r.cancelRequested = true;
    return;
  }
  if (r.root) {
    r.root.destroy();
    r.root = {};
  }
  r.stack.clear();
  // The runner stays in runners_ until ReapRunners, so loops that call Cancel keep their indices.
  r.finished = true;
}

void World::StopSequence(SequenceId id) {
  for (auto& r : runners_)
    if (r->id == id) Cancel(*r);
}

void World::StopSequencesOf(const Component& owner) {
  for (std::size_t i = 0; i < runners_.size(); ++i)
    if (runners_[i]->owner == &owner) Cancel(*runners_[i]);
}

void World::CancelSequencesOfInactive() {
  for (std::size_t i = 0; i < runners_.size(); ++i) {
    SequenceRunner& r = *runners_[i];
    if (r.finished) continue;
    // The token is tested first, because the owner pointer may only be followed while the owner is
    // alive.
    if (!r.ownerLife->alive || !r.owner->owner_->activeInHierarchy_) Cancel(r);
  }
}

std::size_t World::RunningSequenceCount() const {
  std::size_t n = 0;
  for (const auto& r : runners_)
    if (!r->finished) ++n;
  return n;
}

void World::ResumeSequences() {
  // Sequences started during this pass have already run to their first wait and are left for a
  // later frame.
  const std::size_t n = runners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceRunner& r = *runners_[i];
    if (r.finished || r.running || frameCount_ <= r.waitFrame) continue;
    if (r.wake == SequenceRunner::Wake::Time && time_ + kTimeSlack < r.wakeTime) continue;
    RunRunner(r);
  }
  ReapRunners();
}

void World::ReapRunners() {
  // Closes the gaps while keeping the order: with the middle one of three runners finished, it
  // goes to the free list, the third moves to index 1 and the size becomes 2.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < runners_.size(); ++i) {
    if (runners_[i]->finished && !runners_[i]->running) {
      runners_[i]->ownerLife.reset();
      freeRunners_.push_back(std::move(runners_[i]));
    } else if (keep != i) {
      runners_[keep++] = std::move(runners_[i]);
    } else {
      ++keep;
    }
  }
  runners_.resize(keep);
}

void World::CallLater(Component& owner, double seconds, SmallFunction<void()> fn) {
  // The frame number is stored so that even a delay of zero seconds waits for a later frame.
  delayed_.push_back(DelayedCall{&owner, owner.life_, time_ + seconds, frameCount_, std::move(fn)});
}

void World::CancelCallsLater(const Component& owner) {
  // Only marks the entries, because this may be called from inside a delayed call while
  // RunDelayedCalls walks the list.
  for (auto& d : delayed_)
    if (d.owner == &owner) d.done = true;
}

void World::RunDelayedCalls() {
  const std::size_t n = delayed_.size();
  for (std::size_t i = 0; i < n; ++i) {
    DelayedCall& d = delayed_[i];
    if (d.done || !d.life->alive || frameCount_ <= d.frame || time_ + kTimeSlack < d.due) continue;
    d.done = true;
    // The callable is moved out first, since a CallLater inside it can reallocate the list and
    // move the entry it came from.
    auto fn = std::move(d.fn);
    fn();  // may append to delayed_: `d` is not used after this
  }
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.done || !d.life->alive; }),
      delayed_.end());
}

}  // namespace zv
