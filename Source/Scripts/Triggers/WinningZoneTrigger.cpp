#include "Source/Scripts/Triggers/WinningZoneTrigger.h"

#include "Source/Scripts/Cars/CarsContainer.h"
#include "platform/core/RunState.h"

namespace zorvane {

int WinningZoneTrigger::_collectedCars = 0;

// Each attempt counts its own cars: a count left over would pass the next level part-way.
[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { WinningZoneTrigger::_collectedCars = 0; });

int WinningZoneTrigger::CollectedCars() { return _collectedCars; }

void WinningZoneTrigger::CountCar() {
  ++_collectedCars;
  if (_collectedCars == static_cast<int>(_container->Cars().size())) LevelPassed.Raise();
}

}  // namespace zorvane
