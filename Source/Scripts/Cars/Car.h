#pragma once
#include "platform/core/Event.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class RigidBody;
}

namespace zorvane {

class CarCollisionHandler;
class Emoji;

// Identity, colour code and score value of a car.
class Car : public zv::Component {
 public:
  zv::Ref<zv::RigidBody> _rigidbody;               // scene
  zv::Ref<CarCollisionHandler> _collisionHandler;  // looked up when created
  zv::Ref<Emoji> _emoji;                           // scene
  static int _carScore;                            // coins a collected car is worth, shared (10)
  int uniqueNumber = 0;                            // scene: colour number
  bool reserve = false;                            // scene: second boarding key

  static int CarScore() { return _carScore; }
  CarCollisionHandler* CollisionHandler() const { return _collisionHandler.get(); }
  zv::RigidBody* Rigidbody() const { return _rigidbody.get(); }
  // A random crash face above the car; for scene bindings.
  void ShowEmoji();

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("_rigidbody", _rigidbody); }

 protected:
  void OnCreate() override;
};

}  // namespace zorvane
