#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The canvas of the panels that cover play, all hidden until their moment, in the order they
// stack: won, lost, restart, out of lives, the two shops and the settings panel's frame (its
// rows come with the settings). Fills in panels and settingsPanel.
void BuildPanels(GameSceneParts& parts);

}  // namespace zorvane::assembly
