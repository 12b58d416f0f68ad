#pragma once
#include "platform/core/Event.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class BoxCollider;
}

namespace zorvane {

class Car;
class CarMover;
class CarSpawner;

// Turns a car's trigger contacts into game events.
//
// A car carries two colliders on its own object: the trigger volume that meets other cars and
// markers, and the press collider `_inputCollider`. The press collider lives on kPressLayer, which
// pairs with nothing, so every contact between two cars reaches each side exactly once.
class CarCollisionHandler : public zv::Component {
 public:
  zv::Ref<zv::BoxCollider> _inputCollider;  // scene: takes the player's presses
  zv::Ref<Car> _car;                        // looked up when created
  zv::Ref<CarMover> _mover;                 // looked up when created
  zv::Event<Car*> Collected;                // raised when the car enters a winning zone
  zv::Ref<CarSpawner> carToCome;            // scene: queue whose next car rolls in at the road
  bool onRoad = false;
  bool canPunch = true;
  bool stopColliderCheck = false;
  bool customeSitingColliderCheck = false;

  static constexpr int kPressLayer = 31;
  static constexpr float kPunchSeconds = 0.5f;

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("_inputCollider", _inputCollider); }

 protected:
  void OnCreate() override;
  void OnTriggerContact(zv::BoxCollider& other) override;

 private:
  void Hold();
  void Punch(zv::GameObject& otherCar, CarMover& otherMover);
  void Leave();
};

}  // namespace zorvane
