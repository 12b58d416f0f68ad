/*
 * Opens with a fade but closes at once; the shown flag changes before either begins, so a poller
 * need not wait for the fade to end.
 */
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
  CanvasGroupExtensions::InstantClose(*_canvasGroup);
}

void LevelCompletedScreen::OnButtonClick() { HomeButtonClick.Raise(); }

}  // namespace zorvane
