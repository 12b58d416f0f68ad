#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void LevelCompletedScreen::Open() {
  _isCanvasShown = true;
  StartSequence(CanvasGroupExtensions::FadeIn(_canvasGroup, _fadeTime));
}

void LevelCompletedScreen::Close() {
  _isCanvasShown = false;
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantClose(*g);
}

void LevelCompletedScreen::OnButtonClick() { HomeButtonClick.Raise(); }

}  // namespace zorvane
