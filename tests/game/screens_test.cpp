// The screen framework, the game screen wiring, the menu and the level-select map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/Game.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Menu & Levels/ConfirmPanel.h"
#include "Source/Scripts/UI/Menu & Levels/LevelButton.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"
#include "Source/Scripts/UI/Screens/MainMenu.h"
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane {
namespace {

// Runs a callback from inside the per-frame work of one frame, as the winning zone's raise
// would arrive from inside the frame loop.
class FrameHook : public zv::Component {
 public:
  // Emptied before it is called, so a callback runs in one frame only and may assign a new one to
  // `once` from inside itself.
  std::function<void()> once;

 protected:
  void OnFrame() override {
    if (once) std::exchange(once, nullptr)();
  }
};

// Registers empty scenes so that load requests can be seen.
void RegisterScenes(zv::World& w, std::initializer_list<int> indices) {
  for (int i : indices) w.RegisterScene(i, "Scene " + std::to_string(i), [](zv::World&) {});
}

// Builds a screen object with its canvas group and a child button, then hands both to the screen.
// The two references are filled in after the screen component is added, so the tests here call it
// inside Build, before any frame runs. `alpha` also picks the starting state: 0 gives a closed
// screen that takes no touches, and anything above 0 gives an open one.
template <class S>
S& AddScreen(zv::World& w, const char* name, float alpha) {
  zv::GameObject& o = w.CreateObject(name);
  auto& group = o.AddComponent<zv::CanvasGroup>();
  group.alpha = alpha;
  group.interactable = alpha > 0.0f;
  group.blocksTouches = alpha > 0.0f;
  auto& button = w.CreateObject(std::string(name) + " button", &o).AddComponent<zv::Button>();
  S& screen = o.AddComponent<S>();
  screen._canvasGroup = &group;
  screen._button = &button;
  return screen;
}

// The game screen with a real Game wired to the winning zone, the completed screen, the pause
// screen and the button bar. The pointers refer to objects owned by the world inside `t`, so they
// are good only while that scene is loaded. After a home button has loaded another scene, read the
// world and not these members.
struct GameScene {
  zv::testing::TestWorld t;
  WinningZoneTrigger* zone = nullptr;
  LevelCompletedScreen* completed = nullptr;
  PauseGameScreen* pause = nullptr;
  GameButtonScreen* bar = nullptr;
  zv::Button* homeButton = nullptr;
  zv::Button* pauseButton = nullptr;
  Game* game = nullptr;
  FrameHook* hook = nullptr;

  explicit GameScene(float frameTime = 1.0f / 60.0f) : t(frameTime) {
    RegisterScenes(t.world, {0, 1});
    zv::World& w = t.world;
    t.Build([&] {
      zone = &w.CreateObject("Winning zone").AddComponent<WinningZoneTrigger>();
      completed = &AddScreen<LevelCompletedScreen>(w, "Level completed", 0.0f);
      // Despite its name this value acts as a rate: alpha gains 2 per second, so a full fade takes
      // half a second.
      completed->_fadeTime = 2.0f;
      pause = &AddScreen<PauseGameScreen>(w, "Pause", 0.0f);
      zv::GameObject& barObj = w.CreateObject("Button bar");
      homeButton = &w.CreateObject("Home", &barObj).AddComponent<zv::Button>();
      pauseButton = &w.CreateObject("Pause", &barObj).AddComponent<zv::Button>();
      bar = &barObj.AddComponent<GameButtonScreen>();
      bar->_homeButton = homeButton;
      bar->_pauseButton = pauseButton;
      game = &w.CreateObject("Game").AddComponent<Game>();
      game->_winningZone = zone;
      game->_levelCompletedScreen = completed;
      game->_pauseGameScreen = pause;
      game->_gameButtonScreen = bar;
      hook = &w.CreateObject("Hook").AddComponent<FrameHook>();
    });
    t.Step();
  }

  zv::CanvasGroup& CompletedGroup() { return *completed->_canvasGroup; }
  zv::CanvasGroup& PauseGroup() { return *pause->_canvasGroup; }
  // Arms the hook and runs one frame. The event is raised during that frame's component work, so
  // on return a fade started by it has already taken its first step.
  void PassLevelInNextFrame() {
    hook->once = [this] { zone->LevelPassed.Raise(); };
    t.Step();
  }
};

TEST(GameScreensTest, PassingTheLevelDuringPlayStartsTheFadeInThatFrame) {
  GameScene s;
  s.PassLevelInNextFrame();
  EXPECT_TRUE(s.completed->IsCanvasShown());
  // Both flags come on as the fade begins, not when it ends: alpha is still only about 0.033 here,
  // yet the buttons must already work.
  EXPECT_TRUE(s.CompletedGroup().interactable);
  EXPECT_TRUE(s.CompletedGroup().blocksTouches);
  // The first step adds this frame's time at rate 2.
  EXPECT_NEAR(s.CompletedGroup().alpha, 2.0f / 60.0f, 1e-5f);
}

TEST(GameScreensTest, PassingTheLevelWhilePausedWaitsForTheUnpauseButton) {
  GameScene s;
  s.pauseButton->Click();
  ASSERT_TRUE(s.pause->IsShown());
  EXPECT_FLOAT_EQ(s.PauseGroup().alpha, 1.0f);

  s.PassLevelInNextFrame();
  // One second is twice the length of the whole fade, so a fade that had started behind the pause
  // screen would be complete by now and fail the checks below.
  s.t.StepSeconds(1.0);
  EXPECT_FALSE(s.completed->IsCanvasShown());
  EXPECT_FLOAT_EQ(s.CompletedGroup().alpha, 0.0f);
  EXPECT_FALSE(s.CompletedGroup().interactable);

  // Pause pressed again keeps it open.
  s.pauseButton->Click();
  // A frame passes before the checks, so a completed screen that the second press had released for
  // the next frame would show up here.
  s.t.Step();
  EXPECT_TRUE(s.pause->IsShown());
  EXPECT_FALSE(s.completed->IsCanvasShown());

  // Closing the pause screen is immediate, while the waiting completed screen needs one more
  // frame. The checks before and after the next step pin down that order.
  s.pause->_button->Click();
  EXPECT_FALSE(s.pause->IsShown());
  EXPECT_FLOAT_EQ(s.PauseGroup().alpha, 0.0f);
  EXPECT_FALSE(s.PauseGroup().blocksTouches);
  EXPECT_FALSE(s.completed->IsCanvasShown()) << "opens in the next frame, not inside the click";
  s.t.Step();
  EXPECT_TRUE(s.completed->IsCanvasShown());
  EXPECT_GT(s.CompletedGroup().alpha, 0.0f);
}

TEST(GameScreensTest, HomeButtonsLoadTheFirstSceneAtOnceEvenDuringTheFade) {
  // Each button gets its own scene, because the click loads another one and leaves the first set
  // of objects behind.
  for (bool fromCompletedScreen : {true, false}) {
    GameScene s;
    s.PassLevelInNextFrame();
    // Guards the premise of the test: after one frame alpha is about 0.033, so the click below
    // really falls in the middle of the fade.
    ASSERT_LT(s.CompletedGroup().alpha, 1.0f);
    const int loads = s.t.world.SceneLoadCount();
    if (fromCompletedScreen) s.completed->_button->Click();
    else s.homeButton->Click();
    s.t.Step();
    // The exact count matters: it shows that the click loaded a scene, and that it did so once and
    // not twice.
    EXPECT_EQ(s.t.world.SceneLoadCount(), loads + 1) << fromCompletedScreen;
    EXPECT_EQ(s.t.world.ActiveSceneIndex(), 0) << fromCompletedScreen;
  }
}

TEST(GameScreensTest, DisabledGameHandlesNothingAndReEnablingSubscribesOnce) {
  GameScene s;
  s.game->SetEnabled(false);
  const int loads = s.t.world.SceneLoadCount();
  // All four events that could open a screen or load a scene are fired while Game is disabled. The
  // frames that follow give a deferred opening or load time to appear.
  s.PassLevelInNextFrame();
  s.pauseButton->Click();
  s.homeButton->Click();
  s.completed->_button->Click();
  s.t.Step(3);
  EXPECT_FALSE(s.completed->IsCanvasShown());
  EXPECT_FALSE(s.pause->IsShown());
  EXPECT_EQ(s.t.world.SceneLoadCount(), loads);

  // A second disable and enable must not leave a second copy of any handler behind.
  s.game->SetEnabled(true);
  s.game->SetEnabled(false);
  s.game->SetEnabled(true);
  // The handlers are counted because a duplicate could go unseen from outside: opening the same
  // screen twice looks just like opening it once.
  EXPECT_EQ(s.zone->LevelPassed.Count(), 1u);
  EXPECT_EQ(s.completed->HomeButtonClick.Count(), 1u);
  EXPECT_EQ(s.pause->UnpauseButtonClick.Count(), 1u);
  EXPECT_EQ(s.bar->HomeButtonClicked.Count(), 1u);
  EXPECT_EQ(s.bar->PauseButtonClicked.Count(), 1u);
  s.pauseButton->Click();
  EXPECT_TRUE(s.pause->IsShown());
}

TEST(GameScreensTest, ADisabledScreenOrBarIgnoresItsButtons) {
  GameScene s;
  // Opened directly and not through the bar, since the bar is about to be disabled. Game stays
  // enabled throughout, so any click that has no effect was dropped by the disabled screen or bar.
  s.pause->Open();
  s.pause->SetEnabled(false);
  s.bar->SetEnabled(false);
  s.pause->_button->Click();
  s.pauseButton->Click();
  s.homeButton->Click();
  EXPECT_TRUE(s.pause->IsShown());
  // Disabling must remove the listener from the button itself, not just ignore the call when it
  // arrives.
  EXPECT_EQ(s.homeButton->ListenerCount(), 0u);
  EXPECT_EQ(s.pause->_button->ListenerCount(), 0u);
  s.pause->SetEnabled(true);
  s.pause->_button->Click();
  EXPECT_FALSE(s.pause->IsShown());
}

// How long a fade takes, in game time, at a given frame rate.
double FadeSeconds(float frameTime, float rate, bool in) {
  zv::testing::TestWorld t(frameTime);
  zv::CanvasGroup* group = nullptr;
  FrameHook* owner = nullptr;
  t.Build([&] {
    zv::GameObject& o = t.world.CreateObject("Panel");
    group = &o.AddComponent<zv::CanvasGroup>();
    group->alpha = in ? 0.0f : 1.0f;
    owner = &o.AddComponent<FrameHook>();
  });
  t.Step();
  double begin = 0.0;
  // The fade is started from inside a frame, as in play, and `begin` is set in that same callback.
  // Taking the time outside the frame would make the measured length wrong by one frame.
  owner->once = [&] {
    // The first step adds the time of the frame it runs in, so the fade began with that frame.
    begin = t.world.Time() - t.world.DeltaTime();
    owner->StartSequence(in ? CanvasGroupExtensions::FadeIn(group, rate) : CanvasGroupExtensions::FadeOut(group, rate));
  };
  // Stops after the first frame in which alpha reaches its end. With 0.1 s frames at rate 2, alpha
  // gains 0.2 per frame and is full after five frames, or 0.5 s. The ten-second limit keeps a
  // stuck fade from hanging the test.
  const bool done = t.StepUntil([&] { return in ? group->alpha >= 1.0f : group->alpha <= 0.0f; }, 10.0);
  EXPECT_TRUE(done);
  const double took = t.world.Time() - begin;
  EXPECT_EQ(group->interactable, in);
  EXPECT_EQ(group->blocksTouches, in);
  // The fade ends by itself once the group is full (or empty).
  t.Step();
  // A sequence that kept running on a finished group would go on writing to it and could undo a
  // later open or close.
  EXPECT_EQ(t.world.RunningSequenceCount(), 0u);
  return took;
}

TEST(CanvasGroupFadeTest, RateNotDurationAtAnyFrameRate) {
  struct Case {
    float frameTime;
    float rate;
    bool in;
    double seconds;
  };
  // The expected time is one divided by the rate: 1 / 2 = 0.5 s and 1 / 4 = 0.25 s. The first four
  // cases differ only in frame length, so a fade that moved by a fixed amount per frame would fail
  // in some of them.
  const Case cases[] = {
      {1.0f / 30.0f, 2.0f, true, 0.5}, {1.0f / 60.0f, 2.0f, true, 0.5},   {1.0f / 144.0f, 2.0f, true, 0.5},
      {0.1f, 2.0f, true, 0.5},         {1.0f / 60.0f, 4.0f, false, 0.25},
  };
  for (const Case& c : cases) {
    const double took = FadeSeconds(c.frameTime, c.rate, c.in);
    EXPECT_GE(took, c.seconds - 1e-4) << "frame " << c.frameTime;
    // Alpha moves in whole frames, so the fade may overrun by up to one frame but may not end
    // early. The extra 1e-4 on both sides absorbs float rounding.
    EXPECT_LE(took, c.seconds + c.frameTime + 1e-4) << "frame " << c.frameTime;
  }
}

TEST(CanvasGroupFadeTest, FadeInOfAFullGroupOnlySetsTheFlags) {
  zv::testing::TestWorld t;
  zv::CanvasGroup* group = nullptr;
  FrameHook* owner = nullptr;
  t.Build([&] {
    zv::GameObject& o = t.world.CreateObject("Panel");
    group = &o.AddComponent<zv::CanvasGroup>();
    group->alpha = 1.0f;
    group->interactable = false;
    group->blocksTouches = false;
    owner = &o.AddComponent<FrameHook>();
  });
  t.Step();
  // With alpha already full there is nothing to wait for, so the sequence runs to its end inside
  // StartSequence and returns id 0. No frame is stepped before the flags are checked.
  const zv::SequenceId id = owner->StartSequence(CanvasGroupExtensions::FadeIn(group, 2.0f));
  EXPECT_EQ(id, 0u) << "ends inside the starting call";
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksTouches);
}

TEST(CanvasGroupFadeTest, InstantOpenAndCloseSetAllThree) {
  zv::testing::TestWorld t;
  zv::CanvasGroup* g = nullptr;
  t.Build([&] { g = &t.world.CreateObject("Panel").AddComponent<zv::CanvasGroup>(); });
  // Starts between the two ends, so closing has to set alpha itself and cannot pass by finding it
  // already at zero.
  g->alpha = 0.3f;
  CanvasGroupExtensions::InstantClose(*g);
  EXPECT_EQ(g->alpha, 0.0f);
  EXPECT_FALSE(g->interactable);
  EXPECT_FALSE(g->blocksTouches);
  CanvasGroupExtensions::InstantOpen(*g);
  EXPECT_EQ(g->alpha, 1.0f);
  EXPECT_TRUE(g->interactable);
  EXPECT_TRUE(g->blocksTouches);
}

TEST(MainMenuTest, PlayClosesTheMenuAndOpensLevelSelectInOneClick) {
  zv::testing::TestWorld t;
  MenuGameScreen* menu = nullptr;
  LevelSelectScreen* select = nullptr;
  zv::CanvasGroup* selectGroup = nullptr;
  t.Build([&] {
    menu = &AddScreen<MenuGameScreen>(t.world, "Menu", 1.0f);
    zv::GameObject& o = t.world.CreateObject("Level select");
    selectGroup = &o.AddComponent<zv::CanvasGroup>();
    selectGroup->alpha = 0.0f;
    selectGroup->interactable = false;
    selectGroup->blocksTouches = false;
    // Unlike the menu above, this screen is not given its canvas group. It has to find the one on
    // its own object, which is why the group is added to the same object.
    select = &o.AddComponent<LevelSelectScreen>();
    auto& wiring = t.world.CreateObject("Main menu").AddComponent<MainMenu>();
    wiring._menuGameScreen = menu;
    wiring._levelSelectScreen = select;
  });
  EXPECT_EQ(select->CanvasGroup(), selectGroup);

  // No frame is stepped after the click, so both the closing and the opening must happen inside
  // the button's own callback.
  menu->_button->Click();
  const zv::CanvasGroup& menuGroup = *menu->_canvasGroup;
  EXPECT_EQ(menuGroup.alpha, 0.0f);
  EXPECT_FALSE(menuGroup.interactable);
  EXPECT_FALSE(menuGroup.blocksTouches);
  EXPECT_EQ(selectGroup->alpha, 1.0f);
  EXPECT_TRUE(selectGroup->interactable);
  EXPECT_TRUE(selectGroup->blocksTouches);
}

// ---- level select

struct LevelMap {
  zv::testing::TestWorld t;
  ConfirmPanel* panel = nullptr;
  std::vector<zv::Image*> panelStars;
  std::vector<LevelButton*> buttons;

  // One button per entry: its level and whether the scene leaves it open.
  explicit LevelMap(const std::vector<std::pair<int, bool>>& levels) {
    // Only indices 0 to 5 have a scene. A test that needs a level without one picks a higher
    // number.
    RegisterScenes(t.world, {0, 1, 2, 3, 4, 5});
    t.Build([&] {
      zv::GameObject& panelObj = t.world.CreateObject("Confirm panel");
      // Hidden before ConfirmPanel is added, so the panel's start-up work waits until it is first
      // shown. The test of the panel stars depends on this.
      panelObj.SetActive(false);
      panel = &panelObj.AddComponent<ConfirmPanel>();
      for (int i = 0; i < 3; ++i) {
        // The same images go into `panelStars` and into the panel's own list, so a test can watch
        // what the panel does to them.
        panelStars.push_back(&t.world.CreateObject("Panel star", &panelObj).AddComponent<zv::Image>());
        panel->_stars.emplace_back(panelStars.back());
      }
      for (const auto& [level, open] : levels) {
        zv::GameObject& o = t.world.CreateObject("Level " + std::to_string(level));
        // LevelButton is given neither this image nor the button below; it picks up both from its
        // own object. They must therefore be on the object alongside it.
        o.AddComponent<zv::Image>();
        o.AddComponent<zv::Button>();
        LevelButton& b = o.AddComponent<LevelButton>();
        b._level = level;
        b._isActive = open;
        b._confirmPanel = panel;
        b._activeSprite = "level-open";
        b._lockedSprite = "level-locked";
        b._levelText = &t.world.CreateObject("Label", &o).AddComponent<zv::Text>();
        for (int i = 0; i < 3; ++i) b._stars.emplace_back(&t.world.CreateObject("Star", &o).AddComponent<zv::Image>());
        buttons.push_back(&b);
      }
    });
    t.Step();
  }
};

TEST(LevelSelectTest, ButtonsShowTheirNumberLockAndNoStars) {
  struct Case {
    int level;
    bool open;
    const char* label;
  };
  // Zero and a negative level are included to show that the label is the plain number, with no
  // clamping or padding. The locked level still gets its label text, though the text component is
  // switched off.
  const Case cases[] = {{3, true, "3"}, {12, false, "12"}, {-2, true, "-2"}, {0, true, "0"}};
  std::vector<std::pair<int, bool>> levels;
  for (const Case& c : cases) levels.emplace_back(c.level, c.open);
  LevelMap map(levels);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    LevelButton& b = *map.buttons[i];
    EXPECT_EQ(b._levelText->text, c.label);
    EXPECT_EQ(b._buttonImage->sprite, c.open ? "level-open" : "level-locked") << c.level;
    EXPECT_EQ(b._levelButton->Enabled(), c.open) << c.level;
    EXPECT_EQ(b._levelText->Enabled(), c.open) << c.level;
    EXPECT_EQ(zv::CanClick(*b._levelButton), c.open) << c.level;
    for (const auto& star : b._stars) EXPECT_FALSE(star->Enabled()) << c.level;
  }
  // The call returns the label and also writes it to the text. It uses its argument and not the
  // button's own level, which is 3 here.
  EXPECT_EQ(map.buttons[0]->ShowCorrectLevel(42), "42");
  EXPECT_EQ(map.buttons[0]->_levelText->text, "42");
}

TEST(LevelSelectTest, PanelStarsGoOffTheFirstTimeThePanelShows) {
  LevelMap map({{1, true}});
  // The stars begin switched on, so finding them off after the panel shows proves that the panel
  // did it.
  for (zv::Image* star : map.panelStars) EXPECT_TRUE(star->Enabled()) << "panel never ran yet";
  map.buttons[0]->ShowConfirmPanel();
  map.t.Step();
  for (zv::Image* star : map.panelStars) EXPECT_FALSE(star->Enabled());
}

TEST(LevelSelectTest, ConfirmRecordsTheChoiceAndLoadsThatBuildIndex) {
  LevelMap map({{2, true}, {3, true}, {4, false}});
  map.buttons[0]->ShowConfirmPanel();
  EXPECT_TRUE(map.panel->gameObject().ActiveSelf());
  map.buttons[1]->ShowConfirmPanel();  // the second choice wins
  EXPECT_EQ(map.panel->LevelToLoad(), 3);

  map.panel->Cancel();
  EXPECT_FALSE(map.panel->gameObject().ActiveSelf());
  EXPECT_EQ(map.panel->LevelToLoad(), 3) << "hiding keeps the choice";
  map.buttons[2]->ShowConfirmPanel();  // locked: nothing
  EXPECT_FALSE(map.panel->gameObject().ActiveSelf());
  EXPECT_EQ(map.panel->LevelToLoad(), 3);
  map.buttons[0]->ShowConfirmPanel();
  EXPECT_TRUE(map.panel->gameObject().ActiveSelf());
  EXPECT_EQ(map.panel->LevelToLoad(), 2);
  // Chooses level 3 again, because the step before left level 2 selected. Play below must use this
  // latest choice.
  map.buttons[1]->ShowConfirmPanel();

  // Choosing a level stores nothing; only Play does. The key must still be absent after all the
  // choices above.
  EXPECT_FALSE(map.t.store.HasKey("Current Level"));
  map.panel->Play();
  // The stored number is one below the scene index: level 3 stores 2 and loads scene 3. The
  // default of -99 cannot be mistaken for a stored level.
  EXPECT_EQ(map.t.store.GetInt("Current Level", -99), 2);
  map.t.Step();
  EXPECT_EQ(map.t.world.ActiveSceneIndex(), 3);
}

TEST(LevelSelectTest, PlayOfALevelWithoutASceneWritesAndLoadsNothing) {
  LevelMap map({{9, true}});
  map.t.world.SetLogSink([](std::string_view) {});
  map.buttons[0]->ShowConfirmPanel();
  const int loads = map.t.world.SceneLoadCount();
  map.panel->Play();
  map.t.Step();
  // Level 9 has no registered scene. Play still stores the number one below it, 9 - 1 = 8, and the
  // scene load count stays as it was.
  EXPECT_EQ(map.t.store.GetInt("Current Level"), 8);
  EXPECT_EQ(map.t.world.SceneLoadCount(), loads);
}

// ---- coin counter

// A level's cars under their container, then the level-completed screen with the counter
// below it (enabled after the cars exist, as the counter needs).
struct CounterScene {
  zv::testing::TestWorld t;
  std::vector<Car*> cars;
  LevelCompletedScreen* screen = nullptr;
  ScoreCounter* counter = nullptr;
  zv::Text* text = nullptr;

  // `runTotal`: coins the run counted before this level (a test world starts as a fresh launch).
  CounterScene(int carCount, float frameTime = 1.0f / 60.0f, int runTotal = 0) : t(frameTime) {
    // The total is static and shared by all counters, so it outlives a scene. It is set after `t`
    // has been built, because a new test world begins the run afresh and a total set earlier would
    // not carry over.
    ScoreCounter::SetPlayerCoins(runTotal);
    t.Build([&] {
      zv::GameObject& level = t.world.CreateObject("Level");
      for (int i = 0; i < carCount; ++i) {
        zv::GameObject& car = t.world.CreateObject("Car " + std::to_string(i), &level);
        car.AddComponent<CarCollisionHandler>()._inputCollider = car.AddComponent<zv::BoxCollider>();
        cars.push_back(&car.AddComponent<Car>());
      }
      // Added once the cars are in place under the level object, so the container has them to
      // find.
      auto& container = level.AddComponent<CarsContainer>();
      screen = &AddScreen<LevelCompletedScreen>(t.world, "Level completed", 0.0f);
      screen->_fadeTime = 2.0f;
      // The counter sits below the completed screen because its count-up starts when that screen
      // is shown.
      zv::GameObject& counterObj = t.world.CreateObject("Coins", &screen->gameObject());
      text = &counterObj.AddComponent<zv::Text>();
      counter = &counterObj.AddComponent<ScoreCounter>();
      counter->_coinsScore = text;
      counter->_carsContainer = &container;
    });
    t.Step();
  }
  // Raises the event directly on the first `n` cars, with no driving or collisions. `n` must not
  // exceed the number of cars, as the index is not checked.
  void Collect(int n) {
    for (int i = 0; i < n; ++i) cars[i]->CollisionHandler()->Collected.Raise(cars[i]);
  }
};

TEST(ScoreCounterTest, CollectedCarsCountUpOverTwoSecondsOnTheScreen) {
  ScoreCounter::SetPlayerCoins(0);
  CounterScene s(7);
  s.Collect(7);
  // Each car is worth 10 coins, so seven give 70. The total is right as soon as the events are
  // raised; only the display waits for the screen.
  EXPECT_EQ(ScoreCounter::PlayerCoins(), 70);
  s.t.StepSeconds(1.0);
  EXPECT_EQ(s.text->text, "") << "nothing shows before the screen opens";

  s.screen->Open();
  s.t.Step();
  EXPECT_EQ(s.text->text, "0");
  // Sixty frames make one second, half of the two-second count: 70 * 0.5 = 35. The frame that
  // showed 0 comes before these sixty.
  s.t.Step(60);
  EXPECT_EQ(s.text->text, "35");
  s.t.Step(60);
  EXPECT_EQ(s.text->text, "70");
  // A marker that any further write by the counter would replace. Comparing with 70 again would
  // not reveal a count-up that was still running.
  s.text->text = "untouched";
  s.t.StepSeconds(1.0);
  EXPECT_EQ(s.text->text, "untouched") << "one count-up per showing";

  // A later showing counts up again.
  s.screen->Close();
  // A frame passes with the screen closed, so the counter can tell the next opening from the
  // showing that has just ended.
  s.t.Step();
  s.screen->Open();
  s.t.Step();
  EXPECT_EQ(s.text->text, "0");
  s.t.StepSeconds(2.1);
  EXPECT_EQ(s.text->text, "70");
}

TEST(ScoreCounterTest, TheRunTotalCarriesIntoTheNextLevel) {
  int runTotal = 0;
  {
    CounterScene first(7);
    first.Collect(7);
    // Copied out before the first scene is destroyed, then passed to the second, whose new world
    // would otherwise start without it. The final text is 70 + 30 = 100.
    runTotal = ScoreCounter::PlayerCoins();
  }
  CounterScene second(3, 1.0f / 60.0f, runTotal);
  second.Collect(3);
  second.screen->Open();
  second.t.StepSeconds(2.1);
  EXPECT_EQ(second.text->text, "100");
}

TEST(ScoreCounterTest, CountsOnlyWhileEnabled) {
  ScoreCounter::SetPlayerCoins(0);
  CounterScene s(4);
  s.counter->SetEnabled(false);
  s.Collect(4);
  EXPECT_EQ(ScoreCounter::PlayerCoins(), 0);
  s.counter->SetEnabled(true);
  s.counter->SetEnabled(false);
  s.counter->SetEnabled(true);
  s.Collect(1);
  // Two subscriptions per car would give 20 here. The result also shows that the four cars
  // collected while the counter was disabled are not made up for later, which would give 50.
  EXPECT_EQ(ScoreCounter::PlayerCoins(), 10) << "one subscription per car after re-enabling";
}

TEST(ScoreCounterTest, CountUpRoundsHalvesToEven) {
  ScoreCounter::SetPlayerCoins(0);
  // Quarter-second frames over one second land exactly on 1.25, 2.5 and 3.75.
  CounterScene s(0, 0.25f);
  std::vector<std::string> shown;
  // Started directly, without the screen, so the amount and duration can be chosen freely. The
  // first value is written inside this call, which is why the text is read before any frame is
  // stepped.
  s.counter->StartSequence(s.counter->AnimateScoreCounter(5, 1.0f));
  shown.push_back(s.text->text);
  for (int i = 0; i < 5; ++i) {
    s.t.Step();
    shown.push_back(s.text->text);
  }
  // The steps give 1.25, 2.5, 3.75 and 5, shown as 1, 2, 4 and 5. The 2.5 decides the test:
  // rounding halves up would show 3. The fifth frame checks that the text stays at 5 after the
  // count ends.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "4", "5", "5"}));
}

TEST(ScoreCounterTest, NoCoinsShowZeroThroughout) {
  ScoreCounter::SetPlayerCoins(0);
  CounterScene s(2);
  s.screen->Open();
  // 150 frames are 2.5 s, longer than the two-second count, so the start, the whole count and the
  // time after it are all checked.
  for (int i = 0; i < 150; ++i) {
    s.t.Step();
    ASSERT_EQ(s.text->text, "0") << "frame " << i;
  }
}

}  // namespace
}  // namespace zorvane
