/*
 * Shows and hides its panel without a fade, and passes the base class's button click on as
 * PlayButtonClick.
 */
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void MenuGameScreen::Open() { CanvasGroupExtensions::InstantOpen(*_canvasGroup); }

void MenuGameScreen::Close() { CanvasGroupExtensions::InstantClose(*_canvasGroup); }

void MenuGameScreen::OnButtonClick() { PlayButtonClick.Raise(); }

}  // namespace zorvane
