#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The home and pause buttons of play, the pause screen, the level-completed banner with its
// coin counter, and `Game`, which shows them; then hands the built levels to the level manager
// and builds a level that is chosen later. Fills in buttonBar.
void BuildScreens(GameSceneParts& parts);

}  // namespace zorvane::assembly
