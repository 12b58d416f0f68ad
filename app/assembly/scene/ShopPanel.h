#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The shop of undo moves, and the panel that says no spot can be added.
void BuildShopPanels(GameSceneParts& parts);

}  // namespace zorvane::assembly
