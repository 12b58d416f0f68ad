#include "Scripts/ProgressReset.h"
#include "Scripts/UiText.h"

#include <string>
#include <vector>

#include "Scripts/LifeManager.h"
#include "Scripts/ProgressKeys.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "platform/core/RunState.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

bool ProgressReset::justReset = false;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { ProgressReset::justReset = false; });

namespace {
constexpr int kLoadingScene = 0;
// What a reset keeps: the player's settings, not their progress.
bool Kept(const std::string& key) { return key == keys::kSound || key == keys::kVibration; }
}  // namespace

void ProgressReset::OnFirstRun() {
  if (zv::GameObject* panel = confirmPanel.get()) panel->SetActive(false);
  if (zv::Text* t = notice.get()) t->text = justReset ? Tr(Ui::ResetDone) : std::string();
  // Said once, on the first menu after the reset.
  if (notice) justReset = false;
}

void ProgressReset::Ask() {
  if (zv::GameObject* panel = confirmPanel.get()) panel->SetActive(true);
}

void ProgressReset::Cancel() {
  if (zv::GameObject* panel = confirmPanel.get()) panel->SetActive(false);
}

void ProgressReset::Confirm() {
  zv::KeyValueStore& store = world().Store();
  // Every key but the settings: progress written by anything goes, as on a fresh install.
  std::vector<std::string> gone;
  for (const auto& e : store.Entries())
    if (!Kept(e.key)) gone.push_back(e.key);
  for (const std::string& key : gone) store.DeleteKey(key);
  // The lives manager lives for the whole run: its stock and countdown start afresh too.
  if (LifeManager* lives = LifeManager::instance.get()) lives->StartAfresh();
  ScoreCounter::SetPlayerCoins(0);
  LevelManager::isTouch = false;
  justReset = true;
  world().LoadScene(kLoadingScene);
}

}  // namespace zorvane
