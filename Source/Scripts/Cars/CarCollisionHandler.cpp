#include "Source/Scripts/Cars/CarCollisionHandler.h"

#include <algorithm>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/MaterialChange.h"
#include "Source/Scripts/Obstacles/Obstacle.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "Source/Scripts/ReverseManager.h"
#include "Source/Scripts/Triggers/NavMeshPathTrigger.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace zorvane {

namespace {
constexpr float kPunchStrength = 10.0f;
constexpr int kPunchVibrato = 20;
constexpr float kPunchRandomness = 90.0f;
}  // namespace

void CarCollisionHandler::OnCreate() {
  _car = Find<Car>();
  _mover = Find<CarMover>();
  canPunch = true;
  zv::PhysicsWorld& physics = world().Physics();
  for (int layer = 0; layer < 32; ++layer) physics.SetLayerCollision(kPressLayer, layer, false);
  _inputCollider->layer = kPressLayer;
}

void CarCollisionHandler::Hold() {
  if (CarMover* mover = _mover.get()) mover->SetIsMoving(false);
  if (Car* car = _car.get())
    if (zv::RigidBody* body = car->Rigidbody()) body->isKinematic = true;
}

void CarCollisionHandler::Leave() {
  // A car that goes while still holding a point gives it back, so the lot keeps its space.
  if (CarMover* mover = _mover.get()) {
    if (mover->HoldsPoint())
      if (ParkingPoint* p = mover->target->Find<ParkingPoint>(); p && p->car.get() == &gameObject()) p->car.Reset();
    mover->GiveBackReservation();
    if (ReverseManager* reverse = ReverseManager::instance.get()) {
      auto& list = reverse->car;
      list.erase(
          std::remove_if(list.begin(), list.end(), [mover](const zv::Ref<CarMover>& r) { return r.get() == mover; }),
          list.end());
    }
  }
  world().Destroy(gameObject());
}

void CarCollisionHandler::Punch(zv::GameObject& otherCar, CarMover& otherMover) {
  CarMover* mover = _mover.get();
  if (!mover) return;
  canPunch = false;
  otherMover.touchable = false;
  otherMover.SetShaken(true);
  mover->touchable = false;
  world().Tweens().ShakeScale(otherCar, kPunchSeconds, zv::Vec3(kPunchStrength), kPunchVibrato, kPunchRandomness, true);
  // The end of the shake is timed on each car's own handler, not by the tween: the shaken car may
  // leave or be sent back mid-shake (killing its tweens), and this car must still punch again.
  zv::Ref<CarCollisionHandler> self(this);
  zv::Ref<CarMover> selfMover(mover);
  CallLater(kPunchSeconds, [self, selfMover] {
    if (CarMover* m = selfMover.get()) m->BecomeTouchable();
    if (CarCollisionHandler* h = self.get()) h->canPunch = true;
  });
  zv::Ref<CarMover> shaken(otherMover);
  auto endShake = [shaken] {
    if (CarMover* o = shaken.get()) {
      o->SetShaken(false);
      o->BecomeTouchable();
    }
  };
  if (CarCollisionHandler* other = otherCar.Find<CarCollisionHandler>()) other->CallLater(kPunchSeconds, endShake);
  else CallLater(kPunchSeconds, endShake);
}

void CarCollisionHandler::OnTriggerContact(zv::BoxCollider& other) {
  CarMover* mover = _mover.get();
  Car* car = _car.get();
  if (!mover || !car) return;
  zv::GameObject& otherObj = other.gameObject();

  if (WinningZoneTrigger* zone = otherObj.Find<WinningZoneTrigger>()) {
    Collected.Raise(car);
    zone->CountCar();
    mover->SetIsMoving(false);
    if (zv::RigidBody* body = car->Rigidbody()) body->isKinematic = false;
    world().Tweens().KillTarget(gameObject());
    Leave();
  }

  if (otherObj.Find<NavMeshPathTrigger>() && !onRoad && mover->target) {
    Hold();
    _inputCollider->SetEnabled(false);
    onRoad = true;
    // A car already put back into its queue (still shrinking) rolls nothing in: the spot it
    // left belongs to the car just returned there.
    if (CarSpawner* queue = carToCome.get(); queue && !queue->IsWaiting(gameObject())) queue->ExitCar();
    if (zv::GameObject* blocked = mover->blockedCar.get()) {
      CarMover* blockedMover = blocked->Find<CarMover>();
      if (blockedMover && blockedMover->isBlockCar) {
        if (MaterialChange* look = blocked->FindInDescendants<MaterialChange>()) look->MaterialChanges();
        blockedMover->isBlockCar = false;
        blockedMover->BecomeTouchable();
      }
    }
    mover->EnterOnPath();
  }

  // On the road the path drives the car; a bounce back into the lot would strand it there.
  if (otherObj.Find<Obstacle>() && !onRoad) {
    mover->StopCar();
    mover->GiveBackReservation();
  }

  if (otherObj.CompareTag("Stop") && !stopColliderCheck && mover->target) {
    stopColliderCheck = true;
    mover->check = true;
    Hold();
    if (ParkingPoint* p = mover->target->Find<ParkingPoint>()) p->car = zv::Ref<zv::GameObject>(gameObject());
    if (ReverseManager* reverse = ReverseManager::instance.get()) reverse->car.emplace_back(mover);
  }

  if (otherObj.CompareTag("CustomerSiting") && !customeSitingColliderCheck) {
    customeSitingColliderCheck = true;
    mover->check = true;
    Hold();
    if (CarManager* manager = CarManager::instance.get()) manager->CustomerSited();
  }

  if (!onRoad && otherObj.Find<Car>()) {
    CarCollisionHandler* otherHandler = otherObj.Find<CarCollisionHandler>();
    CarMover* otherMover = otherObj.Find<CarMover>();
    if (otherHandler && otherMover && !otherHandler->onRoad) {
      mover->StopCar();
      if (canPunch && otherHandler->canPunch) Punch(otherObj, *otherMover);
      mover->GiveBackReservation();
    }
  }

  if (otherObj.CompareTag("End")) Leave();
}

}  // namespace zorvane
