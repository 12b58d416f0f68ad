#pragma once
// What the builders of the game scene share: the world and the interface kit, what the scene is
// built for, and the pieces one builder makes that a later one wires up. Each builder fills in
// its own pieces; the ones after it read them.
#include <functional>
#include <vector>

#include "Scripts/DeploymentSettings.h"
#include "app/assembly/LevelBuilder.h"
#include "app/assembly/UiKit.h"
#include "app/content/LevelData.h"
#include "platform/core/World.h"

namespace zv {
class Camera;
}

namespace zorvane {
class LevelManager;
class ReverseManager;
class MainSlotManager;
class GameButtonScreen;
}  // namespace zorvane

namespace zorvane::assembly {

class GameApp;

struct GameSceneParts {
  zv::World& world;
  UiKit ui;
  GameApp& app;
  const DeploymentSettings& settings;
  const std::vector<content::LevelData>& levels;  // the shipped ones
  std::vector<BuiltLevel>& built;                 // one entry per level, the day's level last
  // Builds level `index` under `parent` into `built`.
  std::function<void(int index, zv::GameObject& parent)> buildLevel;

  int forcedLevel = -1;      // the level the map chose, or -1
  bool fromLoading = false;  // entered from the loading screen: the menu shows first
  bool daily = false;        // the day's level is played
  int dailyIndex = -1;       // its entry in `built`
  int dailyDate = 0;         // yyyymmdd
  int playing = -1;          // the level this scene opens with, or -1
  // That level and its lot, when there is one.
  const content::LevelData* playingLevel = nullptr;
  const content::LotTemplate* playingLot = nullptr;

  // Made on the way, in build order.
  zv::GameObject* cameraObject = nullptr;
  zv::Camera* camera = nullptr;
  zv::GameObject* levelsRoot = nullptr;
  zv::GameObject* hud = nullptr;
  zv::GameObject* controllers = nullptr;
  LevelManager* levelManager = nullptr;
  ReverseManager* reverse = nullptr;
  MainSlotManager* slots = nullptr;
  zv::GameObject* levelBar = nullptr;
  zv::GameObject* coinBar = nullptr;
  zv::GameObject* livesBar = nullptr;
  zv::GameObject* boosters = nullptr;
  zv::GameObject* panels = nullptr;
  zv::GameObject* settingsPanel = nullptr;
  GameButtonScreen* buttonBar = nullptr;
  zv::GameObject* menu = nullptr;
  zv::GameObject* tutorialOverlay = nullptr;
};

}  // namespace zorvane::assembly
