#pragma once
#include "Source/Scripts/UI/Screens/Screen.h"
#include "platform/core/Event.h"

namespace zorvane {

// Fades in when the level is passed; its button leads home.
class LevelCompletedScreen : public Screen {
 public:
  float _fadeTime = 1.0f;  // scene: fade rate in alpha per second (1 / _fadeTime seconds in all)
  zv::Event<> HomeButtonClick;

  // Read every frame by the coin counter.
  bool IsCanvasShown() const { return _isCanvasShown; }

  void Open() override;
  void Close() override;

 protected:
  void OnButtonClick() override;

 private:
  bool _isCanvasShown = false;
};

}  // namespace zorvane
