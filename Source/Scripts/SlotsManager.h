#pragma once
#include <vector>

#include "platform/core/World.h"

namespace zorvane {

// A level's extra parking slots that are still switched off, in the order they are switched on.
class SlotsManager : public zv::Component {
 public:
  std::vector<zv::Ref<zv::GameObject>> addAbleSlots;  // scene: each holds a free ParkingPoint

  void OnPermanentSlot();
  void OnTemporarySlot();

  // Gives the running level's parking controller every active parking point again, so a slot
  // just switched on can be claimed at once.
  static void RefillParkingPoints(zv::World& world);

 protected:
  void OnCreate() override;
  void OnFirstRun() override;

 private:
  void ActivateFirst();
};

}  // namespace zorvane
