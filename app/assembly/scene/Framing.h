#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The lot as large as the screen leaves room for between the bars above and the boosters below.
// Runs last of the interface: it reads the bars, the buttons, the boosters and the tutorial.
void BuildFraming(GameSceneParts& parts);

}  // namespace zorvane::assembly
