/*
 * Looks up the car's collision handler at creation, and puts the score shared by the cars back to
 * 10 when run state resets.
 */
#include "Source/Scripts/Cars/Car.h"

#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/UI/Emoji/Emoji.h"
#include "platform/core/RunState.h"

namespace zorvane {

int Car::_carScore = 10;

[[maybe_unused]] const bool kStateRegistered = zv::RunState::Register(zv::StateScope::Run, [] { Car::_carScore = 10; });

void Car::OnCreate() { _collisionHandler = Find<CarCollisionHandler>(); }

void Car::ShowEmoji() {
  if (Emoji* e = _emoji.get()) e->RandomEmoji();
}

}  // namespace zorvane
