#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The menu (play, the day's level and its streak) and the level-select map with its pages and
// the confirmation before a level, shown when the game is entered from the loading screen.
// Fills in menu.
void BuildMenu(GameSceneParts& parts);

}  // namespace zorvane::assembly
