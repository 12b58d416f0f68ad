#pragma once
#include <string_view>

#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zv {

class World;

// Combined effect of the canvas groups on an object and above it.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksTouches = true;
};
GroupState GroupStateOf(const GameObject& obj);

// Product of the group alphas above and on the object; 0 when it is inactive.
float EffectiveAlpha(const GameObject& obj);

// Active in the hierarchy, effective alpha above 0, and, when it has graphics, one of them is
// enabled with a colour alpha above 0.
bool IsVisible(const GameObject& obj);

// Why a player pressing the centre of a button would not click it. Hidden is about what the player
// sees: pointer routing ignores alpha, so a fully faded button still clicks.
enum class ClickBlocker {
  None,
  Inactive,         // object inactive or the button disabled
  Hidden,           // effective alpha 0
  NotInteractable,  // the button or a group above it
  Covered,          // another element takes the hit at the button's centre
  Unreachable,      // nothing takes a hit there (no hit target, groups let hits through, off screen)
};
std::string_view ToString(ClickBlocker b);

// screenSize defaults to the reference resolution of the button's canvas.
ClickBlocker WhyNotClickable(const Button& button);
ClickBlocker WhyNotClickable(const Button& button, Vec2 screenSize);

// The element a pointer at screenPoint hits: the topmost enabled Graphic with raycastTarget on an
// active object whose groups all block touches and whose rect holds the point. Canvases are
// visited by sortOrder; within a canvas, depth-first child order is draw order (later on top).
Graphic* HitTest(World& world, Vec2 screenPoint, Vec2 screenSize);

// The button a hit on `g` goes to: the nearest enabled Button on its object or above it.
Button* ButtonOf(const Graphic& g);

// The button is enabled, active, and it and its groups are interactable (coverage not checked).
bool CanClick(const Button& button);

}  // namespace zv
