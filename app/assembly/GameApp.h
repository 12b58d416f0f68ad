#pragma once
// The whole game as data: reads and checks the content folder, then builds the loading scene
// (build index 0) and the game scene (build index 1) into a world on request.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/DeploymentSettings.h"
#include "Scripts/UiText.h"
#include "app/assembly/LevelBuilder.h"
#include "app/content/LevelData.h"
#include "platform/core/World.h"
#include "platform/services/PacedAdService.h"

namespace zorvane::assembly {

struct GameContentOptions {
  std::string contentDir;               // holds templates/, levels/ and settings.json
  std::vector<std::string> levelFiles;  // empty: every levels/*.json, in name order
};

class GameApp {
 public:
  // Reads every file and checks it; on any problem returns null and fills `errors`. Nothing is
  // built from content that did not pass.
  static std::unique_ptr<GameApp> Load(const GameContentOptions& options, std::vector<content::ContentError>& errors);

  // Registers the two scenes with the world (the world loads them) and puts the ad pacing of
  // the settings in front of the world's ad service.
  void Install(zv::World& world);
  // The ad pacing of the world installed last, while that world lives.
  zv::PacedAdService* AdPacing() const { return pacing_.get(); }

  const std::vector<content::LevelData>& Levels() const { return levels_; }
  const DeploymentSettings& Settings() const { return settings_; }
  // The interface texts (content/strings/<language>.json); Install makes them the game's.
  const UiTexts& Texts() const { return texts_; }
  // The levels of the game scene loaded last (empty before the first load).
  const std::vector<BuiltLevel>& BuiltLevels() const { return built_; }
  // The required scene fields the scene built last left unset, checked as soon as it was built
  // (before any of its components ran); builds with checks on stop there instead.
  const std::vector<std::string>& UnsetFieldsOfLastScene() const { return unsetFields_; }

  static constexpr int kLoadingScene = 0;
  static constexpr int kGameScene = 1;
  // The level-select map loads build index kLevelSceneBase + n for level n: the game scene with
  // that level chosen, whatever saved progress says.
  static constexpr int kLevelSceneBase = 1000;
  // The game scene with the day's level (made from the device's local date).
  static constexpr int kDailyScene = 2;
  // The day's level for a local date, made and checked as the menu offers it; null when neither a
  // try nor the shipped fallback gives one.
  // Made once a date a run, when first asked for (a few milliseconds: see docs/levels.md).
  const content::LevelData* DailyFor(int year, int month, int day);
  // The level file a date makes, byte for byte as DailyFor reads it (the browser page hands it
  // to its tests, to hold beside the native build's); empty without a standard lot template.
  std::string DailyText(int year, int month, int day) const;
  // Whether DailyFor would give a level for the date, without making it when the shipped fallback
  // settles it (the menu asks every frame to grey its button).
  bool DailyOffered(int year, int month, int day);
  // How many dates' levels this run has made (a date without one included).
  int DailiesMade() const { return static_cast<int>(dailies_.size()); }

 private:
  void BuildLoadingScene(zv::World& world);
  void BuildGameScene(zv::World& world, int forcedLevel);
  void CheckWiring(zv::World& world, const std::string& scene);
  void BuildOneLevel(zv::World& world, int index, zv::GameObject& parent);
  const content::LevelData& LevelAt(int index) const;

  std::map<std::string, content::LotTemplate> templates_;
  std::vector<content::LevelData> levels_;
  std::string dailyFallback_;                                 // content/daily/fallback.json, when shipped
  std::map<int, std::optional<content::LevelData>> dailies_;  // by date (yyyymmdd), once made
  const content::LevelData* daily_ = nullptr;                 // the one asked for last
  int dailyDate_ = 0;                                         // its date
  std::optional<bool> fallbackWins_;                          // the fallback has a winning order, once looked at
  bool buildingDaily_ = false;
  DeploymentSettings settings_;
  UiTexts texts_;
  std::vector<BuiltLevel> built_;
  PathCache paths_;     // sampled on the first load, shared by every later one
  int lastScene_ = -1;  // the scene built before the one being built
  std::vector<std::string> unsetFields_;
  zv::Ref<zv::PacedAdService> pacing_;
};

// Reads a whole file; false (and a message) when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace zorvane::assembly
