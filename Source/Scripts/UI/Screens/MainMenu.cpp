/*
 * Switches between the menu and the level map: the play event closes one and opens the other, and
 * the back handler does the reverse.
 */
#include "Source/Scripts/UI/Screens/MainMenu.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"

namespace zorvane {

void MainMenu::OnEnable() { _menuGameScreen->PlayButtonClick.Subscribe(this, &MainMenu::OnPlayButtonClick); }

// At a scene's end the menu screen may be gone first.

void MainMenu::OnDisable() {
  if (MenuGameScreen* m = _menuGameScreen.get()) m->PlayButtonClick.Unsubscribe(this, &MainMenu::OnPlayButtonClick);
}

void MainMenu::OnPlayButtonClick() {
  _menuGameScreen->Close();
  _levelSelectScreen->Open();
}

void MainMenu::OnBackButtonClick() {
  // The map has no close method of its own, so its group is closed here, if it found one.
  if (zv::CanvasGroup* g = _levelSelectScreen->CanvasGroup()) CanvasGroupExtensions::InstantClose(*g);
  _menuGameScreen->Open();
}

}  // namespace zorvane
