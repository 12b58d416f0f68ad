#include "Source/Scripts/UI/Screens/GameButtonScreen.h"

#include "platform/ui/Widgets.h"

namespace zorvane {

void GameButtonScreen::OnEnable() {
  if (zv::Button* b = _homeButton.get()) b->AddListener(this, &GameButtonScreen::OnHomeButtonClick);
  if (zv::Button* b = _pauseButton.get()) b->AddListener(this, &GameButtonScreen::OnPauseButtonClick);
}

void GameButtonScreen::OnDisable() {
  if (zv::Button* b = _homeButton.get()) b->RemoveListener(this, &GameButtonScreen::OnHomeButtonClick);
  if (zv::Button* b = _pauseButton.get())
    b->RemoveListener(this, &GameButtonScreen::OnPauseButtonClick);
}

void GameButtonScreen::OnHomeButtonClick() { HomeButtonClicked.Raise(); }

void GameButtonScreen::OnPauseButtonClick() { PauseButtonClicked.Raise(); }

}  // namespace zorvane
