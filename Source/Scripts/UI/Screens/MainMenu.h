#pragma once
#include "platform/core/World.h"

namespace zorvane {

class LevelSelectScreen;
class MenuGameScreen;

// Leads from the menu screen to the level-select canvas.
class MainMenu : public zv::Component {
 public:
  zv::Ref<MenuGameScreen> _menuGameScreen;        // scene
  zv::Ref<LevelSelectScreen> _levelSelectScreen;  // scene

  void OnPlayButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zorvane
