#include "Source/Scripts/CarSpawner.h"

#include <algorithm>
#include <string>

#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/ReverseManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

namespace {

zv::TweenKey RollInKey(const zv::GameObject& car) { return zv::TweenKeyOf("roll-in") ^ (car.Serial() << 8); }

bool Contains(const std::vector<zv::Ref<zv::GameObject>>& list, const zv::GameObject* obj) {
  return std::any_of(list.begin(), list.end(), [obj](const zv::Ref<zv::GameObject>& r) { return r.get() == obj; });
}
void Erase(std::vector<zv::Ref<zv::GameObject>>& list, const zv::GameObject* obj) {
  auto it = std::find_if(list.begin(), list.end(), [obj](const zv::Ref<zv::GameObject>& r) { return r.get() == obj; });
  if (it != list.end()) list.erase(it);
}
void DropGone(std::vector<zv::Ref<zv::GameObject>>& list) {
  std::erase_if(list, [](const zv::Ref<zv::GameObject>& r) { return !r; });
}

}  // namespace

void CarSpawner::UniqueId(int id) {
  uniqueId = id;
  for (const auto& car : carsToExit)
    if (car)
      if (CarMover* mover = car->Find<CarMover>()) mover->GroundId = id;
}

void CarSpawner::OnFirstRun() {
  ShowCount();
  placedPosition = placedPoint->transform().Position();
  if (!carsToExit.empty() && carsToExit.front()) scale = carsToExit.front()->transform().LocalScale();
  if (!carsToExit.empty()) lastCarToExit = carsToExit.back();
  CallLater(0.0, [this] { ExitCar(); });
}

void CarSpawner::ShowCount() { text->text = std::to_string(carsToExit.size()); }

// ---- roll-in

void CarSpawner::ExitCar() {
  FinishRollIn();  // a roll-in still running lands first, so no car rolls in twice
  DropGone(carsToExit);
  if (carsToExit.empty()) return;
  zv::GameObject& car = *carsToExit.front();
  CarMover* mover = car.Find<CarMover>();
  if (ReverseManager* reverse = ReverseManager::instance.get(); reverse && mover && reverse->IsSendingBack(*mover)) {
    // The front car is still shrinking on its way back in; it rolls out once it is hidden.
    _exitDeferred = true;
    return;
  }
  _exitDeferred = false;
  car.transform().SetLocalScale(zv::Vec3(0.0f));
  car.SetActive(true);
  if (mover) mover->startPos = placedPosition;
  _rollingIn = zv::Ref<zv::GameObject>(car);
  zv::Ref<CarSpawner> self(this);
  zv::Ref<zv::GameObject> rolled(car);
  auto& tweens = world().Tweens();
  tweens.Scale(car, scale, kRollInSeconds).SetEase(zv::Ease::InOutBounce).SetId(RollInKey(car));
  tweens.Move(car, placedPosition, kRollInSeconds).SetId(RollInKey(car)).OnComplete([self, rolled] {
    if (self && rolled) self->CompleteRollIn(*rolled);
  });
}

void CarSpawner::CompleteRollIn(zv::GameObject& car) {
  if (_rollingIn.get() != &car) return;
  _rollingIn.Reset();
  Erase(carsToExit, &car);
  carsExited.insert(carsExited.begin(), zv::Ref<zv::GameObject>(car));
  ShowCount();
}

void CarSpawner::FinishRollIn() {
  zv::GameObject* car = _rollingIn.get();
  if (!car) return;
  world().Tweens().Kill(RollInKey(*car));
  car->transform().SetLocalScale(scale);
  car->transform().SetPosition(placedPosition);
  CompleteRollIn(*car);
}

// ---- taking cars back

void CarSpawner::PutBack(zv::GameObject& car) {
  ReverseManager* reverse = ReverseManager::instance.get();
  carsToExit.insert(carsToExit.begin(), zv::Ref<zv::GameObject>(car));
  if (CarMover* mover = car.Find<CarMover>(); mover && reverse) {
    reverse->SendBack(*mover, this);
    reverse->RemoveFromList(*mover);
  }
}

void CarSpawner::BackToGroundOne(zv::GameObject& obj) {
  ReverseManager* reverse = ReverseManager::instance.get();
  if (!reverse) return;
  FinishRollIn();
  DropGone(carsExited);
  Erase(carsExited, &obj);
  if (CarMover* mover = obj.Find<CarMover>()) {
    reverse->SendBack(*mover, nullptr);
    reverse->RemoveFromList(*mover);
  }
  if (&obj != lastCarToExit.get() && !carsExited.empty()) {
    zv::Ref<zv::GameObject> next = carsExited.front();
    carsExited.erase(carsExited.begin());
    PutBack(*next);
  }
  ShowCount();
  // The returned car is now the latest roll-in; earlier ones still out stay listed, so sending
  // back all cars later still reaches them.
  carsExited.insert(carsExited.begin(), zv::Ref<zv::GameObject>(obj));
}

void CarSpawner::BackToGroundAll() {
  ReverseManager* reverse = ReverseManager::instance.get();
  if (!reverse) return;
  FinishRollIn();
  DropGone(carsExited);
  // A parked car of this queue that the list lost sight of counts as its earliest roll-in: it
  // must leave the parked-car list here, or sending back all cars would never end.
  for (auto it = reverse->car.rbegin(); it != reverse->car.rend(); ++it) {
    CarMover* mover = it->get();
    if (!mover || ReverseManager::QueueOf(*mover) != this) continue;
    if (!Contains(carsExited, &mover->gameObject())) carsExited.emplace_back(mover->gameObject());
  }
  if (!carsExited.empty()) {
    zv::Ref<zv::GameObject> earliest = carsExited.back();
    carsExited.pop_back();
    if (CarMover* mover = earliest->Find<CarMover>()) {
      reverse->SendBack(*mover, nullptr);
      reverse->RemoveFromList(*mover);
    }
    // Latest first, each to the front: they roll in again in their old order.
    const auto later = std::move(carsExited);
    carsExited.clear();
    for (const auto& car : later)
      if (car) PutBack(*car);
    ShowCount();
    carsExited.push_back(earliest);
  }
  reverse->CarGoingToPoint();
}

bool CarSpawner::IsWaiting(const zv::GameObject& car) const { return Contains(carsToExit, &car); }

void CarSpawner::CarPutBack(const zv::GameObject& car) {
  if (!_exitDeferred || carsToExit.empty() || carsToExit.front().get() != &car) return;
  ExitCar();
}

}  // namespace zorvane
