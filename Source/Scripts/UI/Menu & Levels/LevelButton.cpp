/*
 * Draws a level button from its scene settings and passes its level to the shared confirm panel on
 * a click. The lookups at first run come before the drawing, which needs the image and button they
 * find.
 */
#include "Source/Scripts/UI/Menu & Levels/LevelButton.h"

#include "Source/Scripts/UI/Menu & Levels/ConfirmPanel.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void LevelButton::OnFirstRun() {
  _buttonImage = Find<zv::Image>();
  _levelButton = Find<zv::Button>();
  ShowCorrectLevel(_level);
  DecideSpriteStatus();
  ActivateStars();
}

std::string LevelButton::ShowCorrectLevel(int currentLevel) {
  std::string label = std::to_string(currentLevel);
  _levelText->text = label;
  return label;
}

void LevelButton::DecideSpriteStatus() {
  if (zv::Image* image = _buttonImage.get()) image->sprite = _isActive ? _activeSprite : _lockedSprite;
  // This enabled state is also what ShowConfirmPanel checks, so a locked level stays shut.
  if (zv::Button* b = _levelButton.get()) b->SetEnabled(_isActive);
  _levelText->SetEnabled(_isActive);
}

void LevelButton::ActivateStars() {
  for (const zv::Ref<zv::Image>& star : _stars)
    if (zv::Image* image = star.get()) image->SetEnabled(false);
}

void LevelButton::ShowConfirmPanel() {
  ConfirmPanel& panel = *_confirmPanel;
  // A locked button takes no clicks; a direct call must not open its level either.
  if (const zv::Button* b = _levelButton.get(); b && !b->Enabled()) return;
  // The panel is shared between buttons, so the level is set before it is shown.
  panel.SetLevelToLoad(_level);
  panel.gameObject().SetActive(true);
}

}  // namespace zorvane
