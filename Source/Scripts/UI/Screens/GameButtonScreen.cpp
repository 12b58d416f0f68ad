/*
 * Turns clicks on two buttons into two events while the component is enabled, so subscribers need
 * not know the buttons.
 */
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"

#include "platform/ui/Widgets.h"

namespace zorvane {

void GameButtonScreen::OnEnable() {
  // Both references are used unchecked here, so they must be set before the component is enabled.
  _homeButton->AddListener(this, &GameButtonScreen::OnHomeButtonClick);
  _pauseButton->AddListener(this, &GameButtonScreen::OnPauseButtonClick);
}

// At a scene's end the buttons may be gone first.

void GameButtonScreen::OnDisable() {
  if (zv::Button* b = _homeButton.get()) b->RemoveListener(this, &GameButtonScreen::OnHomeButtonClick);
  if (zv::Button* b = _pauseButton.get()) b->RemoveListener(this, &GameButtonScreen::OnPauseButtonClick);
}

void GameButtonScreen::OnHomeButtonClick() { HomeButtonClicked.Raise(); }

void GameButtonScreen::OnPauseButtonClick() { PauseButtonClicked.Raise(); }

}  // namespace zorvane
