/*
 * Lays two picture buttons on the HUD, builds two screens that start invisible and untouchable,
 * and gives Game and the binder their references to them. Levels then pass through one path: wire
 * copies a built level's root, camera pose and field of view into the level manager, and its
 * container and winning zone into the binder, at the same index in each list. It runs at once for
 * the level in play, and again from lm.buildLevel for a level built later. The HUD, level manager,
 * controllers and levels root must be set beforehand, as each is dereferenced here.
 */
#include "app/assembly/scene/Screens.h"

#include "Scripts/UiText.h"
#include "Source/Scripts/Game.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"
#include "app/assembly/Glue.h"
#include "app/assembly/scene/SceneKit.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

constexpr int kScreensOrder = 15, kCompletedOrder = 25;

// The panels' bodies, behind their content.
constexpr Place kPauseCard{{0, 150}, {800, 560}};
// This pair is mirrored: x is 90 in from the left edge here and 90 in from the right edge for
// pause.
constexpr Place kHomeButton{{90, -370}, {120, 120}};
constexpr Place kPauseButton{{-90, -370}, {120, 120}};
constexpr Place kButtonIcon{{0, 0}, {84, 84}};
constexpr Place kPauseTitle{{0, 300}, {900, 160}};
constexpr Place kResume{{0, 0}, {460, 150}};
// In the strip between the coin bar and the win panel's title.
constexpr Place kBanner{{0, -250}, {1000, 140}};
constexpr Place kBannerCaption{{-200, 0}, {500, 100}};
// Measured from the banner's centre, so it spans 250 to 470: clear of the score, which ends at
// 210, and inside the banner's half width of 500.
constexpr Place kBannerHome{{360, 0}, {220, 120}};
constexpr Place kBannerScore{{110, 0}, {200, 100}};
constexpr float kBannerFadeTime = 2.0f;

constexpr float kPauseTitleFont = 110, kBannerCaptionFont = 52, kScoreFont = 60;

}  // namespace

void BuildScreens(GameSceneParts& p) {
  UiKit& ui = p.ui;
  zv::GameObject& hud = *p.hud;
  LevelManager& lm = *p.levelManager;

  auto& bar = hud.AddComponent<GameButtonScreen>();
  // Pictures, not words: a house leads home, two bars pause.
  bar._homeButton = &ui.Button("_homeButton", hud, kTopLeft, kHomeButton.pos, kHomeButton.size, "", "", nullptr, kGrey);
  ui.Picture("_homeButton icon", bar._homeButton->gameObject(), kCentre, kButtonIcon.pos, kButtonIcon.size, "house",
             kWhite);
  bar._pauseButton = &ui.Button("_pauseButton", hud, kTopRight, kPauseButton.pos, kPauseButton.size, "", "", nullptr,
                                kGrey);
  ui.Picture("_pauseButton icon", bar._pauseButton->gameObject(), kCentre, kButtonIcon.pos, kButtonIcon.size, "pause",
             kWhite);
  // Back is bound here and again on the resume button, so the one key serves both pausing and
  // resuming.
  zv::BindKey(bar._pauseButton->gameObject(), zv::UiKey::Back);

  zv::GameObject& screens = ui.Canvas("Screens", kScreensOrder);
  zv::GameObject& pause = ui.Panel("PauseGameScreen", screens, kDim);
  ui.Card("Pause card", pause, kPauseCard.pos, kPauseCard.size);
  auto& pauseScreen = pause.AddComponent<PauseGameScreen>();
  pauseScreen._canvasGroup = pause.Find<zv::CanvasGroup>();
  ui.Label("Pause title", pause, kCentre, kPauseTitle.pos, kPauseTitle.size, Tr(Ui::PausedTitle), kPauseTitleFont)
      .shadow = true;
  pauseScreen._button =
      &ui.Button("UnpauseButton", pause, kCentre, kResume.pos, kResume.size, Tr(Ui::Resume), "", nullptr, kGreen);
  zv::BindKey(pauseScreen._button->gameObject(), zv::UiKey::Back);
  zv::BindKey(pauseScreen._button->gameObject(), zv::UiKey::Confirm);
  zv::CanvasGroup& pauseGroup = *pause.Find<zv::CanvasGroup>();
  pauseGroup.alpha = 0.0f;
  // Hidden through its group and not deactivated, so the object stays active. Touches must be off
  // as well: at alpha zero alone, the unseen panel could still catch taps meant for play.
  pauseGroup.interactable = pauseGroup.blocksTouches = false;
  lm.pauseGameScreen = pauseScreen;

  // The level-completed banner comes with the win panel: it sits above that panel's dim, in the
  // strip between the coin bar and the panel's title, so its home button can be reached.
  zv::GameObject& completedCanvas = ui.Canvas("Completed", kCompletedOrder);
  // Anchored to the top edge: centred 250 below it and 140 high, the banner covers 180 to 320
  // below the top.
  zv::GameObject& done = ui.Node("LevelCompletedScreen", completedCanvas, kTop, kBanner.pos, kBanner.size);
  done.AddComponent<zv::Image>().color = kDim;
  UiKit::Style(done, zv::ImageStyle::Bar);
  zv::CanvasGroup& doneGroup = done.AddComponent<zv::CanvasGroup>();
  doneGroup.alpha = 0.0f;
  doneGroup.interactable = doneGroup.blocksTouches = false;
  auto& completed = done.AddComponent<LevelCompletedScreen>();
  completed._canvasGroup = doneGroup;
  completed._fadeTime = kBannerFadeTime;
  ui.Label("Collected caption", done, kCentre, kBannerCaption.pos, kBannerCaption.size, Tr(Ui::WinScore),
           kBannerCaptionFont);
  completed._button = &ui.Button("HomeButton", done, kCentre, kBannerHome.pos, kBannerHome.size, "", "", nullptr, kGrey);
  ui.Picture("HomeButton icon", completed._button->gameObject(), kCentre, kButtonIcon.pos, kButtonIcon.size, "house",
             kWhite);
  // Leaving for home pays the level's coins if neither reward was taken.
  completed._button->AddPersistentListener("CollectLevelCoins", Call(lm, &LevelManager::CollectLevelCoins));
  zv::GameObject& score = ui.Node("_coinsScore", done, kCentre, kBannerScore.pos, kBannerScore.size);
  auto& scoreText = score.AddComponent<zv::Text>();
  scoreText.text = "0";
  scoreText.fontSize = kScoreFont;
  scoreText.raycastTarget = false;
  // The counter must sit directly under the screen it waits for.
  score.transform().SetParent(&done, false);
  auto& counter = score.AddComponent<ScoreCounter>();
  counter._coinsScore = scoreText;
  // Neither the counter nor Game is enabled in this function; the binder receives references to
  // both.
  counter.SetEnabled(false);
  auto& game = p.controllers->AddComponent<Game>();
  game._levelCompletedScreen = completed;
  game._pauseGameScreen = pauseScreen;
  game._gameButtonScreen = bar;
  game.SetEnabled(false);
  auto& binder = p.controllers->AddComponent<BindToShownLevel>();
  binder.game = game;
  binder.counter = counter;
  // One slot per level, empty until that level is wired. wire writes by index and never grows a
  // list, so the level manager's three lists need a slot for the index too.
  binder.containers.resize(p.built.size());
  binder.zones.resize(p.built.size());
  // Hands a built level to the level manager and the binder.
  auto wire = [&built = p.built, lmRef = zv::Ref<LevelManager>(lm),
               binderRef = zv::Ref<BindToShownLevel>(binder)](int i) {
    // The root marks a level as built. Once it is set, the camera pose, container and winning zone
    // must be set too, since they are dereferenced below.
    const BuiltLevel& b = built[static_cast<std::size_t>(i)];
    if (!b.root) return;
    const auto at = static_cast<std::size_t>(i);
    if (LevelManager* m = lmRef.get()) {
      m->levels[at] = zv::Ref<zv::GameObject>(*b.root);
      m->levelCameraTransform[at] = zv::Ref<zv::GameObject>(*b.cameraPose);
      // Adding a half before the cast rounds to the nearest degree: 59.6 becomes 60, 59.4 becomes
      // 59.
      m->fieldOfView[at] = static_cast<int>(b.fieldOfView + 0.5f);
    }
    if (BindToShownLevel* bind = binderRef.get()) {
      bind->containers[at] = zv::Ref<CarsContainer>(*b.container);
      bind->zones[at] = zv::Ref<WinningZoneTrigger>(*b.winningZone);
    }
  };
  if (p.playing >= 0) wire(p.playing);
  // Should the level to play have changed while the scene came to life, it is built then.
  lm.buildLevel = [&built = p.built, &world = p.world, build = p.buildLevel,
                   root = zv::Ref<zv::GameObject>(*p.levelsRoot), wire](int i) {
    // Out-of-range indices and levels that already have a root are ignored, so asking twice builds
    // once.
    if (i < 0 || i >= static_cast<int>(built.size()) || built[static_cast<std::size_t>(i)].root) return;
    zv::GameObject* parent = root.get();
    if (!parent) return;
    {
      zv::World::Batch batch(world);
      build(i, *parent);
    }
    // Must follow the build: without a root in its slot, wire returns and the level manager never
    // gets the level.
    wire(i);
  };

  p.buttonBar = &bar;
}

}  // namespace zorvane::assembly
