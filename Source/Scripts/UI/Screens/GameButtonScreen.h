#pragma once
#include "platform/core/Event.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Button;
}

namespace zorvane {

// The bar of buttons shown during play: home and pause.
class GameButtonScreen : public zv::Component {
 public:
  zv::Ref<zv::Button> _homeButton;   // scene
  zv::Ref<zv::Button> _pauseButton;  // scene
  zv::Event<> HomeButtonClicked;
  zv::Event<> PauseButtonClicked;

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("_homeButton", _homeButton).Need("_pauseButton", _pauseButton);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHomeButtonClick();
  void OnPauseButtonClick();
};

}  // namespace zorvane
