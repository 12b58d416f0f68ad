/*
 * Builds one canvas with three layers: the menu, the level map and the confirmation card. The menu
 * and the map stay active and are hidden through their canvas groups, while the confirmation is
 * switched off as an object. A tap on an open level goes through its LevelButton to the confirm
 * panel, and a second listener writes that level's title on the card. The stored level number
 * decides which buttons are open, whether a bonus button is added and which page the map opens on.
 * MainMenu is added last, since it is given both finished screens.
 */
#include "app/assembly/scene/Menu.h"

#include <algorithm>
#include <string>

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/UI/Menu & Levels/ConfirmPanel.h"
#include "Source/Scripts/UI/Menu & Levels/LevelButton.h"
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"
#include "Source/Scripts/UI/Screens/MainMenu.h"
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"
#include "app/assembly/Availability.h"
#include "app/assembly/BannerPlacement.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/Glue.h"
#include "app/assembly/scene/SceneKit.h"
#include "app/content/Daily.h"
#include "platform/device/Clock.h"
#include "platform/store/Store.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// Above the canvases of play (10) and of the panels (20), so the menus cover both.
constexpr int kMenuOrder = 30;
// Opaque: the lot and the bars of play stay out of sight behind the menus.
const zv::Vec4 kMenuBackdrop{0.10f, 0.14f, 0.24f, 1.0f};
const zv::Vec4 kMapBackdrop{0.12f, 0.30f, 0.22f, 1.0f};

constexpr Place kMenuTitle{{0, 440}, {860, 250}};
constexpr Place kPlay{{0, -100}, {520, 170}};
constexpr Place kStreak{{0, 40}, {700, 60}};
constexpr Place kDaily{{0, 150}, {520, 140}};

constexpr Place kMapTitle{{0, -160}, {900, 140}};

constexpr Place kMapBack{{140, -300}, {220, 110}};
constexpr Place kConfirmCard{{0, 60}, {900, 720}};
constexpr Place kConfirmTitle{{0, 250}, {780, 240}};
constexpr Place kConfirmPlay{{0, 0}, {460, 150}};
constexpr Place kConfirmCancel{{0, -200}, {460, 140}};

// Twelve buttons a page, three to a row.
constexpr std::size_t kPerPage = 12, kPerRow = 3;
constexpr zv::Vec2 kPageSize{1080, 1920};
// From the back button's foot (355 below the top, 476 above the centre of a 3:4 tablet) to the
// page buttons, with the status line between the grid and them: the map fits the shortest screen.
constexpr float kFirstColumnX = -300, kColumnStep = 300, kFirstRowY = 350, kRowStep = 250;
// With steps of 250 the first row reaches up to 350 + 110 = 460, just under the back button's foot
// at 476. The fourth row is centred at -400 and ends at -510, which leaves the status line its
// band from -535 to -595 and the page buttons theirs from -615 down. A larger button or step eats
// into these gaps.
constexpr zv::Vec2 kLevelButtonSize{220, 220};
constexpr zv::Vec2 kLevelNumberSize{200, 200};
constexpr Place kChapterMark{{0, -80}, {220, 50}};  // the chapter's name or the boss, under the number
constexpr Place kMapStatus{{0, -565}, {900, 60}};  // a locked level says what opens it
constexpr float kPageButtonsY = -690;
constexpr Place kPreviousPage{{-330, kPageButtonsY}, {200, 150}};
constexpr Place kNextPage{{330, kPageButtonsY}, {200, 150}};
constexpr Place kPageNumber{{0, kPageButtonsY}, {300, 150}};

constexpr float kMenuTitleFont = 150, kStreakFont = 40, kMapTitleFont = 90, kConfirmTitleFont = 68, kStatusFont = 44,
                kLevelNumberFont = 90, kChapterFont = 34, kPageNumberFont = 70;

}  // namespace

void BuildMenu(GameSceneParts& p) {
  UiKit& ui = p.ui;
  zv::World& world = p.world;
  zv::KeyValueStore& store = world.Store();

  zv::GameObject& menuCanvas = ui.Canvas("Menu", kMenuOrder);
  zv::GameObject& menu = ui.Panel("MenuGameScreen", menuCanvas, kMenuBackdrop);
  auto& menuScreen = menu.AddComponent<MenuGameScreen>();
  menuScreen._canvasGroup = menu.Find<zv::CanvasGroup>();
  ui.Logo("Menu title", menu, kMenuTitle.pos, kMenuTitle.size, Tr(Ui::GameTitle), kMenuTitleFont);
  // Made without a handler of its own: the screen is given the button itself.
  menuScreen._button =
      &ui.Button("PlayButton", menu, kCentre, kPlay.pos, kPlay.size, Tr(Ui::MenuPlay), "", nullptr, kGreen);
  zv::BindKey(menuScreen._button->gameObject(), zv::UiKey::Confirm);
  // The day's level, made from the device's local date, and the streak of days it was won.
  {
    const zv::LocalDateTime today = world.DeviceClock().LocalNow();
    // This label does two jobs: it shows the streak, and Guard below is given it as the place to
    // say why the day's level cannot be played. It has to exist before the button is guarded.
    zv::Text& streakText = ui.Label("dailyStreakText", menu, kCentre, kStreak.pos, kStreak.size, "", kStreakFont);
    const levels::Streak streak{store.GetInt(keys::kDailyLastWon), store.GetInt(keys::kDailyStreak)};
    streakText.text =
        Tr(Ui::DailyStreak, {std::to_string(levels::StreakToday(streak, {today.year, today.month, today.day}))});
    streakText.gameObject().AddComponent<FollowDayStreak>().text = streakText;
    // The guard takes the action and a check that returns null when the action is allowed, or else
    // the reason to show. The action is passed here and not to the button, which would otherwise
    // start the level without the check.
    Guard(
        ui.Button("DailyButton", menu, kCentre, kDaily.pos, kDaily.size, Tr(Ui::DailyButton), "", nullptr, kGold),
        "PlayDaily", [&world] { world.LoadScene(GameApp::kDailyScene); },
        [&app = p.app, &world]() -> const char* {
          // The clock is read again at each check instead of reusing today from above, so a menu
          // left open past midnight asks about the new day.
          const zv::LocalDateTime now = world.DeviceClock().LocalNow();
          return app.DailyOffered(now.year, now.month, now.day) ? nullptr : Tr(Ui::DailyNone).c_str();
        },
        streakText);
  }

  zv::GameObject& map = ui.Panel("LevelSelectScreen", menuCanvas, kMapBackdrop);
  zv::CanvasGroup& mapGroup = *map.Find<zv::CanvasGroup>();
  auto& select = map.AddComponent<LevelSelectScreen>();
  ui.Label("Map title", map, kTop, kMapTitle.pos, kMapTitle.size, Tr(Ui::MapTitle), kMapTitleFont).shadow = true;
  zv::GameObject& confirm = ui.Panel("ConfirmPanel", menuCanvas, kDim);
  auto& confirmPanel = confirm.AddComponent<ConfirmPanel>();
  confirmPanel.levelSceneBase = GameApp::kLevelSceneBase;
  confirmPanel.lastLevel = static_cast<int>(p.built.size());
  confirmPanel.onwardScene = GameApp::kGameScene;
  // The card goes in before the title and the buttons so that it lies behind them.
  ui.Card("Confirm card", confirm, kConfirmCard.pos, kConfirmCard.size);
  // Says which level: set as a level's button opens the panel.
  zv::Text& confirmTitle =
      ui.Label("Confirm title", confirm, kCentre, kConfirmTitle.pos, kConfirmTitle.size, "", kConfirmTitleFont);
  confirmTitle.shadow = true;
  zv::Button& playLevel = ui.Button("Play", confirm, kCentre, kConfirmPlay.pos, kConfirmPlay.size, Tr(Ui::ConfirmPlay),
                                    "Play", Call(confirmPanel, &ConfirmPanel::Play), kGreen);
  zv::Button& cancelLevel =
      ui.Button("Cancel", confirm, kCentre, kConfirmCancel.pos, kConfirmCancel.size, Tr(Ui::ConfirmCancel), "Cancel",
                Call(confirmPanel, &ConfirmPanel::Cancel), kGrey);
  zv::BindKey(playLevel.gameObject(), zv::UiKey::Confirm);
  zv::BindKey(cancelLevel.gameObject(), zv::UiKey::Back);
  // Closed until a level's button opens it; everything on it is already wired by then.
  confirm.SetActive(false);
  const int reached = store.GetInt(keys::kLevelNo);
  zv::Text& mapStatus = ui.Label("mapStatusText", map, kCentre, kMapStatus.pos, kMapStatus.size, "", kStatusFont);
  mapStatus.fit = true;
  auto& pages = map.AddComponent<LevelMapPages>();
  // Past the last level, play goes on with bonus lots: the level reached gets a button after the
  // last, or after a relaunch the map would offer only levels already won.
  const bool onward = reached > static_cast<int>(p.built.size());
  // With 30 entries and level 34 reached, the loop runs once more at i = 30 and that button stands
  // for level 34, not 31. With 30 reached there is no extra button.
  for (std::size_t i = 0; i < p.built.size() + (onward ? 1 : 0); ++i) {
    const bool bonus = i == p.built.size();
    const int n = bonus ? reached : static_cast<int>(i) + 1;
    // Starts a page at i = 0, 12, 24 and so on, so the list is never empty when its last page is
    // taken below. The number in the name counts from 1.
    if (i % kPerPage == 0)
      pages.pages.emplace_back(
          ui.Node("Map page " + std::to_string(i / kPerPage + 1), map, kCentre, {0, 0}, kPageSize));
    zv::GameObject& page = *pages.pages.back();
    // The place within the page, counted from the top left. For i = 16, k is 4: column 1 and row
    // 1, which puts the button at x = 0, y = 100.
    const std::size_t k = i % kPerPage;
    const float x = kFirstColumnX + kColumnStep * static_cast<float>(k % kPerRow);
    const float y = kFirstRowY - kRowStep * static_cast<float>(k / kPerRow);
    zv::Button& b = ui.Button("LevelButton " + std::to_string(n), page, kCentre, {x, y}, kLevelButtonSize, "",
                              "ShowConfirmPanel", nullptr, kGold);
    auto& lb = b.gameObject().AddComponent<LevelButton>();
    lb._level = n;
    lb._confirmPanel = confirmPanel;
    lb._activeSprite = "level-open";
    lb._lockedSprite = "level-locked";
    // Level 1 is open even when nothing has been stored yet. With 5 reached, levels 1 to 5 are
    // open and 6 is locked; a bonus button carries the level reached itself, so it is open too.
    lb._isActive = n <= std::max(1, reached);
    UiKit::Style(b.gameObject(), lb._isActive ? zv::ImageStyle::Tile : zv::ImageStyle::Locked);
    lb._levelText = ui.Label("_levelText " + std::to_string(n), b.gameObject(), kCentre, {0, 0}, kLevelNumberSize,
                             std::to_string(n), kLevelNumberFont);
    // Bonus is tested first, so a bonus level gets no chapter or boss mark whatever its number.
    // Otherwise the first level of a chapter names it and the last one is the boss: if a chapter
    // had ten levels, 11 would give 11 / 10 + 1 = chapter 2, and 20 would be a boss.
    if (bonus)
      ui.Label("Bonus " + std::to_string(n), b.gameObject(), kCentre, kChapterMark.pos, kChapterMark.size,
               Tr(Ui::MapBonus), kChapterFont);
    else if (n % kLevelsPerChapter == 1)
      ui.Label("Chapter " + std::to_string(n), b.gameObject(), kCentre, kChapterMark.pos, kChapterMark.size,
               Tr(Ui::MapChapter, {std::to_string(n / kLevelsPerChapter + 1)}), kChapterFont);
    else if (n % kLevelsPerChapter == 0)
      ui.Label("Boss " + std::to_string(n), b.gameObject(), kCentre, kChapterMark.pos, kChapterMark.size,
               Tr(Ui::MapBoss), kChapterFont);
    b.AddPersistentListener("ShowConfirmPanel", Call(lb, &LevelButton::ShowConfirmPanel));
    // One title label serves every level, so each button writes its own text on it. The number and
    // the bonus flag are copied into the listener because they change with each turn of the loop.
    b.AddPersistentListener("ShowLevelTitle", [t = zv::Ref<zv::Text>(confirmTitle), n, bonus] {
      if (t)
        t->text = Tr(Ui::ConfirmTitle,
                     {std::to_string(n), bonus ? Tr(Ui::MapBonus) : UiTexts::Current().LevelTitle(n)});
    });
    // A locked level switches its button off; a second one behind it says what opens the level.
    if (!lb._isActive) {
      auto& hint = b.gameObject().AddComponent<zv::Button>();
      auto& guard = b.gameObject().AddComponent<Availability>();
      guard.liveColour = guard.offColour = kGold;  // the padlock is the look
      // The text is built once and kept inside the function object, as the caller gets a bare
      // pointer into it. Building it within the call would leave that pointer dangling. For level
      // 7 it is given 6 and 7.
      guard.why = [text = Tr(Ui::MapLocked, {std::to_string(n - 1), std::to_string(n)})] { return text.c_str(); };
      guard.message = mapStatus;
      hint.AddPersistentListener("Locked", [g = zv::Ref<Availability>(guard)] {
        if (Availability* a = g.get()) a->Tap(nullptr);
      });
    }
  }
  // With a single page there is nothing to turn to, and previous, next and label stay unset.
  if (pages.pages.size() > 1) {
    pages.previous = ui.Button("PreviousPage", map, kCentre, kPreviousPage.pos, kPreviousPage.size, Tr(Ui::MapPrevious),
                               "Previous", Call(pages, &LevelMapPages::Previous), kGrey)
                         .gameObject();
    pages.next = ui.Button("NextPage", map, kCentre, kNextPage.pos, kNextPage.size, Tr(Ui::MapNext), "Next",
                           Call(pages, &LevelMapPages::Next), kGrey)
                     .gameObject();
    pages.label = ui.Label("Map page number", map, kCentre, kPageNumber.pos, kPageNumber.size, "", kPageNumberFont);
  }
  // Pages count from 0 here: level 12 gives 11 / 12 = page 0 and level 13 gives page 1. The lower
  // bound of 1 keeps a fresh store on the first page. The call waits until the pages, the arrows
  // and the page number are in place.
  pages.Show((std::max(reached, 1) - 1) / static_cast<int>(kPerPage));  // past the last page: the last
  auto& mainMenu = menuCanvas.AddComponent<MainMenu>();
  mainMenu._menuGameScreen = menuScreen;
  mainMenu._levelSelectScreen = select;
  zv::Button& mapBack = ui.Button("MapBackButton", map, kTopLeft, kMapBack.pos, kMapBack.size, Tr(Ui::Back),
                                  "OnBackButtonClick", Call(mainMenu, &MainMenu::OnBackButtonClick), kGrey);
  zv::BindKey(mapBack.gameObject(), zv::UiKey::Back);
  zv::CanvasGroup& menuGroup = *menu.Find<zv::CanvasGroup>();
  // Transparency alone is not enough: this canvas lies over play, so an invisible menu that still
  // blocked touches would swallow the taps meant for the lot. The three values therefore change
  // together, here and for the map.
  menuGroup.alpha = p.fromLoading ? 1.0f : 0.0f;
  menuGroup.interactable = menuGroup.blocksTouches = p.fromLoading;
  mapGroup.alpha = 0.0f;
  mapGroup.interactable = mapGroup.blocksTouches = false;
  menuCanvas.AddComponent<BannerOnlyInPlay>().menus = {zv::Ref<zv::GameObject>(menu), zv::Ref<zv::GameObject>(map),
                                                       zv::Ref<zv::GameObject>(confirm)};

  p.menu = &menu;
}

}  // namespace zorvane::assembly
