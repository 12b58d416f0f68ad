#include "Source/Scripts/UI/Screens/MenuGameScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void MenuGameScreen::Open() {
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantOpen(*g);
}

void MenuGameScreen::Close() {
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantClose(*g);
}

void MenuGameScreen::OnButtonClick() { PlayButtonClick.Raise(); }

}  // namespace zorvane
