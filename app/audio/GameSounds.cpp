#include "app/audio/GameSounds.h"

#include <algorithm>

#include "Scripts/SoundManager.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "app/assembly/GameApp.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/ui/Widgets.h"

namespace zorvane::audio {

const std::vector<SoundId>& GameSounds::Observe(zv::World& world) {
  out_.clear();
  if (world.SceneLoadCount() != loads_) {
    loads_ = world.SceneLoadCount();
    Reset();
  }
  Census(world);
  ObserveCars();
  ObservePanels(world);
  ObserveButtons();
  DrainSources();
  soundOn_ = SoundManager::IsSoundOn(world);
  if (!soundOn_) out_.clear();
  return out_;
}

void GameSounds::Reset() {
  cars_.clear();
  shownRoot_.Reset();
  passengers_.clear();
  climbing_ = 0;
  carSetOff_ = false;
  winShown_ = failShown_ = false;
  coinText_.clear();
  lastCoinTick_ = -1e9;
  // Buttons kept across the load keep their counts: take them as they are.
  clicks_ = -1;
}

void GameSounds::Add(SoundId id) {
  if (std::find(out_.begin(), out_.end(), id) == out_.end()) out_.push_back(id);
}

void GameSounds::Census(zv::World& world) {
  if (censusTaken_ && world.StructureEdits() == censusEdits_) return;
  censusTaken_ = true;
  censusEdits_ = world.StructureEdits();
  customers_.clear();
  buttons_.clear();
  sources_.clear();
  world.ForEachComponent([this](zv::Component* c) {
    if (auto* customer = dynamic_cast<Customer*>(c)) customers_.push_back(customer);
    else if (auto* button = dynamic_cast<const zv::Button*>(c)) buttons_.push_back(button);
    else if (auto* source = dynamic_cast<zv::AudioSource*>(c)) sources_.push_back(source);
  });
  // Room for every passenger there is, so that frames of play that follow allocate nothing.
  passengers_.reserve(customers_.size());
  passengersNow_.reserve(customers_.size());
}

GameSounds::CarState GameSounds::StateOf(const zv::GameObject* obj, const CarMover* m, const CarCollisionHandler* h) {
  if (!obj) return CarState::Gone;
  if (!obj->ActiveInHierarchy()) return CarState::Queued;
  if (!m || !h) return CarState::Lot;
  if (m->addToPointCheck) {
    if (const CarManager* cm = CarManager::instance.get())
      for (const auto& c : cm->carsOnParkingPoint)
        if (c.get() == obj) return CarState::Parked;
    return CarState::Leaving;
  }
  if (h->onRoad) return CarState::Road;
  if (m->IsBouncing()) return CarState::Bouncing;
  if (m->IsMoving() || m->target) return CarState::Moving;
  return CarState::Lot;
}

void GameSounds::ObserveCars() {
  const assembly::BuiltLevel* shown = nullptr;
  for (const assembly::BuiltLevel& lv : app_.BuiltLevels())
    if (lv.root && lv.root->ActiveInHierarchy()) shown = &lv;
  if (!shown) {
    shownRoot_.Reset();
    cars_.clear();
    ObservePassengers(false);
    return;
  }
  if (shownRoot_.get() != shown->root) {
    shownRoot_ = zv::Ref<zv::GameObject>(shown->root);
    cars_.clear();
    carSetOff_ = false;
  }
  if (cars_.empty())
    for (const auto& [id, obj] : shown->cars) {
      const zv::GameObject* car = obj.get();
      const CarMover* m = car ? car->Find<CarMover>() : nullptr;
      const CarCollisionHandler* h = car ? car->Find<CarCollisionHandler>() : nullptr;
      cars_[id] = {obj, m, h, StateOf(car, m, h)};
    }
  for (auto& [id, seen] : cars_) {
    const CarState now = StateOf(seen.car.get(), seen.mover, seen.handler);
    const CarState was = seen.state;
    if (now == was) continue;
    seen.state = now;
    // Press taken: the car sets off (a car that is bumped shakes in place, which is no press).
    if (was == CarState::Lot && (now == CarState::Moving || now == CarState::Road)) {
      Add(SoundId::Tap);
      Add(SoundId::Depart);
      carSetOff_ = true;
    }
    if (now == CarState::Bouncing) Add(SoundId::Bounce);
    // Arrived at its spot; when its passengers are waiting it boards in the same frame.
    const bool atSpot = now == CarState::Parked || now == CarState::Leaving;
    if (atSpot && was != CarState::Parked && was != CarState::Leaving) Add(SoundId::Park);
  }
  ObservePassengers(true);
}

void GameSounds::ObservePassengers(bool levelShown) {
  passengersNow_.clear();
  int climbing = 0;
  for (Customer* c : customers_) {
    if (!c->gameObject().ActiveInHierarchy()) continue;
    passengersNow_.emplace_back(c->gameObject());
    if (const zv::Animator* a = c->animat.get(); a && a->GetBool("stairs")) ++climbing;
  }
  // The queue moves up: someone starts up the steps toward the front (the rows taking their
  // places as the level opens are no move).
  if (levelShown && carSetOff_ && climbing > climbing_) Add(SoundId::Step);
  climbing_ = levelShown ? climbing : 0;
  // A passenger who was standing and is now gone (or hidden) has climbed into a car; when the
  // whole level goes away nobody boarded.
  if (levelShown)
    for (const auto& p : passengers_)
      if (!p || !p->ActiveInHierarchy()) {
        Add(SoundId::Board);
        break;
      }
  std::swap(passengers_, passengersNow_);
}

void GameSounds::ObservePanels(zv::World& world) {
  LevelManager* lm = LevelManager::instance.get();
  if (!lm) return;
  const bool win = lm->levelCompletePanel && lm->levelCompletePanel->ActiveInHierarchy();
  const bool fail = lm->levelFailPanel && lm->levelFailPanel->ActiveInHierarchy();
  const bool winBefore = winShown_;
  if (win && !winShown_) Add(SoundId::Win);
  if (fail && !failShown_) Add(SoundId::Loss);
  winShown_ = win;
  failShown_ = fail;
  // The total on the win panel counts up coin by coin; the total written as the panel opens is
  // no tick.
  const zv::Text* total = lm->levelCompleteTotalCoins.get();
  if (total && total->text != coinText_) {
    const bool counting = win && winBefore && total->gameObject().ActiveInHierarchy();
    coinText_ = total->text;
    if (counting && world.Time() - lastCoinTick_ >= kCoinTickInterval) {
      Add(SoundId::Coin);
      lastCoinTick_ = world.Time();
    }
  }
}

void GameSounds::ObserveButtons() {
  long clicks = 0;
  for (const zv::Button* b : buttons_) clicks += b->ClickCount();
  if (clicks_ >= 0 && clicks > clicks_) Add(SoundId::Tap);
  clicks_ = clicks;
}

void GameSounds::DrainSources() {
  for (zv::AudioSource* source : sources_) {
    if (source->PendingRequests().empty()) continue;
    for (const zv::PlayRequest& r : source->PendingRequests()) {
      if (r.kind == zv::PlayRequest::Kind::Stop || r.volume <= 0.0f) continue;
      if (auto id = SoundBank::FromClipName(r.clip.name)) Add(*id);
    }
    source->ClearPlayRequests();
  }
}

}  // namespace zorvane::audio
