#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The hand that shows the first level's moves, when that level has any: fills in
// tutorialOverlay, the node that follows the lot as it is framed.
void BuildTutorial(GameSceneParts& parts);

}  // namespace zorvane::assembly
