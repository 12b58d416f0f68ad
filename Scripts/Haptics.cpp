/*
 * Passes a vibration on to the device only when its duration is positive and the saved switch,
 * read afresh each time, is on.
 */
#include "Scripts/Haptics.h"
#include "Scripts/ProgressKeys.h"

#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/store/Store.h"

namespace zorvane {

bool Haptics::IsOn(zv::World& world) { return world.Store().GetInt(keys::kVibration, 1) == 1; }

void Haptics::Vibrate(zv::World& world, int milliseconds) {
  if (milliseconds <= 0 || !IsOn(world)) return;
  world.DeviceHaptics().Vibrate(milliseconds);
}

}  // namespace zorvane
