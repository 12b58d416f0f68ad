#pragma once
namespace zv {
class World;
}

namespace zorvane {

// Short device vibrations, honouring the player's "Vibration" switch. Devices without a motor
// ignore the request.
class Haptics {
 public:
  Haptics() = delete;

  static constexpr int kPressMs = 20;   // a car is pressed
  static constexpr int kBounceMs = 40;  // a car bounces off another car or an obstacle

  // "Vibration" reads on when it is exactly 1; a store that has never held it counts as on,
  // the value the settings panel writes on a fresh install.
  static bool IsOn(zv::World& world);
  static void Vibrate(zv::World& world, int milliseconds);
};

}  // namespace zorvane
