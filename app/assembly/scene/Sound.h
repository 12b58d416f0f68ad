#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The speaker the game's sounds play through.
void BuildSound(GameSceneParts& parts);

}  // namespace zorvane::assembly
