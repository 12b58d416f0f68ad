#pragma once
#include <string>
#include <vector>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Button;
class Image;
class Text;
}  // namespace zv

namespace zorvane {

class ConfirmPanel;

// One button of the level-select map: shows its level number, looks open or locked as the
// scene says, and brings up the confirm panel for its level.
class LevelButton : public zv::Component {
 public:
  zv::Ref<zv::Text> _levelText;            // scene
  int _level = 1;                          // scene, 1-based
  zv::Ref<ConfirmPanel> _confirmPanel;     // scene
  std::string _activeSprite;               // scene
  std::string _lockedSprite;               // scene
  zv::Ref<zv::Button> _levelButton;        // on this object, looked up at first run
  zv::Ref<zv::Image> _buttonImage;         // on this object, looked up at first run
  bool _isActive = true;                   // scene may clear it
  std::vector<zv::Ref<zv::Image>> _stars;  // scene

  std::string ShowCorrectLevel(int currentLevel);
  void DecideSpriteStatus();
  void ActivateStars();
  // The button's click handler, bound in the scene.
  void ShowConfirmPanel();

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("_levelText", _levelText).Need("_confirmPanel", _confirmPanel);
  }

 protected:
  void OnFirstRun() override;
};

}  // namespace zorvane
