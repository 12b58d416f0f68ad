/*
 * Keeps the stored counts of permanent and temporary slot boosters in step with their labels, and
 * spends them on the running level. The level's SlotsManager registers itself here at its first
 * run; until then, or once its list is empty, no booster can be spent. Spending switches a slot
 * on, lowers the stored count, then refreshes the label and the parking controller's points.
 */
#include "Source/Scripts/MainSlotManager.h"
#include "Scripts/ProgressKeys.h"
#include "Scripts/SavedCount.h"

#include <climits>
#include <string>

#include "Source/Scripts/SlotsManager.h"
#include "platform/core/RunState.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

zv::Ref<MainSlotManager> MainSlotManager::instance;

// Drops the static reference with each attempt, so that it does not carry over into the next one.
[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { MainSlotManager::instance.Reset(); });

namespace {
using keys::kPSlot;
using keys::kSlot;
using keys::kTSlot;

void Show(const zv::Ref<zv::GameObject>& obj, bool shown) {
  if (zv::GameObject* o = obj.get()) o->SetActive(shown);
}
void Write(const zv::Ref<zv::Text>& text, int value) {
  if (zv::Text* t = text.get()) t->text = std::to_string(value);
}
}  // namespace

void MainSlotManager::OnCreate() {
  instance = zv::Ref<MainSlotManager>(this);
  auto& store = world().Store();
  // Only a missing key gets the starting booster; a stored 0 means used up and stays 0.
  if (!store.HasKey(kPSlot)) store.SetInt(kPSlot, 1);
  if (!store.HasKey(kTSlot)) store.SetInt(kTSlot, 1);
  saved::HoldInRange(store, kPSlot, 0, INT_MAX);
  saved::HoldInRange(store, kTSlot, 0, INT_MAX);
  saved::HoldInRange(store, kSlot, 0, kMaxPermanentSlots);
}

void MainSlotManager::OnFirstRun() {
  auto& store = world().Store();
  Write(pSlotText, store.GetInt(kPSlot));
  Write(tSlotText, store.GetInt(kTSlot));
  if (store.GetInt(kPSlot) <= 0) Show(pPlusIcon, true);
  if (store.GetInt(kSlot) == kMaxPermanentSlots) {
    Show(pSlotButton, false);
    Show(pSlotMax, true);
  } else {
    Show(pSlotMax, false);
  }
}

// A level without a slot list counts as one without extra slots.
bool MainSlotManager::LevelHasExtraSlots() const {
  const SlotsManager* level = slotManagerInstance.get();
  return level && !level->addAbleSlots.empty();
}

void MainSlotManager::AddPermanentSlot() {
  auto& store = world().Store();
  // An empty stock and a level with no slot left both end at the buy panel, with nothing spent.
  // Past this check slotManagerInstance is known to be set.
  if (store.GetInt(kPSlot) <= 0 || !LevelHasExtraSlots()) {
    Show(buyPanel, true);
    return;
  }
  slotManagerInstance->OnPermanentSlot();
  store.SetInt(kPSlot, store.GetInt(kPSlot) - 1);
  Write(pSlotText, store.GetInt(kPSlot));
  // OnPermanentSlot does not refresh the points itself, so without this the new slot could not be
  // claimed yet.
  SlotsManager::RefillParkingPoints(world());
  // Read again because OnPermanentSlot raises this count: going from 1 to 2 swaps the button for
  // the max sign.
  if (store.GetInt(kSlot) == kMaxPermanentSlots) {
    Show(pSlotButton, false);
    Show(pSlotMax, true);
  }
}

void MainSlotManager::AddTemporarySlot() {
  auto& store = world().Store();
  // Unlike the permanent booster, a refusal here is silent and opens no panel.
  if (store.GetInt(kTSlot) <= 0 || !LevelHasExtraSlots()) return;
  slotManagerInstance->OnTemporarySlot();
  store.SetInt(kTSlot, store.GetInt(kTSlot) - 1);
  Write(tSlotText, store.GetInt(kTSlot));
  SlotsManager::RefillParkingPoints(world());
}

void MainSlotManager::IncreasePermanentSlotOnIAP(int num) {
  auto& store = world().Store();
  store.SetInt(kPSlot, saved::Add(store.GetInt(kPSlot), num));
  Write(pSlotText, store.GetInt(kPSlot));
  Show(pPlusIcon, false);
}

void MainSlotManager::IncreaseTemporarySlotOnIAP(int num) {
  auto& store = world().Store();
  store.SetInt(kTSlot, saved::Add(store.GetInt(kTSlot), num));
  Write(tSlotText, store.GetInt(kTSlot));
  Show(tPlusIcon, false);
}

}  // namespace zorvane
