#pragma once
#include <vector>

#include "platform/core/World.h"
#include "platform/path/RoadPath.h"

namespace zv {
class RoadPathObject;
class RigidBody;
}  // namespace zv

namespace zorvane {

class Car;
class CarCollisionHandler;
class ParkingPoint;
class MainPaths;

// Lane, reservation, straight drive, road-path drive and start pose of a car.
class CarMover : public zv::Component {
 public:
  CarMover();
  zv::Ref<zv::RoadPathObject> _activePath;
  zv::PathEnd _pathEnd = zv::PathEnd::Stop;  // scene
  zv::Ref<zv::GameObject> target;            // reserved parking point, empty when none
  zv::Ref<ParkingPoint> targetReference;     // point of the latest reservation, never cleared
  std::vector<zv::Ref<ParkingPoint>> parkingPoints;
  zv::Ref<Car> _car;
  bool _isMoving = false;
  std::vector<zv::Ref<MainPaths>> mainPaths;
  bool isMoveLeftRight = false;  // scene: lane along world Z
  bool isLeftMove = false;       // scene
  bool backwordLeft = false;     // scene
  zv::Vec3 _direction{0.0f};     // scene: lane, not normalised
  float _speed = 20.0f;          // scene
  float _pathSpeed = 5.0f;       // scene
  float _distanceTraveled = 0.0f;
  bool check = false;
  bool addToPointCheck = false;
  bool pointPathCheck = false;
  zv::Vec3 pointOffset{0.0f};  // scene
  zv::Vec3 startPos{0.0f};
  zv::Vec3 initiaPos{0.0f};
  zv::Vec3 initialRotation{0.0f};
  bool touchable = false;
  bool isgrounded = false;             // scene
  bool isBlockCar = false;             // scene, cleared on release
  zv::Ref<zv::GameObject> blockedCar;  // scene
  int GroundId = 0;

  static constexpr float kBounceSeconds = 0.2f;
  static constexpr float kJoinSeconds = 0.1f;  // each of the two join tweens
  static constexpr float kParkedYaw = -90.0f;

  bool IsMoving() const { return _isMoving; }
  void SetIsMoving(bool v) { _isMoving = v; }

  // Bounces the car back to startPos; the reservation is the caller's business.
  void StopCar();
  // Picks the main path of the car's side from the last active MainPaths entry.
  void PathFinder();
  // Joins _activePath at the point nearest the car, then drives along it.
  void EnterOnPath();

  // Left side: a Z-lane car with isLeftMove, or an X-lane car with backwordLeft.
  bool IsLeftSide() const;
  // True while the car's claim on target's point is live (taken by this car and not given back).
  bool HoldsPoint() const { return _holdsPoint && target.IsSet(); }
  // Frees the point this car still holds and forgets its target. A point the car no longer holds
  // (another car may have taken it since) is left alone.
  void GiveBackReservation();
  // Makes the car take presses again, unless something still keeps it off: it is blocked, being
  // shaken, bouncing, driving or on the road. Whatever holds it off makes it touchable when done.
  void BecomeTouchable();
  // Set while another car's punch shakes this one; it takes no press until the shake ends.
  void SetShaken(bool shaken) { _shaken = shaken; }
  bool IsShaken() const { return _shaken; }
  bool IsBouncing() const { return _bouncing; }
  // For a car reset elsewhere, whose tweens were killed with it: no bounce or shake is left to end.
  void EndBounceAndShake() {
    _bouncing = false;
    _shaken = false;
  }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  void OnPress() override;
  void OnRelease() override;
  void OnFixedStep() override;

 private:
  void CollectParkingPoints();
  zv::Sequence MoveOnPath();
  void MoveCar(const zv::RoadPath& path);
  void StartPathDrive();
  void Arrive();
  zv::RigidBody* Body() const;
  bool PressColliderLive() const;
  ParkingPoint* TargetPoint() const;

  zv::Ref<CarCollisionHandler> _handler;
  zv::SequenceId _pathDrive = 0;
  bool _holdsPoint = false;
  bool _bouncing = false;
  bool _shaken = false;
};

}  // namespace zorvane
