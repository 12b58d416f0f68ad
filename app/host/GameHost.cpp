/*
 * Runs one game at a time in a world built on the services a front end gives. Start assembles the
 * world and Frame steps it; Pointer and Key only queue input for the next Frame. Level, StateOf
 * and State look at the running game without stepping it, and State gathers what they find into
 * one JSON object. Frame, PressKeyNow and State use the world without checking for it, so they
 * need a Start before them and no Stop since.
 */
#include "app/host/GameHost.h"

#include <cmath>

#include "Scripts/Tutorial.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "app/assembly/Availability.h"
#include "app/assembly/Hint.h"
#include "platform/core/RunState.h"
#include "platform/presentation/Camera.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/Store.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::host {

using json = nlohmann::json;

// The enum value is the index, so the names must stay in the order of CarState, from Queued at 0
// to Gone at 9.
const char* ToString(CarState s) {
  static const char* const names[] = {"queued", "lot",      "reserved", "driving", "bouncing",
                                      "road",   "approach", "parked",   "leaving", "gone"};
  return names[static_cast<int>(s)];
}

// The old run ends first, so its world is already gone when the run-wide state starts afresh.
// Clearing the pending keys keeps a key pressed in the old run from reaching the new one.
void GameHost::Start(const Services& s, int firstScene) {
  Stop();
  zv::RunState::StartRun();
  quit_ = false;
  pendingKeys_.clear();
  world_ = std::make_unique<zv::World>(
      zv::WorldServices{s.store, s.clock, s.network, s.urls, s.random, s.haptics, s.ads, s.analytics});
  if (s.house) s.house->Attach(*world_);
  // The frame time, log sink and router belong to the host and outlast a run, so each new world is
  // given them again, before its first scene is asked for.
  world_->SetFrameTime(fixedFrameTime_);
  if (logSink_) world_->SetLogSink(logSink_);
  world_->SetPointerRouter(&router_);
  app_.Install(*world_);
  sounds_ = std::make_unique<audio::GameSounds>(app_);
  world_->LoadScene(firstScene);
}

// The built-level cache is cleared because it recognises a world by its address, and a later world
// could be placed at the same one. Calling this twice is harmless, and the quit flag stays as it
// was until the next Start.
void GameHost::Stop() {
  sounds_.reset();
  world_.reset();
  builtIndex_ = {};
}

const std::vector<audio::SoundId>& GameHost::Frame(float dt, zv::Vec2 screen) {
  // Comes before the step, so that pointer events routed in it are measured against this frame's
  // screen.
  router_.SetScreenSize(screen);
  for (zv::UiKey key : pendingKeys_) zv::PressKey(*world_, key, screen);
  pendingKeys_.clear();
  // A car on the road moves once a frame and its markers (the parking stop, the boarding spot) are
  // seen only where it stands, so a long frame would carry it past them and strand the level. A
  // slow device or a stall gets as many frames of at most kLongestFrame as its time holds.
  const int parts = dt > kLongestFrame ? static_cast<int>(std::ceil(dt / kLongestFrame)) : 1;
  // The parts are equal and add up to dt: 0.05 s gives ceil(1.5) = 2 steps of 0.025 s.
  for (int i = 0; i < parts; ++i) world_->Frame(dt / static_cast<float>(parts));
  // Observed once, after all the parts, so a split frame still gives one list. With observation
  // off, the reference returned is to a member that stays empty.
  return soundsObserved_ ? sounds_->Observe(*world_) : noSounds_;
}

const std::vector<audio::SoundId>& GameHost::Frame(zv::Vec2 screen) { return Frame(world_->FrameTime(), screen); }

void GameHost::Pointer(bool down, zv::Vec2 pixel) {
  // Events before a start or after a quit are dropped, so a front end may pass them on at any
  // time.
  if (!world_ || quit_) return;
  world_->QueuePointer({down ? zv::PointerEvent::Kind::Down : zv::PointerEvent::Kind::Up, pixel});
}

// Goes around the queue: keys already waiting stay there for the next Frame.
const zv::KeyBinding* GameHost::PressKeyNow(zv::UiKey key, zv::Vec2 screen) {
  return zv::PressKey(*world_, key, screen);
}

void GameHost::Pause() {
  if (world_ && !quit_) world_->Pause();
}
void GameHost::Resume() {
  if (world_ && !quit_) world_->Resume();
}
// The flag is set before the world is told, so a repeated call does nothing, even one made from
// within the world's own Quit. The world itself remains until Stop, and its last state can still
// be read.
void GameHost::Quit() {
  if (!world_ || quit_) return;
  quit_ = true;
  world_->Quit();
}

int GameHost::LevelIndex() const {
  if (!world_) return -1;
  const int scene = world_->ActiveSceneIndex();
  // Only the game scene, the daily scene and scenes numbered above kLevelSceneBase can show a
  // level, so elsewhere the list is not searched.
  if (scene != assembly::GameApp::kGameScene && scene != assembly::GameApp::kDailyScene &&
      scene <= assembly::GameApp::kLevelSceneBase)
    return -1;
  const auto& lv = app_.BuiltLevels();
  BuiltIndex& b = builtIndex_;
  // The cached indices hold only for the same world, structure edit count and list address and
  // size; a change in one of them means working them out again.
  if (b.world != world_.get() || b.edits != world_->StructureEdits() || b.data != lv.data() || b.size != lv.size()) {
    b = BuiltIndex{world_.get(), world_->StructureEdits(), lv.data(), lv.size(), {}, 0};
    for (std::size_t i = 0; i < lv.size() && b.count >= 0; ++i) {
      if (!lv[i].root) continue;
      // A ninth built level does not fit the array of eight. The count then becomes -1, which ends
      // the loop and sends this and later calls to the full scan at the end until the cache is
      // rebuilt.
      if (b.count == static_cast<int>(b.built.size())) b.count = -1;
      else b.built[static_cast<std::size_t>(b.count++)] = static_cast<int>(i);
    }
  }
  if (b.count >= 0) {
    // The cache says which levels are built, not which one shows, so the active state is asked
    // anew on each call.
    for (int k = 0; k < b.count; ++k) {
      const int i = b.built[static_cast<std::size_t>(k)];
      if (const zv::GameObject* root = lv[static_cast<std::size_t>(i)].root; root && root->ActiveInHierarchy())
        return i;
    }
    return -1;
  }
  for (std::size_t i = 0; i < lv.size(); ++i)
    if (lv[i].root && lv[i].root->ActiveInHierarchy()) return static_cast<int>(i);
  return -1;
}

const assembly::BuiltLevel* GameHost::Level() const {
  const int i = LevelIndex();
  // Points into the app's own list, so it should not be kept across a change to that list.
  return i < 0 ? nullptr : &app_.BuiltLevels()[static_cast<std::size_t>(i)];
}

CarState GameHost::StateOf(const zv::GameObject* obj) const {
  if (!obj) return CarState::Gone;
  return StateOf(obj, obj->Find<CarMover>(), obj->Find<CarCollisionHandler>());
}

// The first test that holds decides, so their order matters. Gone and Queued are settled before
// the mover is read; past them both the mover and the handler must be there. addToPointCheck comes
// before onRoad, so a car that has reached its point is Parked or Leaving whatever the road flag
// says.
CarState GameHost::StateOf(const zv::GameObject* obj, const CarMover* m, const CarCollisionHandler* h) const {
  if (!obj) return CarState::Gone;
  if (!obj->ActiveInHierarchy()) return CarState::Queued;
  if (m->addToPointCheck) {
    if (const CarManager* cm = CarManager::instance.get())
      for (const auto& c : cm->carsOnParkingPoint)
        if (c.get() == obj) return CarState::Parked;
    return CarState::Leaving;
  }
  if (h->onRoad) return m->pointPathCheck ? CarState::Approach : CarState::Road;
  if (m->IsMoving()) return CarState::Driving;
  if (m->IsBouncing()) return CarState::Bouncing;
  // A car standing still with a target already set is Reserved; without one it is simply in the
  // lot.
  return m->target ? CarState::Reserved : CarState::Lot;
}

namespace {

// Keeps three decimals: 1.23456 becomes 1.235.
double Round(double v) { return std::round(v * 1000.0) / 1000.0; }

// Colour and mark of a car as its level file gives them: still known once the car is gone.
const content::CarData* CarDataOf(const content::LevelData& level, const std::string& id) {
  for (const auto& c : level.cars)
    if (c.id == id) return &c;
  for (const auto& q : level.queues)
    for (const auto& c : q.cars)
      if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

// The top-level keys are the same in every scene: what the scene lacks is written as null, zero or
// empty, so a reader need not test whether a key exists.
json GameHost::State(zv::Vec2 screen) const {
  json s;
  zv::World& world = *world_;
  s["scene"] = world.ActiveSceneIndex();
  s["frame"] = world.FrameCount();
  s["time"] = Round(world.Time());
  s["paused"] = world.IsPaused();
  s["levelIndex"] = LevelIndex();
  s["isTouch"] = LevelManager::isTouch;
  json prefs = json::object();
  for (const auto& e : world.Store().Entries()) {
    if (e.kind == zv::KeyValueStore::Entry::Kind::Int) prefs[e.key] = e.i;
    else if (e.kind == zv::KeyValueStore::Entry::Kind::Float) prefs[e.key] = e.f;
    else prefs[e.key] = e.s;
  }
  s["prefs"] = prefs;

  s["levelManager"] = nullptr;
  // Won and failed are read from whether their panels are active, not from a result kept
  // elsewhere.
  if (const LevelManager* lm = LevelManager::instance.get())
    s["levelManager"] = {{"won", lm->levelCompletePanel->ActiveInHierarchy()},
                         {"failed", lm->levelFailPanel->ActiveInHierarchy()},
                         {"levelCoin", lm->levelCoin}};

  const zv::Camera* cam = zv::Camera::Main(world);
  const assembly::BuiltLevel* lv = Level();
  json cars = json::array();
  if (lv) {
    // The day's level sits past the shipped ones; its gone cars keep no colour here.
    const auto index = static_cast<std::size_t>(LevelIndex());
    const content::LevelData* data = index < app_.Levels().size() ? &app_.Levels()[index] : nullptr;
    for (const auto& id : lv->carOrder) {
      json c;
      c["id"] = id;
      // Each id in carOrder needs an entry in cars, since at() throws without one. An entry whose
      // object is gone gives null and is described from the level data below.
      const zv::GameObject* obj = lv->cars.at(id).get();
      c["state"] = ToString(StateOf(obj));
      if (obj) {
        const Car* car = obj->Find<Car>();
        const CarMover* m = obj->Find<CarMover>();
        c["color"] = car->uniqueNumber;
        c["reserve"] = car->reserve;
        c["touchable"] = m->touchable;
        c["blocked"] = m->isBlockCar;
        const zv::Vec3 p = obj->transform().Position();
        c["position"] = {Round(p.x), Round(p.y), Round(p.z)};
      } else {
        // A gone car keeps the same keys as a live one. Without level data its colour is null and
        // its reserve false.
        const content::CarData* d = data ? CarDataOf(*data, id) : nullptr;
        c["color"] = d ? json(d->color) : json(nullptr);
        c["reserve"] = d && d->reserve;
        c["touchable"] = false;
        c["blocked"] = false;
        c["position"] = nullptr;
      }
      // Where to tap it: just above its middle, in screen pixels.
      if (obj && cam && obj->ActiveInHierarchy()) {
        const zv::Vec2 at = cam->WorldToScreenPoint(obj->transform().Position() + zv::Vec3(0, 0.7f, 0), screen);
        c["x"] = Round(at.x);
        c["y"] = Round(at.y);
      } else {
        c["x"] = c["y"] = nullptr;
      }
      cars.push_back(c);
    }
  }
  s["cars"] = cars;

  json points = json::array();
  // Taken from the shown level, so the counts and groups below are zero or empty when no level
  // shows.
  const CarManager* cm = lv ? lv->manager : nullptr;
  if (lv) {
    for (const zv::GameObject* p : lv->points) {
      const ParkingPoint* pp = p->Find<ParkingPoint>();
      json j{{"id", p->Name()}, {"active", p->ActiveInHierarchy()}, {"free", pp->isnull}};
      j["car"] = nullptr;
      // The point holds an object, not an id, so the id is found by comparing addresses over the
      // level's cars. A car the level does not list goes by its object name.
      if (const zv::GameObject* parked = pp->car.get())
        for (const auto& [id, ref] : lv->cars)
          if (ref.get() == parked) j["car"] = id;
      if (pp->car && j["car"].is_null()) j["car"] = pp->car->Name();
      points.push_back(j);
    }
  }
  s["points"] = points;
  s["carsOnPoint"] = cm ? cm->carsOnPoint : 0;
  s["currentLevelCars"] = cm ? cm->currentLevelCars : 0;
  s["totalLevelCars"] = cm ? cm->totalLevelCars : 0;
  json groups = json::array();
  if (cm) {
    // Customers that are gone are left out, but a group with none left still adds an empty array,
    // so the groups keep their positions.
    for (const auto& g : cm->_allCustomers) {
      json colours = json::array();
      for (const auto& c : g.customers)
        if (c) colours.push_back(c->Find<Customer>()->uniqueNumber);
      groups.push_back(colours);
    }
  }
  s["groups"] = groups;
  json queues = json::array();
  if (lv) {
    // queues and queueIds run in parallel: the same index must mean the same queue in both.
    for (std::size_t q = 0; q < lv->queues.size(); ++q) {
      const CarSpawner* sp = lv->queues[q];
      queues.push_back({{"id", lv->queueIds[q]}, {"waiting", sp->carsToExit.size()}, {"label", sp->text->text}});
    }
  }
  s["carQueues"] = queues;
  json hand = nullptr;
  if (const Tutorial* tutorial = world.FindFirstActive<Tutorial>())
    if (const zv::RectTransform* h = tutorial->hand.get(); h && zv::IsVisible(h->gameObject()))
      hand = {Round(h->anchoredPosition.x), Round(h->anchoredPosition.y)};
  s["tutorialHand"] = hand;  // where the shown hand points, null when none shows
  json hint = nullptr;
  if (const assembly::HintController* h = assembly::HintController::instance.get()) {
    // Indexed by the controller's state without a range check, so the texts must follow the order
    // of its enum, and a new state needs a text here.
    static const char* const kStates[] = {"idle", "waiting", "searching", "shown", "no way to win", "gave up"};
    hint = {{"state", kStates[static_cast<int>(h->state())]}, {"car", h->HintedCar()}};
  }
  s["hint"] = hint;  // what the hint booster says, null outside a level

  json visible = json::array(), buttons = json::array(), texts = json::object(), locked = json::array();
  json tutorialLine = nullptr;
  for (zv::RectTransform* r : world.FindActive<zv::RectTransform>()) {
    const zv::GameObject& o = r->gameObject();
    if (!zv::IsVisible(o)) continue;
    visible.push_back(o.Name());
    // texts is keyed by object name, so of two visible objects with one name the later text stays,
    // while `visible` lists both.
    if (const auto* t = o.Find<zv::Text>()) texts[o.Name()] = t->text;
    if (o.Name() == "tutorialLine") {
      const zv::Rect l = zv::ComputeScreenRect(o, screen);
      tutorialLine = {Round(l.min.x), Round(l.min.y), Round(l.max.x), Round(l.max.y)};
    }
    // What is drawn as not open yet (a level on the map, a booster in the row).
    if (const auto* i = o.Find<zv::Image>(); i && i->Enabled() && i->style == zv::ImageStyle::Locked)
      locked.push_back(o.Name());
  }
  // Takes every active button, including ones a press cannot reach, which `clickable` then tells.
  // A button without an Availability component counts as available.
  for (zv::Button* b : world.FindActive<zv::Button>()) {
    // A control that cannot act says so (it looks unavailable; a tap on it says why).
    const auto* guard = b->gameObject().Find<assembly::Availability>();
    const zv::Vec2 c = zv::ComputeScreenRect(b->gameObject(), screen).Center();
    buttons.push_back({{"name", b->gameObject().Name()},
                       {"clickable", zv::WhyNotClickable(*b, screen) == zv::ClickBlocker::None},
                       {"available", !guard || guard->Available()},
                       {"x", Round(c.x)},
                       {"y", Round(c.y)}});
  }
  s["visible"] = visible;
  s["buttons"] = buttons;
  s["texts"] = texts;
  s["tutorialLine"] = tutorialLine;  // the tutorial's line on screen (left, top, right, bottom), null when none shows
  s["locked"] = locked;
  // The save notice as the player sees it.
  s["notice"] = texts.contains("saveNoticeText") ? texts["saveNoticeText"] : json("");
  return s;
}

}  // namespace zorvane::host
