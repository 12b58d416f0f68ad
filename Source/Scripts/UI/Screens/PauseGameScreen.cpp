/*
 * Keeps a shown flag in step with a panel that opens and closes instantly; a button click only
 * raises an event and leaves closing to a subscriber.
 */
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void PauseGameScreen::Open() {
  _isShown = true;
  CanvasGroupExtensions::InstantOpen(*_canvasGroup);
}

void PauseGameScreen::Close() {
  _isShown = false;
  CanvasGroupExtensions::InstantClose(*_canvasGroup);
}

void PauseGameScreen::OnButtonClick() { UnpauseButtonClick.Raise(); }

}  // namespace zorvane
