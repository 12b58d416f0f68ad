#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The row of boosters under the lot (undo, the two extra spots, the hint), each with its lock,
// the status line that says why one cannot act, the hint's marker and its no-winning-order
// panel: fills in boosters.
void BuildBoosters(GameSceneParts& parts);

}  // namespace zorvane::assembly
