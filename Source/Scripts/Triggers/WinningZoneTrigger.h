#pragma once
#include "platform/core/Event.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zorvane {

class CarsContainer;

// A finishing volume: counts the cars that reach it and raises LevelPassed when the count equals
// the number of cars of its container.
class WinningZoneTrigger : public zv::Component {
 public:
  zv::Ref<CarsContainer> _container;  // scene
  // Cars collected in this attempt by every zone (reset with each attempt).
  static int _collectedCars;
  zv::Event<> LevelPassed;
  static int CollectedCars();

  // Counts a car that entered. The car reports itself (it is removed on that same contact, which
  // would hide it from the zone's own side of the contact).
  void CountCar();

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("_container", _container); }
};

}  // namespace zorvane
