#pragma once
// The lot's colours. The six car colours, the blocked black and the ground were picked together so
// that every pair stays apart for players with protanopia, deuteranopia or tritanopia too (checked
// after the Machado, Oliveira and Fernandes 2009 simulation at full severity, in CIEDE2000); the
// colour numbers are the ones level files use.
#include "platform/core/Math.h"

namespace zorvane::palette {

// Colour numbers 0..5 hold the checked colours; the level tool can make two more, which only
// their roof shapes keep apart from the rest.
inline constexpr int kCheckedColours = 6;
inline constexpr int kColours = 8;

// Smallest CIEDE2000 difference the checked set keeps under every simulation (the test holds it).
inline constexpr double kMinDifference = 20.0;

inline zv::Vec4 CarColour(int colour) {
  static const zv::Vec4 colours[kColours] = {
      {0.70f, 0.00f, 0.05f, 1},  // 0 red
      {0.10f, 0.50f, 1.00f, 1},  // 1 blue
      {1.00f, 1.00f, 0.10f, 1},  // 2 yellow
      {0.35f, 0.95f, 0.80f, 1},  // 3 green (a mint, so that it stays apart from yellow and orange)
      {0.40f, 0.00f, 0.55f, 1},  // 4 purple
      {0.85f, 0.50f, 0.00f, 1},  // 5 orange
      {0.98f, 0.55f, 0.75f, 1},  // 6 pink
      {0.50f, 0.30f, 0.15f, 1},  // 7 brown
  };
  return colours[((colour % kColours) + kColours) % kColours];
}

// A blocked car, paint and glass alike.
inline zv::Vec4 BlockedBlack() { return {0.08f, 0.08f, 0.09f, 1}; }

// The lot's paving, under and between the cars.
inline zv::Vec4 Ground() { return {0.48f, 0.47f, 0.44f, 1}; }

}  // namespace zorvane::palette
