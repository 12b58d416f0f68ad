#pragma once
#include "Source/Scripts/UI/Screens/Screen.h"
#include "platform/core/Event.h"

namespace zorvane {

// Shown while the player has paused. Pausing stops nothing else: clock, physics, cars and the
// input gate run on; the group only keeps touches off the interface behind it.
class PauseGameScreen : public Screen {
 public:
  zv::Event<> UnpauseButtonClick;

  bool IsShown() const { return _isShown; }

  void Open() override;
  void Close() override;

 protected:
  void OnButtonClick() override;

 private:
  bool _isShown = false;
};

}  // namespace zorvane
