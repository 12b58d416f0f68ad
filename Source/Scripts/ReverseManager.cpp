#include "Source/Scripts/ReverseManager.h"
#include "Scripts/SavedCount.h"
#include "Scripts/UiText.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/CarSpawnerIdAssign.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "platform/core/RunState.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

zv::Ref<ReverseManager> ReverseManager::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { ReverseManager::instance.Reset(); });

namespace {

// The shrink and the regrow of one car, so a later send-back can take over from them.
zv::TweenKey SendBackKey(const zv::GameObject& car) { return zv::TweenKeyOf("send-back") ^ (car.Serial() << 8); }

void SetText(const zv::Ref<zv::Text>& label, const std::string& value) {
  if (label) label->text = value;
}
void Show(const zv::Ref<zv::GameObject>& obj, bool visible) {
  if (obj) obj->SetActive(visible);
}

}  // namespace

void ReverseManager::OnCreate() {
  instance = zv::Ref<ReverseManager>(this);
  auto& store = world().Store();
  if (!store.HasKey(kReverseMovesKey)) store.SetInt(kReverseMovesKey, kStartingMoves);
  saved::HoldInRange(store, kReverseMovesKey, 0, INT_MAX);
  SetText(reverseMovesText, std::to_string(store.GetInt(kReverseMovesKey)));
}

void ReverseManager::OnFirstRun() {
  if (world().Store().GetInt(kReverseMovesKey) <= 0) Show(plusIcon, true);
}

void ReverseManager::OnFrame() {
  if (singleCheck) {
    singleCheck = false;
    Reverse();
  }
  if (allCheck) {
    allCheck = false;
    CarGoingToPoint();
  }
}

// ---- the parked-car list

void ReverseManager::RemoveFromList(const CarMover& mover) {
  auto it = std::find_if(car.begin(), car.end(), [&](const zv::Ref<CarMover>& m) { return m.get() == &mover; });
  if (it != car.end()) car.erase(it);
}

CarSpawner* ReverseManager::QueueOf(const CarMover& mover) {
  if (const CarCollisionHandler* handler = mover.Find<CarCollisionHandler>())
    if (CarSpawner* queue = handler->carToCome.get()) return queue;
  return CarSpawnerIdAssign::QueueNumbered(mover.GroundId);
}

// ---- reverse moves

void ReverseManager::ShowMoves(int moves) { SetText(reverseMovesText, std::to_string(moves)); }

void ReverseManager::Reverse() {
  while (!car.empty() && !car.back()) car.pop_back();
  auto& store = world().Store();
  if (car.empty() || store.GetInt(kReverseMovesKey) <= 0) return;

  const int left = store.GetInt(kReverseMovesKey) - 1;
  store.SetInt(kReverseMovesKey, left);
  if (left <= 0) {
    Show(plusIcon, true);
  } else {
    ShowMoves(left);
  }

  CarMover& last = *car.back();
  if (CarSpawner* queue = QueueOf(last)) {
    queue->BackToGroundOne(last.gameObject());
    RemoveFromList(last);  // the queue does so too; a car must not stay listed either way
  } else {
    SendBack(last, nullptr);
    car.pop_back();
  }
}

void ReverseManager::CarGoingToPoint() {
  while (!car.empty()) {
    CarMover* last = car.back().get();
    if (!last) {
      car.pop_back();
      continue;
    }
    if (CarSpawner* queue = QueueOf(*last)) {
      // The queue takes back all its cars and calls here again for the rest of the list.
      queue->BackToGroundAll();
      return;
    }
    SendBack(*last, nullptr);
    car.pop_back();
  }
  LevelManager::isTouch = true;
}

void ReverseManager::LevelFailRevive() { CarGoingToPoint(); }

// ---- purchase panel

void ReverseManager::AddReverseMovePanel() {
  Show(buyReversseMovePanel, true);
  LevelManager::isTouch = false;
}

void ReverseManager::Continu() {
  Show(buyReversseMovePanel, false);
  LevelManager::isTouch = true;
}

int ReverseManager::PriceOf(int moves) {
  switch (moves) {
    case 1:
      return 100;
    case 2:
      return 200;
    case 3:
      return 300;
    default:
      return 0;
  }
}

void ReverseManager::AddReverseMoves(int moves) {
  world().Log("Add Reverse Moves Here");
  // A negative count would take moves away under a success message.
  if (moves < 0) return;
  auto& store = world().Store();
  const int price = PriceOf(moves);
  if (store.GetInt(kCoinKey) < price) {
    buyStatusText->color = zv::Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    buyStatusText->text = Tr(Ui::ShopNotEnoughCoins);
  } else {
    store.SetInt(kCoinKey, store.GetInt(kCoinKey) - price);
    SetText(coinText, std::to_string(store.GetInt(kCoinKey)));
    store.SetInt(kReverseMovesKey, saved::Add(store.GetInt(kReverseMovesKey), moves));
    ShowMoves(store.GetInt(kReverseMovesKey));
    Show(plusIcon, false);
    buyStatusText->color = zv::Vec4(0.0f, 1.0f, 0.0f, 1.0f);
    buyStatusText->text = Tr(Ui::ShopPurchased);
  }
  StartSequence(wait());
}

void ReverseManager::AddMovesOnIAP(int moves) {
  auto& store = world().Store();
  store.SetInt(kReverseMovesKey, saved::Add(store.GetInt(kReverseMovesKey), moves));
  ShowMoves(store.GetInt(kReverseMovesKey));
  Show(plusIcon, false);
}

zv::Sequence ReverseManager::wait() {
  co_await zv::WaitSeconds(kStatusClearSeconds);
  SetText(buyStatusText, "");
}

// ---- send-back

bool ReverseManager::IsSendingBack(const CarMover& mover) const {
  return std::any_of(_sendingBack.begin(), _sendingBack.end(),
                     [&](const SendBackJob& j) { return j.mover.get() == &mover; });
}

zv::Vec3 ReverseManager::FullScaleOf(const CarMover& mover) {
  if (const CarSpawner* queue = QueueOf(mover)) return queue->scale;
  const zv::GameObject& obj = mover.gameObject();
  for (const KnownScale& known : _scales)
    if (known.car.get() == &obj) return known.scale;
  return obj.transform().LocalScale();
}

void ReverseManager::SendBack(CarMover& mover, CarSpawner* putBackInto) {
  zv::GameObject& obj = mover.gameObject();
  auto known = std::find_if(_scales.begin(), _scales.end(), [&](const KnownScale& k) { return k.car.get() == &obj; });
  if (known == _scales.end()) {
    std::erase_if(_scales, [](const KnownScale& k) { return !k.car; });
    _scales.push_back(KnownScale{zv::Ref<zv::GameObject>(obj), obj.transform().LocalScale()});
  }
  // The later decision wins: one reset per car, and no regrow left fighting the shrink.
  world().Tweens().Kill(SendBackKey(obj));
  std::erase_if(_sendingBack, [&](const SendBackJob& j) { return j.mover.get() == &mover || !j.mover; });
  const std::uint64_t id = _nextJob++;
  _sendingBack.push_back(
      SendBackJob{id, zv::Ref<CarMover>(mover), zv::Ref<CarSpawner>(putBackInto), putBackInto != nullptr});
  zv::Ref<ReverseManager> self(this);
  world().Tweens().Scale(obj, 0.0f, kShrinkSeconds).SetId(SendBackKey(obj)).OnComplete([self, id] {
    if (self) self->FinishSendBack(id);
  });
}

void ReverseManager::FinishSendBack(std::uint64_t job) {
  auto it = std::find_if(_sendingBack.begin(), _sendingBack.end(), [&](const SendBackJob& j) { return j.id == job; });
  if (it == _sendingBack.end()) return;
  SendBackJob done = *it;
  _sendingBack.erase(it);
  CarMover* mover = done.mover.get();
  if (!mover) return;
  if (done.toQueue && !done.queue) return;  // the queue is gone with its scene
  ResetCar(*mover, done.queue.get(), FullScaleOf(*mover));
}

void ReverseManager::ResetCar(CarMover& mover, CarSpawner* putBackInto, zv::Vec3 fullScale) {
  zv::GameObject& obj = mover.gameObject();
  CarCollisionHandler* handler = mover.Find<CarCollisionHandler>();

  // Free only what this car holds: a point it reserved, and the point it stands on. A point
  // another car has taken since stays taken.
  if (ParkingPoint* last = mover.targetReference.get(); last && last->car.get() == &obj) last->car.Reset();
  if (mover.target)
    if (ParkingPoint* point = mover.target->Find<ParkingPoint>(); point && point->car.get() == &obj) point->car.Reset();
  mover.GiveBackReservation();

  // A car taken back before it turned in may have turned in while it shrank.
  RemoveFromList(mover);

  // Whatever the car was doing ends here: a path join still under way would start a road drive in
  // the lot, and a bounce still running would carry it out of its hiding place.
  world().Tweens().KillTarget(obj);
  mover.EndBounceAndShake();
  mover.SetIsMoving(false);
  mover.check = false;
  obj.SetActive(false);
  obj.transform().SetEulerAngles(mover.initialRotation);
  obj.transform().SetPosition(putBackInto ? mover.initiaPos : mover.startPos);

  mover.touchable = !mover.isBlockCar;
  mover.addToPointCheck = false;
  mover.pointPathCheck = false;
  mover.PathFinder();

  if (handler) {
    handler->onRoad = false;
    if (handler->_inputCollider) handler->_inputCollider->SetEnabled(true);
    handler->stopColliderCheck = false;
  }

  if (putBackInto) {
    // It rolls in again from scale 0 up to the queue's size.
    obj.transform().SetLocalScale(putBackInto->scale);
  } else {
    obj.SetActive(true);
    world().Tweens().Scale(obj, fullScale, kShrinkSeconds).SetId(SendBackKey(obj));
  }

  // Only a car that had arrived on its point was counted there.
  if (CarManager* manager = CarManager::instance.get()) {
    auto& parked = manager->carsOnParkingPoint;
    auto it =
        std::find_if(parked.begin(), parked.end(), [&](const zv::Ref<zv::GameObject>& c) { return c.get() == &obj; });
    if (it != parked.end()) {
      parked.erase(it);
      manager->carsOnPoint -= 1;
    }
  }

  if (putBackInto) putBackInto->CarPutBack(obj);
}

}  // namespace zorvane
