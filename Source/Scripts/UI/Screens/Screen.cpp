#include "Source/Scripts/UI/Screens/Screen.h"

#include "platform/ui/Widgets.h"

namespace zorvane {

void Screen::OnEnable() {
  if (zv::Button* b = _button.get()) b->AddListener(this, &Screen::OnButtonClick);
}

void Screen::OnDisable() {
  if (zv::Button* b = _button.get()) b->RemoveListener(this, &Screen::OnButtonClick);
}

}  // namespace zorvane
