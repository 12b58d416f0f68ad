#include "Source/Scripts/UI/Screens/MainMenu.h"

#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"

namespace zorvane {

void MainMenu::OnEnable() {
  if (MenuGameScreen* m = _menuGameScreen.get()) m->PlayButtonClick.Subscribe(this, &MainMenu::OnPlayButtonClick);
}

void MainMenu::OnDisable() {
  if (MenuGameScreen* m = _menuGameScreen.get())
    m->PlayButtonClick.Unsubscribe(this, &MainMenu::OnPlayButtonClick);
}

void MainMenu::OnPlayButtonClick() {
  if (MenuGameScreen* m = _menuGameScreen.get()) m->Close();
  if (LevelSelectScreen* s = _levelSelectScreen.get()) s->Open();
}

void MainMenu::OnBackButtonClick() {
  if (LevelSelectScreen* s = _levelSelectScreen.get())
    if (zv::CanvasGroup* g = s->CanvasGroup()) CanvasGroupExtensions::InstantClose(*g);
  if (MenuGameScreen* m = _menuGameScreen.get()) m->Open();
}

}  // namespace zorvane
