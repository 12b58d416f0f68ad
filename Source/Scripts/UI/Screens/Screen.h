#pragma once
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Button;
class CanvasGroup;
}  // namespace zv

namespace zorvane {

// A full-size panel over the scene: one interface group that Open and Close act on, and one
// button. Screens know nothing of each other; they raise events that wiring components handle.
class Screen : public zv::Component {
 public:
  zv::Ref<zv::CanvasGroup> _canvasGroup;  // scene
  zv::Ref<zv::Button> _button;            // scene

  virtual void Open() = 0;
  virtual void Close() = 0;

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("_canvasGroup", _canvasGroup).Need("_button", _button);
  }

 protected:
  virtual void OnButtonClick() = 0;

  // The button runs OnButtonClick exactly while the screen is enabled.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zorvane
