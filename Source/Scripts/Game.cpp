/*
 * Ties the winning zone and the screens to handlers for as long as the component is enabled;
 * OnEnable and OnDisable mirror each other. Button handlers act at once, while a passed level
 * starts a sequence that checks the pause screen frame by frame and opens the completion screen
 * when it is hidden.
 */
#include "Source/Scripts/Game.h"

#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"

namespace zorvane {

void Game::OnEnable() {
  // The winning zone is the shown level's, handed over when a level is shown: none before.
  if (WinningZoneTrigger* z = _winningZone.get()) z->LevelPassed.Subscribe(this, &Game::OnLevelCompleted);
  // The three screens are required fields, so they are used here without a test.
  _levelCompletedScreen->HomeButtonClick.Subscribe(this, &Game::OnHomeButtonClick);
  _pauseGameScreen->UnpauseButtonClick.Subscribe(this, &Game::OnUnpauseButtonClick);
  _gameButtonScreen->HomeButtonClicked.Subscribe(this, &Game::OnHomeButtonClick);
  _gameButtonScreen->PauseButtonClicked.Subscribe(this, &Game::OnPauseButtonClick);
}

// At a scene's end the screens may be gone before this is disabled.
void Game::OnDisable() {
  // This reaches the zone set now, so replacing `_winningZone` while enabled means moving the
  // subscription as well.
  if (WinningZoneTrigger* z = _winningZone.get()) z->LevelPassed.Unsubscribe(this, &Game::OnLevelCompleted);
  if (LevelCompletedScreen* s = _levelCompletedScreen.get())
    s->HomeButtonClick.Unsubscribe(this, &Game::OnHomeButtonClick);
  if (PauseGameScreen* s = _pauseGameScreen.get()) s->UnpauseButtonClick.Unsubscribe(this, &Game::OnUnpauseButtonClick);
  if (GameButtonScreen* s = _gameButtonScreen.get()) {
    s->HomeButtonClicked.Unsubscribe(this, &Game::OnHomeButtonClick);
    s->PauseButtonClicked.Unsubscribe(this, &Game::OnPauseButtonClick);
  }
}

void Game::OnLevelCompleted() { StartSequence(WaitForUnpause()); }

void Game::OnHomeButtonClick() { world().LoadScene(kHomeSceneIndex); }

void Game::OnPauseButtonClick() { _pauseGameScreen->Open(); }

void Game::OnUnpauseButtonClick() { _pauseGameScreen->Close(); }

zv::Sequence Game::WaitForUnpause() {
  for (;;) {
    // Tested before waiting, so a game that is not paused needs no extra frame.
    if (!_pauseGameScreen->IsShown()) {
      _levelCompletedScreen->Open();
      co_return;
    }
    co_await zv::NextFrame();
  }
}

}  // namespace zorvane
