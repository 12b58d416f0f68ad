#pragma once
#include "app/assembly/scene/GameSceneParts.h"

namespace zorvane::assembly {

// The main camera: fills in cameraObject and camera.
void BuildCamera(GameSceneParts& parts);

// The root of the levels, with the level this scene opens with built under it (the others stay
// empty entries): fills in levelsRoot.
void BuildLevels(GameSceneParts& parts);

// Controllers that live for the whole run (lives, ads, analytics), made by the first game scene
// only; they survive every later load, so a reload finds them already there. Ends the world's
// start-up.
void BuildRunControllers(GameSceneParts& parts);

// The heads-up canvas and the controllers of play (the level manager, undo and the parking
// spots), the level manager set up for the level chosen: fills in hud, controllers,
// levelManager, reverse and slots.
void BuildGameControllers(GameSceneParts& parts);

}  // namespace zorvane::assembly
