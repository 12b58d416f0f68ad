/*
 * Holds the level chosen on the map, and on play stores it and loads its scene.
 */
#include "Source/Scripts/UI/Menu & Levels/ConfirmPanel.h"
#include "Scripts/ProgressKeys.h"

#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void ConfirmPanel::OnFirstRun() { ActivateStars(); }

void ConfirmPanel::ActivateStars() {
  for (const zv::Ref<zv::Image>& star : _stars)
    if (zv::Image* image = star.get()) image->SetEnabled(false);
}

void ConfirmPanel::Cancel() { gameObject().SetActive(false); }

void ConfirmPanel::Play() {
  // Wrapping subtraction: the level number is scene data and is not range-checked.
  const int chosen = static_cast<int>(static_cast<unsigned>(_levelToLoad) - 1u);
  // Stored zero-based: level 5 is saved as 4.
  world().Store().SetInt(keys::kCurrentLevel, chosen);
  // With lastLevel 10, level 10 loads levelSceneBase + 10, while level 11 loads onwardScene if
  // that is set.
  if (lastLevel > 0 && _levelToLoad > lastLevel && onwardScene >= 0) world().LoadScene(onwardScene);
  else world().LoadScene(levelSceneBase + _levelToLoad);
}

}  // namespace zorvane
