#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The level-won panel: the reward, the doubled reward behind a video, the flying coins and the
// buttons that go on.
void BuildWinPanel(GameSceneParts& parts);

}  // namespace zorvane::assembly
