/*
 * Moves a car in two stages: a straight rigid-body run along its lane, then a frame-by-frame drive
 * along road paths. A press reserves a parking point and the release starts the run. EnterOnPath
 * tweens the car onto the active path and starts the drive, which stops at the path's end or when
 * `check` is set from outside. The first such stop switches to the reserved point's side path, and
 * at the end of a path Arrive parks the car and reports it to the car manager. The claim on a
 * point is tracked by `_holdsPoint` apart from `target`.
 */
#include "Source/Scripts/Cars/CarMover.h"

#include "Scripts/Haptics.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/MainPaths.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "platform/path/RoadPathObject.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace zorvane {

namespace {
// Below this squared length the lane counts as no lane at all.
constexpr float kZeroLaneSquared = 9.99999944e-11f;
}  // namespace

void CarMover::OnCreate() {
  _car = Find<Car>();
  _handler = Find<CarCollisionHandler>();
}

CarMover::CarMover() {
  // Room for every list a car refills in play, so that refilling them never allocates.
  parkingPoints.reserve(16);
  mainPaths.reserve(4);
}

void CarMover::CollectParkingPoints() {
  parkingPoints.clear();
  world().ForEachActive<ParkingPoint>([&](ParkingPoint* p) {
    parkingPoints.emplace_back(p);
    return true;
  });
}

void CarMover::OnFirstRun() {
  mainPaths.clear();
  world().ForEachActive<MainPaths>([&](MainPaths* m) {
    mainPaths.emplace_back(m);
    return true;
  });
  // A blocked car takes no press until the car that names it in `blockedCar` reaches the road.
  touchable = !isBlockCar;
  // A car marked `isgrounded` keeps the startPos it already has, the place StopCar bounces it to.
  if (!isgrounded) startPos = transform().Position();
  initiaPos = transform().Position();
  initialRotation = transform().EulerAngles();
  parkingPoints.clear();
  CollectParkingPoints();
  check = false;
  _car = Find<Car>();
  addToPointCheck = false;
  pointPathCheck = false;
  // Chooses from mainPaths, so it has to come after the list is filled.
  PathFinder();
}

zv::RigidBody* CarMover::Body() const {
  const Car* car = _car.get();
  return car ? car->Rigidbody() : nullptr;
}

bool CarMover::PressColliderLive() const {
  // Presses reach every collider of the car's object; only the press collider counts.
  const CarCollisionHandler* h = _handler.get();
  // Without a handler or a press collider there is nothing to test, so the press counts.
  if (!h || !h->_inputCollider.IsSet()) return true;
  return h->_inputCollider->IsActiveAndEnabled();
}

ParkingPoint* CarMover::TargetPoint() const {
  zv::GameObject* t = target.get();
  return t ? t->Find<ParkingPoint>() : nullptr;
}

bool CarMover::IsLeftSide() const { return isMoveLeftRight ? isLeftMove : backwordLeft; }

void CarMover::GiveBackReservation() {
  // The point is freed before the flag and the target are cleared, because both are needed to find
  // it.
  if (HoldsPoint())
    if (ParkingPoint* p = TargetPoint()) p->isnull = true;
  _holdsPoint = false;
  target.Reset();
}

void CarMover::BecomeTouchable() {
  if (isBlockCar || _shaken || _bouncing || _isMoving) return;
  if (const CarCollisionHandler* h = _handler.get(); h && h->onRoad) return;
  touchable = true;
}

// ---- pressing and straight driving

void CarMover::OnPress() {
  if (!touchable || !LevelManager::isTouch || !PressColliderLive()) return;
  Haptics::Vibrate(world(), Haptics::kPressMs);
  parkingPoints.clear();
  CollectParkingPoints();
  // A car keeps the point it already holds: taking a second one would leave the first held by a
  // car that is not going there.
  if (!HoldsPoint()) {
    for (const zv::Ref<ParkingPoint>& ref : parkingPoints) {
      ParkingPoint* p = ref.get();
      // `isnull` is true while a point is free; the first free one in list order is taken.
      if (!p || !p->isnull) continue;
      target = zv::Ref<zv::GameObject>(p->gameObject());
      targetReference = p;
      p->isnull = false;
      _holdsPoint = true;
      break;
    }
  }
  // Without a target the lane axis stays frozen, and OnRelease ignores the release too.
  if (!target) return;
  // Clears just the lane's own freeze bit, Z for a left-right car and X otherwise; the body's
  // other constraints stay.
  if (zv::RigidBody* body = Body())
    body->constraints &= ~(isMoveLeftRight ? zv::kFreezePositionZ : zv::kFreezePositionX);
}

void CarMover::OnRelease() {
  if (!touchable || !LevelManager::isTouch || _isMoving || !target) return;
  _isMoving = true;
  touchable = false;
}

void CarMover::OnFixedStep() {
  if (!_isMoving) return;
  // `_direction` is not normalised, so its length scales the speed: length 2 at speed 20 moves 0.8
  // units in a 0.02 s step.
  if (zv::RigidBody* body = Body())
    body->MovePosition(transform().Position() + _direction * _speed * world().DeltaTime());
  // A car with no lane cannot get anywhere, so its run ends and the point goes back to the others.
  if (glm::dot(_direction, _direction) < kZeroLaneSquared) {
    _isMoving = false;
    if (HoldsPoint())
      if (ParkingPoint* p = TargetPoint()) p->isnull = true;
    _holdsPoint = false;
  }
}

void CarMover::StopCar() {
  Haptics::Vibrate(world(), Haptics::kBounceMs);
  _isMoving = false;
  if (zv::RigidBody* body = Body()) body->velocity = zv::Vec3(0.0f);
  // No presses while it rolls back: it is at its start again when the bounce ends.
  touchable = false;
  _bouncing = true;
  zv::Ref<CarMover> self(this);
  world().Tweens().Move(gameObject(), startPos, kBounceSeconds).OnComplete([self] {
    CarMover* m = self.get();
    if (!m) return;
    if (zv::RigidBody* body = m->Body()) body->velocity = zv::Vec3(0.0f);
    // Lowered first, since BecomeTouchable refuses while the car is bouncing.
    m->_bouncing = false;
    m->BecomeTouchable();
  });
}

// ---- road paths

void CarMover::PathFinder() {
  const bool left = IsLeftSide();
  // With no active entry, `_activePath` stays as it was.
  for (const zv::Ref<MainPaths>& ref : mainPaths) {
    const MainPaths* m = ref.get();
    if (m && m->gameObject().ActiveInHierarchy()) _activePath = m->PathFor(left);
  }
}

void CarMover::EnterOnPath() {
  const zv::RoadPathObject* road = _activePath.get();
  // With no usable path the car stays put and no drive starts.
  if (!road || road->path.Empty()) return;
  const zv::RoadPath& path = road->path;
  const zv::Vec3 here = transform().Position();
  const zv::Vec3 joinPoint = path.ClosestPoint(here);
  const float d = path.ClosestDistance(here);
  const zv::Vec3 facing = zv::EulerFromQuat(path.RotationAtDistance(d, _pathEnd));
  // The drive goes on from the join point, not from the path's start: joining at 3 on a path of
  // length 10 leaves 7, or 1.4 s at speed 5.
  _distanceTraveled = d;
  zv::Ref<CarMover> self(this);
  // The turn starts once the move is done, so driving begins about 0.2 s after joining.
  world().Tweens().Move(gameObject(), joinPoint, kJoinSeconds).OnComplete([self, facing] {
    CarMover* m = self.get();
    if (!m) return;
    m->world().Tweens().Rotate(m->gameObject(), facing, kJoinSeconds).OnComplete([self] {
      if (CarMover* mover = self.get()) mover->StartPathDrive();
    });
  });
}

void CarMover::StartPathDrive() {
  // One drive per car: a drive still running from an earlier join would step the car twice.
  if (_pathDrive != 0) StopSequence(_pathDrive);
  _pathDrive = StartSequence(MoveOnPath());
}

void CarMover::MoveCar(const zv::RoadPath& path) {
  // Places the car first and advances afterwards, so the drive's first frame is exactly at the
  // join distance.
  transform().SetPosition(path.PointAtDistance(_distanceTraveled, _pathEnd));
  transform().SetRotation(path.RotationAtDistance(_distanceTraveled, _pathEnd));
  _distanceTraveled += _pathSpeed * world().DeltaTime();
}

zv::Sequence CarMover::MoveOnPath() {
  for (;;) {
    const zv::RoadPathObject* road = _activePath.get();
    if (!road || !(_distanceTraveled < road->path.Length()) || check) break;
    _isMoving = true;
    MoveCar(road->path);
    co_await zv::NextFrame();
  }
  const zv::RoadPathObject* road = _activePath.get();
  // `addToPointCheck` keeps a later drive, such as the one on the way out, from parking the car
  // again.
  if (road && _distanceTraveled >= road->path.Length() && target && !addToPointCheck) Arrive();
  if (check && target && !pointPathCheck) {
    pointPathCheck = true;
    // Cleared before joining the side path, or the new drive would stop on its first pass.
    check = false;
    if (const ParkingPoint* p = TargetPoint()) _activePath = IsLeftSide() ? p->leftPath : p->rightPath;
    _distanceTraveled = 0.0f;
    EnterOnPath();
  }
}

void CarMover::Arrive() {
  addToPointCheck = true;
  const zv::Vec3 point = target->transform().Position();
  // The point gives x and z while the car keeps its own height: a point at x 4 with an offset of
  // 0.5 rests the car at x 4.5.
  const zv::Vec3 rest{point.x + pointOffset.x, transform().Position().y, point.z + pointOffset.z};
  _isMoving = false;
  zv::TweenEngine& tweens = world().Tweens();
  tweens.Move(gameObject(), rest, 0.0f);
  tweens.Rotate(gameObject(), zv::Vec3(0.0f, kParkedYaw, 0.0f), 0.0f);
  CarManager* manager = CarManager::instance.get();
  if (manager) {
    ++manager->carsOnPoint;
    manager->carsOnParkingPoint.emplace_back(gameObject());
  }
  // The way out has to be in place before the match check below.
  if (const ParkingPoint* p = TargetPoint()) _activePath = p->outSidePath;
  _distanceTraveled = 0.0f;
  // The match may send this very car out again at once.
  if (manager && manager->sitCheck) manager->CheckSame();
}

}  // namespace zorvane
