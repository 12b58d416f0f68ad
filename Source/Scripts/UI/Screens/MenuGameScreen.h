#pragma once
#include "Source/Scripts/UI/Screens/Screen.h"
#include "platform/core/Event.h"

namespace zorvane {

// The main menu panel; its button is the play button.
class MenuGameScreen : public Screen {
 public:
  zv::Event<> PlayButtonClick;

  void Open() override;
  void Close() override;

 protected:
  void OnButtonClick() override;
};

}  // namespace zorvane
