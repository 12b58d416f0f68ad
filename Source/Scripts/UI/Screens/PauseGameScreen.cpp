#include "Source/Scripts/UI/Screens/PauseGameScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void PauseGameScreen::Open() {
  _isShown = true;
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantOpen(*g);
}

void PauseGameScreen::Close() {
  _isShown = false;
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantClose(*g);
}

void PauseGameScreen::OnButtonClick() { UnpauseButtonClick.Raise(); }

}  // namespace zorvane
