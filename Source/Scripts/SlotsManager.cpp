/*
 * Switches a level's extra parking slots on from the front of a list, removing each as it goes, so
 * the list holds only what is still off. Permanent slots are counted in the store and switched on
 * again at creation; temporary ones are not counted and last only for this level. The parking
 * controller sees a new slot once its points are refilled.
 */
#include "Source/Scripts/SlotsManager.h"
#include "Scripts/ProgressKeys.h"
#include "Scripts/SavedCount.h"

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "platform/store/Store.h"

namespace zorvane {

namespace {
using keys::kSlot;
}

void SlotsManager::RefillParkingPoints(zv::World& world) {
  CarManager* cars = world.FindFirstActive<CarManager>();
  if (!cars) return;
  // Cleared first, since the search returns the points already listed as well.
  cars->parkingPoint.clear();
  for (ParkingPoint* p : world.FindActive<ParkingPoint>()) cars->parkingPoint.emplace_back(p);
}

// The list must not be empty; callers check that. An entry whose object is gone is still removed.
void SlotsManager::ActivateFirst() {
  if (zv::GameObject* slot = addAbleSlots.front().get()) slot->SetActive(true);
  addAbleSlots.erase(addAbleSlots.begin());
}

void SlotsManager::OnCreate() {
  auto& store = world().Store();
  if (!store.HasKey(kSlot)) store.SetInt(kSlot, 0);
  saved::HoldInRange(store, kSlot, 0, MainSlotManager::kMaxPermanentSlots);
  // Permanent slots bought in earlier levels come back before the level gathers its points.
  const int saved = store.GetInt(kSlot);
  // With 2 saved and 3 listed, the first two go on and one stays addable.
  if (saved >= 1 && saved <= static_cast<int>(addAbleSlots.size()))
    for (int k = 0; k < saved; ++k) ActivateFirst();
}

void SlotsManager::OnFirstRun() {
  if (MainSlotManager* main = MainSlotManager::instance.get()) main->slotManagerInstance = zv::Ref<SlotsManager>(this);
}

void SlotsManager::OnPermanentSlot() {
  if (addAbleSlots.empty()) return;
  auto& store = world().Store();
  if (store.GetInt(kSlot) < static_cast<int>(addAbleSlots.size())) {
    ActivateFirst();
    store.SetInt(kSlot, store.GetInt(kSlot) + 1);
  }
}

void SlotsManager::OnTemporarySlot() {
  if (addAbleSlots.empty()) return;
  ActivateFirst();
  RefillParkingPoints(world());
}

}  // namespace zorvane
