#pragma once
// Where the tutorial's hand and its line go for one car: beside the car, never on it, so that the
// car the player is asked to tap stays in full view. Canvas pixels of the reference 1080 x 1920
// screen, y up (the tutorial overlay's frame, which follows the lot as it is framed).
#include "platform/core/World.h"
#include "platform/ui/Layout.h"

namespace zorvane::assembly {

struct Callout {
  zv::Vec2 fingertip{0.0f};  // where the finger points: just off the car's edge
  zv::Rect hand;             // the hand picture; its finger is at the middle of its edge by the car
  zv::Rect line;             // the line of text, on the far side of the hand
  bool below = true;         // the hand is under the car, pointing up
};

// Under the car when the hand and line fit there inside `bounds`, else over it; kept inside
// `bounds` sideways. `gap` is the room between the car and the finger, and the hand and the line.
Callout PlaceCallout(const zv::Rect& car, const zv::Rect& bounds, zv::Vec2 handSize, zv::Vec2 lineSize, float gap);

// The car's body (its box collider) through the level's own camera pose and lens on the reference
// screen, as canvas pixels, y up.
zv::Rect CarOnReferenceScreen(const zv::GameObject& car, const zv::GameObject& cameraPose, float fieldOfView);

}  // namespace zorvane::assembly
