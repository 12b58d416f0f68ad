#pragma once
#include "platform/core/World.h"

namespace zorvane {

class LevelSelectScreen;
class MenuGameScreen;

// Leads from the menu screen to the level-select canvas, and back.
class MainMenu : public zv::Component {
 public:
  zv::Ref<MenuGameScreen> _menuGameScreen;        // scene
  zv::Ref<LevelSelectScreen> _levelSelectScreen;  // scene

  void OnPlayButtonClick();
  // The way back from the level-select canvas: it closes, the menu screen opens.
  void OnBackToMenu();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zorvane
