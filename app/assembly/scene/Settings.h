#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The settings panel's rows (sound and vibration switches, rating, privacy policy, back) and the
// progress reset behind its confirmation, whose notice shows on the menu. Runs after the panels
// and the menu.
void BuildSettings(GameSceneParts& parts);

}  // namespace zorvane::assembly
