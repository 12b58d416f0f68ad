#include "Source/Scripts/Triggers/WinningZoneTrigger.h"

#include "Source/Scripts/Cars/CarsContainer.h"

namespace zorvane {

int WinningZoneTrigger::_collectedCars = 0;

int WinningZoneTrigger::CollectedCars() { return _collectedCars; }

void WinningZoneTrigger::CountCar() {
  ++_collectedCars;
  const CarsContainer* container = _container.get();
  if (container && _collectedCars == static_cast<int>(container->Cars().size())) LevelPassed.Raise();
}

}  // namespace zorvane
