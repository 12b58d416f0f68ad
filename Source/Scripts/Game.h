#pragma once
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zorvane {

class GameButtonScreen;
class LevelCompletedScreen;
class PauseGameScreen;
class WinningZoneTrigger;

// Wires the game scene's screens: a passed level shows the level-completed screen (once the
// game is not paused), the home buttons return to the first scene, pause and unpause open and
// close the pause screen. Nothing is handled while it is disabled.
class Game : public zv::Component {
 public:
  zv::Ref<WinningZoneTrigger> _winningZone;             // scene
  zv::Ref<LevelCompletedScreen> _levelCompletedScreen;  // scene
  zv::Ref<PauseGameScreen> _pauseGameScreen;            // scene
  zv::Ref<GameButtonScreen> _gameButtonScreen;          // scene

  static constexpr int kHomeSceneIndex = 0;

  void OnLevelCompleted();
  void OnHomeButtonClick();
  void OnPauseButtonClick();
  void OnUnpauseButtonClick();

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("_levelCompletedScreen", _levelCompletedScreen)
        .Need("_pauseGameScreen", _pauseGameScreen)
        .Need("_gameButtonScreen", _gameButtonScreen);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  zv::Sequence WaitForUnpause();
};

}  // namespace zorvane
