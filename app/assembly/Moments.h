#pragma once
// Dresses the panels and the tutorial for their moments: the win's confetti and the level's name,
// the loss with the full lot lit and what the front passenger needed, the tutorial's hand beside
// the car it points at with its line. The scene builders call these on what they have laid out.
#include "app/assembly/UiKit.h"

namespace zorvane {
class LevelManager;
class Tutorial;
}  // namespace zorvane

namespace zorvane::assembly {

// Confetti when the panel shows, and the level's name at `nameAt` (centre-anchored).
void DressWinPanel(UiKit& ui, zv::GameObject& win, LevelManager& lm, zv::Vec2 nameAt);

// The lot left lit under the panel's dim, and the line saying what the front passenger needed at
// `reasonAt` (centre-anchored).
void DressFailPanel(UiKit& ui, zv::GameObject& fail, LevelManager& lm, zv::Vec2 reasonAt);

// The tutorial's hand: `hand` is the node the tutorial moves from car to car (to each car's
// place, in the overlay that follows the lot). The picture and the line hang from it beside the
// car, laid out for `car` seen through the level's own camera pose; the pulse scales the picture
// only, so that the line stays still and easy to read.
void DressTutorialHand(UiKit& ui, zv::GameObject& hand, Tutorial& tutorial, zv::Vec2 place, const zv::GameObject& car,
                       const zv::GameObject& cameraPose, float fieldOfView);

}  // namespace zorvane::assembly
