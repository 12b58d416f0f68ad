#include "Source/Scripts/UI/Screens/Screen.h"

#include "platform/ui/Widgets.h"

namespace zorvane {

void Screen::OnEnable() { _button->AddListener(this, &Screen::OnButtonClick); }

// At a scene's end the button may be gone first.

void Screen::OnDisable() {
  if (zv::Button* b = _button.get()) b->RemoveListener(this, &Screen::OnButtonClick);
}

}  // namespace zorvane
