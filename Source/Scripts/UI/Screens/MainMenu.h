#pragma once
#include "platform/core/Wiring.h"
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
  // The map's back button: closes the map and opens the menu again.
  void OnBackButtonClick();

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("_menuGameScreen", _menuGameScreen).Need("_levelSelectScreen", _levelSelectScreen);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zorvane
