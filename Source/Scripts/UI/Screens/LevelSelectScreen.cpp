/*
 * Finds its canvas group at creation and opens it instantly; without a group, Open does nothing.
 */
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void LevelSelectScreen::OnCreate() { _canvasGroup = Find<zv::CanvasGroup>(); }

void LevelSelectScreen::Open() {
  if (zv::CanvasGroup* g = _canvasGroup.get()) CanvasGroupExtensions::InstantOpen(*g);
}

}  // namespace zorvane
