#pragma once
// Where a tap takes each car: its body and a margin, grown towards a finger's width where there
// is room. The game sizes its press colliders with this, and the generator lays out only lots
// where every car's area reaches a finger on a phone, so both read the same numbers.
#include <vector>

#include "platform/core/Math.h"

namespace zorvane::content {

// A rectangle on the ground: [0] is world x, [1] world z.
struct GroundRect {
  zv::Vec2 min{0.0f}, max{0.0f};
  zv::Vec2 Size() const { return max - min; }
  zv::Vec2 Center() const { return (min + max) * 0.5f; }
};

struct PressCar {
  GroundRect body;
  int queue = -1;  // the cars of one queue wait on one spot, one at a time: never each other's neighbours
};

// About 44 points on a 390-point phone with the lot framed to fit, in world units.
inline constexpr float kPressFinger = 5.0f;

// Each car's area (in the order given). Areas never overlap and stop where a road begins.
std::vector<GroundRect> PressAreas(const std::vector<PressCar>& cars, const std::vector<GroundRect>& roads);

}  // namespace zorvane::content
