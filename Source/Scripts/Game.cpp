#include "Source/Scripts/Game.h"

#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"

namespace zorvane {

void Game::OnEnable() {
  if (WinningZoneTrigger* z = _winningZone.get()) z->LevelPassed.Subscribe(this, &Game::OnLevelCompleted);
  if (LevelCompletedScreen* s = _levelCompletedScreen.get())
    s->HomeButtonClick.Subscribe(this, &Game::OnHomeButtonClick);
  if (PauseGameScreen* s = _pauseGameScreen.get())
    s->UnpauseButtonClick.Subscribe(this, &Game::OnUnpauseButtonClick);
  if (GameButtonScreen* s = _gameButtonScreen.get()) {
    s->HomeButtonClicked.Subscribe(this, &Game::OnHomeButtonClick);
    s->PauseButtonClicked.Subscribe(this, &Game::OnPauseButtonClick);
  }
}

void Game::OnDisable() {
  if (WinningZoneTrigger* z = _winningZone.get()) z->LevelPassed.Unsubscribe(this, &Game::OnLevelCompleted);
  if (LevelCompletedScreen* s = _levelCompletedScreen.get())
    s->HomeButtonClick.Unsubscribe(this, &Game::OnHomeButtonClick);
  if (PauseGameScreen* s = _pauseGameScreen.get())
    s->UnpauseButtonClick.Unsubscribe(this, &Game::OnUnpauseButtonClick);
  if (GameButtonScreen* s = _gameButtonScreen.get()) {
    s->HomeButtonClicked.Unsubscribe(this, &Game::OnHomeButtonClick);
    s->PauseButtonClicked.Unsubscribe(this, &Game::OnPauseButtonClick);
  }
}

void Game::OnLevelCompleted() { StartSequence(WaitForUnpause()); }

void Game::OnHomeButtonClick() { world().LoadScene(kHomeSceneIndex); }

void Game::OnPauseButtonClick() {
  if (PauseGameScreen* s = _pauseGameScreen.get()) s->Open();
}

void Game::OnUnpauseButtonClick() {
  if (PauseGameScreen* s = _pauseGameScreen.get()) s->Close();
}

zv::Sequence Game::WaitForUnpause() {
  for (;;) {
    const PauseGameScreen* pause = _pauseGameScreen.get();
    if (!pause || !pause->IsShown()) {
      if (LevelCompletedScreen* s = _levelCompletedScreen.get()) s->Open();
      co_return;
    }
    co_await zv::NextFrame();
  }
}

}  // namespace zorvane
