#pragma once
#include <vector>

#include "platform/core/World.h"

namespace zv {
class Image;
}

namespace zorvane {

// The shared "play this level?" panel of the level-select map.
class ConfirmPanel : public zv::Component {
 public:
  // Build index of level 1's scene, minus one: the scene of level n is levelSceneBase + n. The
  // game builds one game scene for every level there, so a chosen level is the level that plays.
  int levelSceneBase = 0;                  // scene
  // Past the last level with a scene of its own (lastLevel), play goes on in onwardScene, the
  // game scene that plays what saved progress has reached. 0 and -1: no such levels.
  int lastLevel = 0;                       // scene
  int onwardScene = -1;                    // scene
  std::vector<zv::Ref<zv::Image>> _stars;  // scene

  int LevelToLoad() const { return _levelToLoad; }
  void SetLevelToLoad(int level) { _levelToLoad = level; }

  void ActivateStars();
  void Cancel();
  // Records the choice and loads the level's scene (build index levelSceneBase + n).
  void Play();

 protected:
  void OnFirstRun() override;

 private:
  int _levelToLoad = 0;
};

}  // namespace zorvane
