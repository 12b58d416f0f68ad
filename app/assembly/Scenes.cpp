// The two scenes of the game, put together from content and the interface layout.
#include "Scripts/Loading.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/SaveNotice.h"
#include "app/assembly/UiKit.h"
#include "app/assembly/scene/Boosters.h"
#include "app/assembly/scene/Controllers.h"
#include "app/assembly/scene/Framing.h"
#include "app/assembly/scene/GameSceneParts.h"
#include "app/assembly/scene/Hud.h"
#include "app/assembly/scene/Menu.h"
#include "app/assembly/scene/Panels.h"
#include "app/assembly/scene/Screens.h"
#include "app/assembly/scene/Settings.h"
#include "app/assembly/scene/Sound.h"
#include "app/assembly/scene/Tutorial.h"
#include "platform/core/RunState.h"

namespace zorvane::assembly {

void GameApp::BuildLoadingScene(zv::World& world) {
  // The game scene's levels went with it (Home leads back here): nothing may point at them.
  built_.clear();
  UiKit ui{world};
  zv::GameObject& canvas = ui.Canvas("Loading canvas", 0);
  ui.Panel("Loading backdrop", canvas, {0.10f, 0.14f, 0.24f, 1.0f});
  ui.Logo("Title", canvas, {0, 260}, {860, 240}, Tr(Ui::GameTitle), 140);
  auto& text = ui.Label("loadingText", canvas, kCentre, {0, -120}, {800, 120}, Tr(Ui::Loading), 64);
  auto& loading = world.CreateObject("Loading").AddComponent<Loading>();
  loading.loadingText = text;
  BuildSaveNotice(world);
}

void GameApp::BuildOneLevel(zv::World& world, int index, zv::GameObject& parent) {
  const auto& level = LevelAt(index);
  built_[static_cast<std::size_t>(index)] =
      BuildLevel(world, level, templates_.at(level.templateName), index, &parent, &paths_);
}

void GameApp::BuildGameScene(zv::World& world, int forcedLevel) {
  built_.clear();
  // Every build of this scene is a new attempt: what the last one counted and held goes.
  zv::RunState::StartAttempt();

  GameSceneParts parts{
      world, UiKit{world}, *this, settings_, levels_, built_, [this, &world](int index, zv::GameObject& parent) {
        BuildOneLevel(world, index, parent);
      }};
  parts.forcedLevel = forcedLevel;
  parts.fromLoading = lastScene_ == kLoadingScene;
  // The day's level, when it is played, comes after the shipped ones.
  parts.daily = buildingDaily_;
  parts.dailyIndex = buildingDaily_ ? static_cast<int>(levels_.size()) : -1;
  parts.dailyDate = dailyDate_;
  built_.assign(levels_.size() + (buildingDaily_ ? 1 : 0), BuiltLevel{});
  parts.playing = buildingDaily_ ? parts.dailyIndex
                                 : LevelManager::LevelToPlay(world.Store(), forcedLevel >= 0, forcedLevel,
                                                             static_cast<int>(levels_.size()));
  if (parts.playing >= 0) {
    parts.playingLevel = &LevelAt(parts.playing);
    parts.playingLot = &templates_.at(parts.playingLevel->templateName);
  }

  BuildCamera(parts);
  BuildLevels(parts);
  BuildRunControllers(parts);
  BuildGameControllers(parts);
  BuildHud(parts);
  BuildBoosters(parts);
  BuildPanels(parts);
  BuildScreens(parts);
  BuildMenu(parts);
  FollowCoinBalance(parts);
  BuildSettings(parts);
  BuildSound(parts);
  BuildTutorial(parts);
  BuildFraming(parts);
  BuildSaveNotice(world);
}

}  // namespace zorvane::assembly
