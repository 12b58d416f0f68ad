#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The bars at the top (level, coins, lives), the settings and restart buttons and the start
// button: fills in levelBar, coinBar and livesBar.
void BuildHud(GameSceneParts& parts);

// Every coin balance on screen follows "Coin" (the win panel's counts up by itself). Runs once the
// panels that show a balance are built.
void FollowCoinBalance(GameSceneParts& parts);

}  // namespace zorvane::assembly
