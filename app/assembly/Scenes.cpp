// The two scenes of the game, put together from content and the interface layout.
#include <string>
#include <tuple>
#include "Scripts/ProgressKeys.h"

#include "Scripts/LifeManager.h"
#include "Scripts/ads/AdControllers.h"
#include "Scripts/analytics/AnalyticsInit.h"
#include "Scripts/Loading.h"
#include "Scripts/ProgressReset.h"
#include "Scripts/SettingScript.h"
#include "Scripts/UiText.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Tutorial.h"
#include "Source/Scripts/Game.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Menu & Levels/ConfirmPanel.h"
#include "Source/Scripts/UI/Menu & Levels/LevelButton.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "Source/Scripts/UI/Screens/LevelSelectScreen.h"
#include "Source/Scripts/UI/Screens/MainMenu.h"
#include "Source/Scripts/UI/Screens/MenuGameScreen.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"
#include "app/assembly/Availability.h"
#include "app/assembly/CoinBalance.h"
#include "app/assembly/Glue.h"
#include "app/assembly/Hint.h"
#include "platform/device/Clock.h"
#include "tools/levels/Daily.h"
#include "app/assembly/LotFraming.h"
#include "platform/presentation/Audio.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/SaveNotice.h"
#include "app/assembly/UiKit.h"
#include "platform/core/RunState.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/store/Store.h"

namespace zorvane::assembly {

namespace {

// A scene listener that calls a member of a component for as long as it lives.
template <class T, class... A>
std::function<void()> Call(T& target, void (T::*method)(A...), A... args) {
  zv::Ref<T> ref(target);
  return [ref, method, args...] {
    if (T* t = ref.get()) (t->*method)(args...);
  };
}

const zv::Vec4 kDim{0.05f, 0.07f, 0.12f, 0.82f};
const zv::Vec4 kGreen{0.20f, 0.72f, 0.35f, 1.0f};
const zv::Vec4 kRed{0.88f, 0.27f, 0.25f, 1.0f};
const zv::Vec4 kGold{0.98f, 0.76f, 0.18f, 1.0f};
const zv::Vec4 kGrey{0.45f, 0.48f, 0.55f, 1.0f};
const zv::Vec4 kWhite{0.96f, 0.97f, 0.99f, 1.0f};

// A control that says why when it cannot act: its click runs `op` only when `why` finds nothing
// in the way, and it looks unavailable meanwhile.
Availability& Guard(zv::Button& button, const std::string& opName, std::function<void()> op,
                    std::function<const char*()> why, zv::Ref<zv::Text> message) {
  auto& guard = button.gameObject().AddComponent<Availability>();
  guard.why = std::move(why);
  guard.message = message;
  if (const zv::Image* image = button.gameObject().Find<zv::Image>()) guard.liveColour = image->color;
  // The operation stays with the guard: the button copies its listeners on every click.
  guard.op = std::move(op);
  button.AddPersistentListener(opName, [g = zv::Ref<Availability>(guard)] {
    if (Availability* a = g.get()) a->Tap(a->op);
  });
  return guard;
}

}  // namespace

void GameApp::BuildLoadingScene(zv::World& world) {
  // The game scene's levels went with it (Home leads back here): nothing may point at them.
  built_.clear();
  UiKit ui{world};
  zv::GameObject& canvas = ui.Canvas("Loading canvas", 0);
  ui.Panel("Loading backdrop", canvas, {0.10f, 0.14f, 0.24f, 1.0f});
  ui.Label("Title", canvas, kCentre, {0, 260}, {900, 200}, Tr(Ui::GameTitle), 140);
  auto& text = ui.Label("loadingText", canvas, kCentre, {0, -120}, {800, 120}, Tr(Ui::Loading), 64);
  auto& loading = world.CreateObject("Loading").AddComponent<Loading>();
  loading.loadingText = text;
  BuildSaveNotice(world);
}

void GameApp::BuildOneLevel(zv::World& world, int index, zv::GameObject& parent) {
  const auto& level = LevelAt(index);
  built_[static_cast<std::size_t>(index)] =
      BuildLevel(world, level, templates_.at(level.templateName), index, &parent, &paths_);
}

void GameApp::BuildGameScene(zv::World& world, int forcedLevel) {
  built_.clear();
  const bool fromLoading = lastScene_ == kLoadingScene;
  // Every build of this scene is a new attempt: what the last one counted and held goes.
  zv::RunState::StartAttempt();
  UiKit ui{world};

  zv::GameObject& camObj = world.CreateObject("Main Camera");
  camObj.SetTag("MainCamera");
  auto& camera = camObj.AddComponent<zv::Camera>();

  // Only the level this scene opens with is built; the others stay empty entries.
  zv::GameObject& levelsRoot = world.CreateObject("Levels");
  // The day's level, when it is played, comes after the shipped ones.
  const int dailyIndex = buildingDaily_ ? static_cast<int>(levels_.size()) : -1;
  built_.assign(levels_.size() + (buildingDaily_ ? 1 : 0), BuiltLevel{});
  const int playing = buildingDaily_ ? dailyIndex
                                     : LevelManager::LevelToPlay(world.Store(), forcedLevel >= 0, forcedLevel,
                                                                 static_cast<int>(levels_.size()));
  if (playing >= 0) BuildOneLevel(world, playing, levelsRoot);

  // Controllers that live for the whole run are made by the first game scene only; they survive
  // every later load, so a reload finds them already there.
  if (!world.FindFirstActive<LifeManager>()) world.CreateObject("LifeManager").AddComponent<LifeManager>();
  if (!world.FindFirstActive<AdsController>()) {
    zv::GameObject& ads = world.CreateObject("Ads");
    ads.AddComponent<AdsController>();
    ads.AddComponent<BannerViewController>()._adUnitId = settings_.bannerAdUnitId;
    ads.AddComponent<InterstitialAdController>()._adUnitId = settings_.interstitialAdUnitId;
    ads.AddComponent<RewardedAdController>()._adUnitId = settings_.rewardedAdUnitId;
  }
  if (!world.FindFirstActive<AnalyticsInit>()) world.CreateObject("Analytics").AddComponent<AnalyticsInit>();
  world.EndStartup();

  zv::GameObject& hud = ui.Canvas("HUD", 10);
  zv::GameObject& controllers = world.CreateObject("Game screen");
  auto& lm = controllers.AddComponent<LevelManager>();
  auto& reverse = controllers.AddComponent<ReverseManager>();
  auto& slots = controllers.AddComponent<MainSlotManager>();

  lm.mainCamera = camera;
  if (forcedLevel >= 0) {
    lm.forceLoadLevel = true;
    lm.levelNo = forcedLevel;
  }
  if (buildingDaily_) {
    lm.forceLoadLevel = true;
    lm.levelNo = dailyIndex;
    lm.daily = true;
    lm.dailyWon = [&store = world.Store(), date = dailyDate_] {
      levels::Streak streak{store.GetInt(keys::kDailyLastWon), store.GetInt(keys::kDailyStreak)};
      streak = levels::AfterDailyWin(streak, {date / 10000, date / 100 % 100, date % 100});
      store.SetInt(keys::kDailyLastWon, streak.lastWon);
      store.SetInt(keys::kDailyStreak, streak.days);
    };
  }
  lm.levels.resize(built_.size());
  lm.levelCameraTransform.resize(built_.size());
  lm.fieldOfView.resize(built_.size());

  // ---- heads-up bars
  zv::GameObject& levelBar = ui.Node("levelBar", hud, kTop, {0, -90}, {340, 110});
  levelBar.AddComponent<zv::Image>().color = kDim;
  ui.Label("Level caption", levelBar, kCentre, {-55, 0}, {190, 90}, Tr(Ui::LevelCaption), 52);
  lm.levelText = ui.Label("levelText", levelBar, kCentre, {105, 0}, {120, 90}, "1", 60);
  zv::GameObject& coinBar = ui.Node("coinBar", hud, kTopRight, {-170, -90}, {300, 110});
  coinBar.AddComponent<zv::Image>().color = kDim;
  ui.Picture("Coin icon", coinBar, kCentre, {-95, 0}, {80, 80}, "coin", kGold);
  lm.gamePlayCoin = ui.Label("gamePlayCoin", coinBar, kCentre, {40, 0}, {190, 90}, "0", 56);
  zv::GameObject& livesBar = ui.Node("Lives bar", hud, kTopLeft, {170, -90}, {300, 110});
  livesBar.AddComponent<zv::Image>().color = kDim;
  ui.Picture("Heart", livesBar, kCentre, {-100, 0}, {80, 80}, "heart", kRed);
  lm.currentLivesText = ui.Label("currentLivesText", livesBar, kCentre, {-100, 0}, {80, 80}, "5", 44);
  lm.lifeManagerText = ui.Label("lifeManagerText", livesBar, kCentre, {45, 0}, {200, 90}, Tr(Ui::LivesFull), 40);
  lm.settingButton = ui.Button("settingButton", hud, kTopRight, {-90, -230}, {120, 120}, "", "SettingButton",
                               Call(lm, &LevelManager::SettingButton), kGrey)
                         .gameObject();
  lm.restartButton = ui.Button("restartButton", hud, kTopLeft, {90, -230}, {120, 120}, "", "RestartButton",
                               Call(lm, &LevelManager::RestartButton), kGrey)
                         .gameObject();
  ui.Picture("Gear", *lm.settingButton, kCentre, {0, 0}, {84, 84}, "gear", kWhite);
  ui.Picture("Restart arrow", *lm.restartButton, kCentre, {0, 0}, {84, 84}, "restart", kWhite);
  lm.restartButton->SetActive(false);
  // The first tap starts play; the button goes away with it.
  zv::Button& start = ui.Button("StartGame", hud, kBottom, {0, 420}, {460, 150}, Tr(Ui::TapToPlay), "StartGame",
                                Call(lm, &LevelManager::StartGame), kGreen);
  start.AddPersistentListener("SetActive", [b = zv::Ref<zv::GameObject>(start.gameObject())] {
    if (b) b->SetActive(false);
  });
  zv::BindKey(start.gameObject(), zv::UiKey::Confirm);

  // ---- boosters
  zv::GameObject& boosters = ui.Node("Boosters", hud, kBottom, {0, 250}, {1000, 200});
  auto booster = [&](const std::string& button, const std::string& lock, float x, const std::string& op,
                     std::function<void()> fn, const std::string& countName, zv::Ref<zv::Text>& count,
                     const std::string& plusName, zv::Ref<zv::GameObject>& plus,
                     std::function<void()> plusFn = nullptr, const std::string& plusOp = "") {
    zv::Button& b = ui.Button(button, boosters, kCentre, {x, 0}, {220, 170}, "", op, std::move(fn));
    count = ui.Label(countName, b.gameObject(), kTopRight, {-30, -30}, {70, 60}, "0", 40);
    // The plus badge covers the count once the stock is used up; where it can, it opens the shop.
    plus = plusFn ? ui.Button(plusName, b.gameObject(), kTopRight, {-30, -30}, {70, 60}, Tr(Ui::BoosterPlus), plusOp, std::move(plusFn),
                              kGreen)
                        .gameObject()
                  : ui.Picture(plusName, b.gameObject(), kTopRight, {-30, -30}, {70, 60}, "plus", kGreen).gameObject();
    plus->SetActive(false);
    zv::GameObject& l = ui.Picture(lock, boosters, kCentre, {x, 0}, {220, 170}, "lock", kGrey).gameObject();
    return std::pair<zv::GameObject*, zv::GameObject*>{&b.gameObject(), &l};
  };
  // A locked booster says from which level it opens.
  auto opensAt = [&](zv::GameObject& lock, int level) {
    ui.Label(lock.Name() + " caption", lock, kBottom, {0, 30}, {220, 50}, Tr(Ui::BoosterOpensAt, {std::to_string(level)}), 34);
  };
  auto [rev, revLock] = booster("reverseButton", "reverseLock", -375, "Reverse", nullptr,
                                "reverseMovesText", reverse.reverseMovesText, "plusIcon", reverse.plusIcon,
                                Call(reverse, &ReverseManager::AddReverseMovePanel), "AddReverseMovePanel");
  ui.Label("Reverse caption", *rev, kBottom, {0, 30}, {220, 50}, Tr(Ui::BoosterUndo), 34);
  auto [tSlot, tLock] = booster("tParkingButton", "tParkingLock", -125, "AddTemporarySlot", nullptr,
                                "tSlotText", slots.tSlotText,
                                "tPlusIcon", slots.tPlusIcon);
  ui.Label("Temporary caption", *tSlot, kBottom, {0, 30}, {220, 50}, Tr(Ui::BoosterSpot), 34);
  auto [pSlot, pLock] = booster("pParkingButton", "pParkingLock", 125, "AddPermanentSlot",
                                Call(slots, &MainSlotManager::AddPermanentSlot), "pSlotText", slots.pSlotText,
                                "pPlusIcon", slots.pPlusIcon);
  ui.Label("Permanent caption", *pSlot, kBottom, {0, 30}, {220, 50}, Tr(Ui::BoosterSpotForever), 30);
  // A booster that cannot act says why above the row.
  zv::Text& boosterStatus = ui.Label("boosterStatusText", hud, kBottom, {0, 390}, {900, 70}, "", 44);
  zv::KeyValueStore& store = world.Store();
  Guard(*rev->Find<zv::Button>(), "Reverse", Call(reverse, &ReverseManager::Reverse),
        [r = zv::Ref<ReverseManager>(reverse), &store]() -> const char* {
          if (store.GetInt(keys::kReverseMoves) <= 0) return Tr(Ui::NoUndoLeft).c_str();
          if (const ReverseManager* m = r.get(); m && m->car.empty()) return Tr(Ui::NothingToUndo).c_str();
          return nullptr;
        },
        boosterStatus);
  Guard(*tSlot->Find<zv::Button>(), "AddTemporarySlot", Call(slots, &MainSlotManager::AddTemporarySlot),
        [m = zv::Ref<MainSlotManager>(slots), &store]() -> const char* {
          if (store.GetInt(keys::kTSlot) <= 0) return Tr(Ui::NoSpotsLeft).c_str();
          if (const MainSlotManager* s = m.get(); s && !s->LevelHasExtraSlots()) return Tr(Ui::NoRoomForSpot).c_str();
          return nullptr;
        },
        boosterStatus);
  // The hint: the lot's solver names the next car of a winning order, or says none is left.
  auto& hint = controllers.AddComponent<HintController>();
  zv::Ref<zv::Text> hintPrice;
  zv::Ref<zv::GameObject> hintPlus;
  auto [hintB, hintLock] = booster("hintButton", "hintLock", 375, "Hint", nullptr, "hintPriceText", hintPrice,
                                   "hintPlusIcon", hintPlus);
  hintPrice->text = std::to_string(HintController::kPrice);
  ui.Label("Hint caption", *hintB, kBottom, {0, 30}, {220, 50}, Tr(Ui::BoosterHint), 34);
  hint.statusText = boosterStatus;
  Guard(*hintB->Find<zv::Button>(), "Hint", Call(hint, &HintController::Ask),
        [h = zv::Ref<HintController>(hint)]() -> const char* { return h ? h->WhyNot() : nullptr; }, boosterStatus);
  zv::GameObject& marker = world.CreateObject("hintMarker");
  hint.markerLabel = marker.AddComponent<zv::TextLabel3D>();
  hint.markerLabel->text = Tr(Ui::HintMarker);
  hint.markerLabel->color = kGold;
  hint.marker = marker;
  marker.SetActive(false);
  // No winning order is left: undo the last move or start the level again.
  zv::GameObject& noWin = ui.Node("hintNoWinPanel", hud, kBottom, {0, 560}, {900, 180});
  noWin.AddComponent<zv::Image>().color = kDim;
  Guard(ui.Button("hintUndoButton", noWin, kCentre, {-220, 0}, {380, 130}, Tr(Ui::HintUndo), "", nullptr, kGreen),
        "HintUndo",
        [h = zv::Ref<HintController>(hint), r = zv::Ref<ReverseManager>(reverse)] {
          if (HintController* c = h.get()) c->CloseNoWin();
          if (ReverseManager* m = r.get()) m->Reverse();
        },
        [r = zv::Ref<ReverseManager>(reverse), &store]() -> const char* {
          if (store.GetInt(keys::kReverseMoves) <= 0) return Tr(Ui::NoUndoLeft).c_str();
          if (const ReverseManager* m = r.get(); m && m->car.empty()) return Tr(Ui::NothingToUndo).c_str();
          return nullptr;
        },
        boosterStatus);
  ui.Button("hintRestartButton", noWin, kCentre, {220, 0}, {380, 130}, Tr(Ui::HintRestart), "HintRestart",
            [h = zv::Ref<HintController>(hint), l = zv::Ref<LevelManager>(lm)] {
              if (HintController* c = h.get()) c->CloseNoWin();
              if (LevelManager* m = l.get()) m->RestartButton();
            },
            kRed);
  hint.noWinPanel = noWin;
  noWin.SetActive(false);
  opensAt(*hintLock, LevelManager::kHintFromLevel);
  lm.hintButton = *hintB;
  lm.hintLock = *hintLock;
  if (playing >= 0) {
    const auto& level = LevelAt(playing);
    hint.Setup(level, templates_.at(level.templateName), built_[static_cast<std::size_t>(playing)]);
  }
  opensAt(*revLock, LevelManager::kReverseFromLevel);
  opensAt(*tLock, LevelManager::kTemporarySlotFromLevel);
  opensAt(*pLock, LevelManager::kPermanentSlotFromLevel);
  lm.reverseButton = *rev;
  lm.reverseLock = *revLock;
  lm.tParkingButton = *tSlot;
  lm.tParkingLock = *tLock;
  lm.pParkingButton = *pSlot;
  lm.pParkingLock = *pLock;
  slots.pSlotButton = *pSlot;
  slots.pSlotMax = ui.Picture("pSlotMax", boosters, kCentre, {125, 0}, {220, 170}, "max", kGold).gameObject();
  ui.Label("pSlotMax caption", *slots.pSlotMax, kCentre, {0, 0}, {220, 170}, Tr(Ui::BoosterMax), 56);

  // ---- panels (all hidden until their moment)
  zv::GameObject& panels = ui.Canvas("Panels", 20);

  zv::GameObject& win = ui.Panel("levelCompletePanel", panels, kDim);
  lm.levelCompletePanel = win;
  ui.Label("Win title", win, kCentre, {0, 560}, {900, 160}, Tr(Ui::WinTitle), 96);
  lm.levelCompleteCoinText = ui.Label("levelCompleteCoinText", win, kCentre, {-200, 300}, {300, 120}, "0", 80);
  lm.levelCompleteDoubleCoinText =
      ui.Label("levelCompleteDoubleCoinText", win, kCentre, {200, 300}, {300, 120}, "0", 80);
  ui.Label("Reward caption", win, kCentre, {-200, 400}, {300, 70}, Tr(Ui::WinReward), 44);
  ui.Label("Doubled caption", win, kCentre, {200, 400}, {300, 70}, Tr(Ui::WinDoubled), 44);
  lm.levelCompleteTotalCoins = ui.Label("levelCompleteTotalCoins", win, kCentre, {30, 140}, {400, 110}, "0", 64);
  ui.Picture("Total coin icon", win, kCentre, {-130, 140}, {80, 80}, "coin", kGold);
  // The flying coins wait behind the double-reward button until they fly to the balance.
  zv::GameObject& coins = ui.Node("doubleCoinAnimation", win, kCentre, {0, -80}, {100, 100});
  for (int i = 0; i < 8; ++i) ui.Picture("Flying coin " + std::to_string(i + 1), coins, kCentre, {i * 12.0f - 42, 0}, {70, 70}, "coin", kGold);
  zv::GameObject& doubleGroup = ui.Node("Double reward", win, kCentre, {0, -80}, {600, 200});
  zv::Button& doubleButton =
      ui.Button("doubleCoinButton", doubleGroup, kCentre, {0, 0}, {560, 170}, Tr(Ui::WinDoubleIt), "", nullptr, kGold);
  lm.doubleCoinButton = doubleButton.gameObject();
  zv::Text& doubleStatus = ui.Label("doubleStatusText", win, kCentre, {0, -205}, {900, 70}, "", 44);
  // Offline or with no video to play, the plain reward is on offer instead (LevelManager).
  Guard(doubleButton, "DoubleCoin", Call(lm, &LevelManager::DoubleCoin),
        [l = zv::Ref<LevelManager>(lm)]() -> const char* {
          const LevelManager* m = l.get();
          if (!m || m->LevelCoinsPaid()) return nullptr;
          if (!m->isInternetAvailable) return Tr(Ui::NoConnectionForVideo).c_str();
          const RewardedAdController* ad = RewardedAdController::instance.get();
          return ad && ad->HasShowableAd() ? nullptr : Tr(Ui::NoVideoNow).c_str();
        },
        doubleStatus);
  lm.videoIcon = ui.Picture("videoIcon", doubleGroup, kCentre, {-230, 0}, {100, 100}, "video").gameObject();
  lm.notNowButton = ui.Button("notNowButton", win, kCentre, {0, -330}, {420, 130}, Tr(Ui::WinNoThanks), "NotNow",
                              Call(lm, &LevelManager::NotNow, true), kGrey)
                        .gameObject();
  lm.notNowButton->transform().SetLocalScale(zv::Vec3(0.0f));
  lm.countinuButton = ui.Button("countinuButton", win, kCentre, {0, -330}, {420, 130}, Tr(Ui::WinContinue), "NotNow",
                                Call(lm, &LevelManager::NotNow, false), kGreen)
                          .gameObject();
  lm.countinuButton->transform().SetLocalScale(zv::Vec3(0.0f));
  // Enter goes on with whichever of the two is shown.
  zv::BindKey(*lm.notNowButton, zv::UiKey::Confirm);
  zv::BindKey(*lm.countinuButton, zv::UiKey::Confirm);
  lm.doubleCoinAnimation = coins;
  lm.animationCoinTarget = ui.Node("animationCoinTarget", win, kCentre, {0, 140}, {10, 10});
  win.SetActive(false);

  zv::GameObject& fail = ui.Panel("levelFailPanel", panels, kDim);
  lm.levelFailPanel = fail;
  ui.Label("Fail title", fail, kCentre, {0, 520}, {900, 160}, Tr(Ui::FailTitle), 96);
  lm.levelFailTotalCoins = ui.Label("levelFailTotalCoins", fail, kCentre, {30, 300}, {400, 110}, "0", 64);
  ui.Picture("Fail coin icon", fail, kCentre, {-130, 300}, {80, 80}, "coin", kGold);
  zv::Text& reviveStatus = ui.Label("reviveStatusText", fail, kCentre, {0, 200}, {900, 70}, "", 44);
  Guard(ui.Button("ReviveLevel", fail, kCentre, {0, 80}, {600, 170},
                  Tr(Ui::FailRevive, {std::to_string(LevelManager::kRevivePrice)}), "", nullptr, kGold),
        "ReviveLevel", Call(lm, &LevelManager::ReviveLevel),
        [&store]() -> const char* {
          return store.GetInt(keys::kCoin) < LevelManager::kRevivePrice ? Tr(Ui::FailNotEnoughCoins).c_str() : nullptr;
        },
        reviveStatus);
  lm.giveupbtn = ui.Button("giveupbtn", fail, kCentre, {0, -160}, {460, 140}, Tr(Ui::GiveUp), "GiveUpButton",
                           Call(lm, &LevelManager::GiveUpButton), kGrey)
                     .gameObject();
  lm.tryagainbtn = ui.Button("tryagainbtn", fail, kCentre, {0, -160}, {460, 140}, Tr(Ui::TryAgain), "tryagainButton",
                             Call(lm, &LevelManager::tryagainButton), kRed)
                       .gameObject();
  lm.tryagainbtn->SetActive(false);
  fail.SetActive(false);

  zv::GameObject& restart = ui.Panel("restartPanel", panels, kDim);
  lm.restartPanel = restart;
  ui.Label("Restart title", restart, kCentre, {0, 420}, {900, 160}, Tr(Ui::RestartTitle), 84);
  zv::Button& keepPlaying = ui.Button("KeepPayingInRestartPanel", restart, kCentre, {0, 120}, {560, 150}, Tr(Ui::KeepPlaying),
            "KeepPayingInRestartPanel", Call(lm, &LevelManager::KeepPayingInRestartPanel), kGreen);
  zv::BindKey(keepPlaying.gameObject(), zv::UiKey::Back);
  lm.giveupbtnrestart_p = ui.Button("giveupbtnrestart_p", restart, kCentre, {0, -120}, {460, 140}, Tr(Ui::GiveUp),
                                    "GiveUpButton", Call(lm, &LevelManager::GiveUpButton), kGrey)
                              .gameObject();
  lm.tryagainbtnrestar_p = ui.Button("tryagainbtnrestar_p", restart, kCentre, {0, -120}, {460, 140}, Tr(Ui::TryAgain),
                                     "tryagainButton", Call(lm, &LevelManager::tryagainButton), kRed)
                               .gameObject();
  lm.tryagainbtnrestar_p->SetActive(false);
  restart.SetActive(false);

  zv::GameObject& noLives = ui.Panel("noLivePanel", panels, kDim);
  lm.noLivePanel = noLives;
  ui.Label("No lives title", noLives, kCentre, {0, 420}, {900, 160}, Tr(Ui::OutOfLives), 96);
  ui.Label("Next life caption", noLives, kCentre, {0, 305}, {700, 70}, Tr(Ui::NextLifeIn), 44);
  lm.getLiveTimerText = ui.Label("getLiveTimerText", noLives, kCentre, {0, 220}, {500, 110}, "30:00", 72);
  ui.Button("GetLifeThroughRewardedAd", noLives, kCentre, {0, -20}, {600, 170}, Tr(Ui::WatchAdForLife),
            "GetLifeThroughRewardedAd", Call(lm, &LevelManager::GetLifeThroughRewardedAd), kGold);
  // Offline or without an ad the player waits for the countdown, or leaves.
  zv::Button& livesBack = ui.Button("BackToMenu", noLives, kCentre, {0, -240}, {460, 140}, Tr(Ui::LivesMenu), "BackToMenu",
                                    Call(lm, &LevelManager::BackToMenu), kGrey);
  zv::BindKey(livesBack.gameObject(), zv::UiKey::Back);
  noLives.SetActive(false);

  zv::GameObject& buyMoves = ui.Panel("buyReversseMovePanel", panels, kDim);
  reverse.buyReversseMovePanel = buyMoves;
  ui.Label("Buy moves title", buyMoves, kCentre, {0, 520}, {900, 140}, Tr(Ui::ShopTitle), 84);
  reverse.coinText = ui.Label("coinText", buyMoves, kCentre, {0, 360}, {500, 100}, "0", 60);
  // Only packs with a price: any other count is free by the price table.
  for (int n = 1; n <= 3; ++n) {
    const int price = ReverseManager::PriceOf(n);
    // Too few coins greys the pack; a tap still reaches the shop, whose status line says why.
    Guard(ui.Button("AddReverseMoves " + std::to_string(n), buyMoves, kCentre, {0, 160.0f - 190.0f * (n - 1)},
                    {600, 150}, Tr(Ui::ShopPack, {std::to_string(n), std::to_string(price)}), "", nullptr, kGold),
          "AddReverseMoves", Call(reverse, &ReverseManager::AddReverseMoves, n),
          [&store, price]() -> const char* { return store.GetInt(keys::kCoin) < price ? Tr(Ui::ShopNotEnoughCoins).c_str() : nullptr; },
          zv::Ref<zv::Text>());
  }
  reverse.buyStatusText = ui.Label("buyStatusText", buyMoves, kCentre, {0, -420}, {800, 90}, "", 48);
  zv::Button& movesBack = ui.Button("Continu", buyMoves, kCentre, {0, -580}, {420, 130}, Tr(Ui::Back), "Continu",
            Call(reverse, &ReverseManager::Continu), kGrey);
  zv::BindKey(movesBack.gameObject(), zv::UiKey::Back);
  buyMoves.SetActive(false);

  zv::GameObject& buySlots = ui.Panel("buyPanel", panels, kDim);
  slots.buyPanel = buySlots;
  ui.Label("Buy spots title", buySlots, kCentre, {0, 420}, {900, 140}, Tr(Ui::NoSpotsToAdd), 72);
  zv::Button& slotsBack = ui.Button("Close buyPanel", buySlots, kCentre, {0, -200}, {420, 130}, Tr(Ui::Back), "SetActive",
            [p = zv::Ref<zv::GameObject>(buySlots)] {
              if (p) p->SetActive(false);
            },
            kGrey);
  zv::BindKey(slotsBack.gameObject(), zv::UiKey::Back);
  buySlots.SetActive(false);

  zv::GameObject& settings = ui.Panel("settingPanel", panels, kDim);
  lm.settingPanel = settings;
  ui.Label("Settings title", settings, kCentre, {0, 520}, {900, 140}, Tr(Ui::SettingsTitle), 96);
  settings.SetActive(false);

  // ---- in-play buttons, pause screen and the level-completed banner
  auto& bar = hud.AddComponent<GameButtonScreen>();
  bar._homeButton = &ui.Button("_homeButton", hud, kTopLeft, {110, -370}, {160, 120}, Tr(Ui::Home), "", nullptr, kGrey);
  bar._pauseButton = &ui.Button("_pauseButton", hud, kTopRight, {-90, -370}, {120, 120}, Tr(Ui::PauseButton), "", nullptr, kGrey);
  zv::BindKey(bar._pauseButton->gameObject(), zv::UiKey::Back);

  zv::GameObject& screens = ui.Canvas("Screens", 15);
  zv::GameObject& pause = ui.Panel("PauseGameScreen", screens, kDim);
  auto& pauseScreen = pause.AddComponent<PauseGameScreen>();
  pauseScreen._canvasGroup = pause.Find<zv::CanvasGroup>();
  ui.Label("Pause title", pause, kCentre, {0, 300}, {900, 160}, Tr(Ui::PausedTitle), 110);
  pauseScreen._button = &ui.Button("UnpauseButton", pause, kCentre, {0, 0}, {460, 150}, Tr(Ui::Resume), "", nullptr, kGreen);
  zv::BindKey(pauseScreen._button->gameObject(), zv::UiKey::Back);
  zv::BindKey(pauseScreen._button->gameObject(), zv::UiKey::Confirm);
  zv::CanvasGroup& pauseGroup = *pause.Find<zv::CanvasGroup>();
  pauseGroup.alpha = 0.0f;
  pauseGroup.interactable = pauseGroup.blocksTouches = false;
  lm.pauseGameScreen = pauseScreen;

  // The level-completed banner comes with the win panel: it sits above that panel's dim, in the
  // strip between the coin bar and the panel's title, so its home button can be reached.
  zv::GameObject& completedCanvas = ui.Canvas("Completed", 25);
  zv::GameObject& done = ui.Node("LevelCompletedScreen", completedCanvas, kTop, {0, -250}, {1000, 140});
  done.AddComponent<zv::Image>().color = kDim;
  zv::CanvasGroup& doneGroup = done.AddComponent<zv::CanvasGroup>();
  doneGroup.alpha = 0.0f;
  doneGroup.interactable = doneGroup.blocksTouches = false;
  auto& completed = done.AddComponent<LevelCompletedScreen>();
  completed._canvasGroup = doneGroup;
  completed._fadeTime = 2.0f;
  ui.Label("Collected caption", done, kCentre, {-200, 0}, {500, 100}, Tr(Ui::WinScore), 52);
  completed._button = &ui.Button("HomeButton", done, kCentre, {360, 0}, {220, 120}, Tr(Ui::Home), "", nullptr, kGrey);
  // Leaving for home pays the level's coins if neither reward was taken.
  completed._button->AddPersistentListener("CollectLevelCoins", Call(lm, &LevelManager::CollectLevelCoins));
  zv::GameObject& score = ui.Node("_coinsScore", done, kCentre, {110, 0}, {200, 100});
  auto& scoreText = score.AddComponent<zv::Text>();
  scoreText.text = "0";
  scoreText.fontSize = 60;
  scoreText.raycastTarget = false;
  // The counter must sit directly under the screen it waits for.
  score.transform().SetParent(&done, false);
  auto& counter = score.AddComponent<ScoreCounter>();
  counter._coinsScore = scoreText;
  counter.SetEnabled(false);
  auto& game = controllers.AddComponent<Game>();
  game._levelCompletedScreen = completed;
  game._pauseGameScreen = pauseScreen;
  game._gameButtonScreen = bar;
  game.SetEnabled(false);
  auto& binder = controllers.AddComponent<BindToShownLevel>();
  binder.game = game;
  binder.counter = counter;
  binder.containers.resize(built_.size());
  binder.zones.resize(built_.size());
  // Hands a built level to the level manager and the binder.
  auto wire = [this, lmRef = zv::Ref<LevelManager>(lm), binderRef = zv::Ref<BindToShownLevel>(binder)](int i) {
    const BuiltLevel& b = built_[static_cast<std::size_t>(i)];
    if (!b.root) return;
    const auto at = static_cast<std::size_t>(i);
    if (LevelManager* m = lmRef.get()) {
      m->levels[at] = zv::Ref<zv::GameObject>(*b.root);
      m->levelCameraTransform[at] = zv::Ref<zv::GameObject>(*b.cameraPose);
      m->fieldOfView[at] = static_cast<int>(b.fieldOfView + 0.5f);
    }
    if (BindToShownLevel* bind = binderRef.get()) {
      bind->containers[at] = zv::Ref<CarsContainer>(*b.container);
      bind->zones[at] = zv::Ref<WinningZoneTrigger>(*b.winningZone);
    }
  };
  if (playing >= 0) wire(playing);
  // Should the level to play have changed while the scene came to life, it is built then.
  lm.buildLevel = [this, &world, root = zv::Ref<zv::GameObject>(levelsRoot), wire](int i) {
    if (i < 0 || i >= static_cast<int>(built_.size()) || built_[static_cast<std::size_t>(i)].root) return;
    zv::GameObject* parent = root.get();
    if (!parent) return;
    {
      zv::World::Batch batch(world);
      BuildOneLevel(world, i, *parent);
    }
    wire(i);
  };

  // ---- menu and level-select map: shown when the game is entered from the loading screen
  zv::GameObject& menuCanvas = ui.Canvas("Menu", 30);
  zv::GameObject& menu = ui.Panel("MenuGameScreen", menuCanvas, {0.10f, 0.14f, 0.24f, 0.96f});
  auto& menuScreen = menu.AddComponent<MenuGameScreen>();
  menuScreen._canvasGroup = menu.Find<zv::CanvasGroup>();
  ui.Label("Menu title", menu, kCentre, {0, 420}, {1000, 220}, Tr(Ui::GameTitle), 160);
  menuScreen._button = &ui.Button("PlayButton", menu, kCentre, {0, -100}, {520, 170}, Tr(Ui::MenuPlay), "", nullptr, kGreen);
  zv::BindKey(menuScreen._button->gameObject(), zv::UiKey::Confirm);
  // The day's level, made from the device's local date, and the streak of days it was won.
  {
    const zv::LocalDateTime today = world.DeviceClock().LocalNow();
    zv::Text& streakText = ui.Label("dailyStreakText", menu, kCentre, {0, 40}, {700, 60}, "", 40);
    const levels::Streak streak{store.GetInt(keys::kDailyLastWon), store.GetInt(keys::kDailyStreak)};
    streakText.text = Tr(Ui::DailyStreak, {std::to_string(levels::StreakToday(streak, {today.year, today.month, today.day}))});
    Guard(ui.Button("DailyButton", menu, kCentre, {0, 150}, {520, 140}, Tr(Ui::DailyButton), "", nullptr, kGold),
          "PlayDaily", [&world] { world.LoadScene(kDailyScene); },
          [this, &world]() -> const char* {
            const zv::LocalDateTime now = world.DeviceClock().LocalNow();
            return DailyFor(now.year, now.month, now.day) ? nullptr : Tr(Ui::DailyNone).c_str();
          },
          streakText);
  }

  zv::GameObject& map = ui.Panel("LevelSelectScreen", menuCanvas, {0.12f, 0.30f, 0.22f, 0.97f});
  zv::CanvasGroup& mapGroup = *map.Find<zv::CanvasGroup>();
  auto& select = map.AddComponent<LevelSelectScreen>();
  ui.Label("Map title", map, kTop, {0, -160}, {900, 140}, Tr(Ui::MapTitle), 90);
  zv::GameObject& confirm = ui.Panel("ConfirmPanel", menuCanvas, kDim);
  auto& confirmPanel = confirm.AddComponent<ConfirmPanel>();
  confirmPanel.levelSceneBase = kLevelSceneBase;
  ui.Label("Confirm title", confirm, kCentre, {0, 260}, {900, 140}, Tr(Ui::ConfirmTitle), 84);
  zv::Button& playLevel = ui.Button("Play", confirm, kCentre, {0, 0}, {460, 150}, Tr(Ui::ConfirmPlay), "Play", Call(confirmPanel, &ConfirmPanel::Play), kGreen);
  zv::Button& cancelLevel = ui.Button("Cancel", confirm, kCentre, {0, -200}, {460, 140}, Tr(Ui::ConfirmCancel), "Cancel",
            Call(confirmPanel, &ConfirmPanel::Cancel), kGrey);
  zv::BindKey(playLevel.gameObject(), zv::UiKey::Confirm);
  zv::BindKey(cancelLevel.gameObject(), zv::UiKey::Back);
  confirm.SetActive(false);
  const int reached = world.Store().GetInt(keys::kLevelNo);
  zv::Text& mapStatus = ui.Label("mapStatusText", map, kTop, {100, -300}, {640, 90}, "", 44);
  // Twelve buttons a page, three to a row.
  constexpr std::size_t kPerPage = 12;
  auto& pages = map.AddComponent<LevelMapPages>();
  for (std::size_t i = 0; i < built_.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (i % kPerPage == 0)
      pages.pages.emplace_back(ui.Node("Map page " + std::to_string(i / kPerPage + 1), map, kCentre, {0, 0}, {1080, 1920}));
    zv::GameObject& page = *pages.pages.back();
    const std::size_t k = i % kPerPage;
    const float x = -300.0f + 300.0f * static_cast<float>(k % 3);
    const float y = 460.0f - 260.0f * static_cast<float>(k / 3);
    zv::Button& b = ui.Button("LevelButton " + std::to_string(n), page, kCentre, {x, y}, {220, 220}, "",
                              "ShowConfirmPanel", nullptr, kGold);
    auto& lb = b.gameObject().AddComponent<LevelButton>();
    lb._level = n;
    lb._confirmPanel = confirmPanel;
    lb._activeSprite = "level-open";
    lb._lockedSprite = "level-locked";
    lb._isActive = n <= std::max(1, reached);
    lb._levelText = ui.Label("_levelText " + std::to_string(n), b.gameObject(), kCentre, {0, 0}, {200, 200},
                             std::to_string(n), 90);
    if (n % kLevelsPerChapter == 1)
      ui.Label("Chapter " + std::to_string(n), b.gameObject(), kCentre, {0, -80}, {220, 50},
               Tr(Ui::MapChapter, {std::to_string(n / kLevelsPerChapter + 1)}), 34);
    else if (n % kLevelsPerChapter == 0)
      ui.Label("Boss " + std::to_string(n), b.gameObject(), kCentre, {0, -80}, {220, 50}, Tr(Ui::MapBoss), 34);
    b.AddPersistentListener("ShowConfirmPanel", Call(lb, &LevelButton::ShowConfirmPanel));
    // A locked level switches its button off; a second one behind it says what opens the level.
    if (!lb._isActive) {
      auto& hint = b.gameObject().AddComponent<zv::Button>();
      auto& guard = b.gameObject().AddComponent<Availability>();
      guard.liveColour = guard.offColour = kGold;  // the padlock is the look
      guard.why = [text = Tr(Ui::MapLocked, {std::to_string(n - 1), std::to_string(n)})] {
        return text.c_str();
      };
      guard.message = mapStatus;
      hint.AddPersistentListener("Locked", [g = zv::Ref<Availability>(guard)] {
        if (Availability* a = g.get()) a->Tap(nullptr);
      });
    }
  }
  if (pages.pages.size() > 1) {
    pages.previous = ui.Button("PreviousPage", map, kCentre, {-330, -620}, {200, 150}, Tr(Ui::MapPrevious), "Previous",
                               Call(pages, &LevelMapPages::Previous), kGrey).gameObject();
    pages.next = ui.Button("NextPage", map, kCentre, {330, -620}, {200, 150}, Tr(Ui::MapNext), "Next",
                           Call(pages, &LevelMapPages::Next), kGrey).gameObject();
    pages.label = ui.Label("Map page number", map, kCentre, {0, -620}, {300, 150}, "", 70);
  }
  pages.Show((std::max(reached, 1) - 1) / static_cast<int>(kPerPage));  // past the last page: the last
  auto& mainMenu = menuCanvas.AddComponent<MainMenu>();
  mainMenu._menuGameScreen = menuScreen;
  mainMenu._levelSelectScreen = select;
  zv::Button& mapBack = ui.Button("MapBackButton", map, kTopLeft, {140, -300}, {220, 110}, Tr(Ui::Back),
                                   "OnBackButtonClick", Call(mainMenu, &MainMenu::OnBackButtonClick), kGrey);
  zv::BindKey(mapBack.gameObject(), zv::UiKey::Back);
  zv::CanvasGroup& menuGroup = *menu.Find<zv::CanvasGroup>();
  menuGroup.alpha = fromLoading ? 1.0f : 0.0f;
  menuGroup.interactable = menuGroup.blocksTouches = fromLoading;
  mapGroup.alpha = 0.0f;
  mapGroup.interactable = mapGroup.blocksTouches = false;

  // Every coin balance on screen follows "Coin" (the win panel's counts up by itself).
  auto& balances = controllers.AddComponent<CoinBalance>();
  balances.texts = {lm.gamePlayCoin, reverse.coinText, lm.levelFailTotalCoins};

  // ---- settings panel
  auto& setting = panels.AddComponent<SettingScript>();
  setting.SettingPanel = settings;
  setting.gamePlayPanel = hud;
  setting.storeUrl = settings_.storeUrl;
  setting.privacyPolicyUrl = settings_.privacyPolicyUrl;
  setting.toggleOnPoint = 60.0f;
  setting.toggleOffPoint = -60.0f;
  auto toggleRow = [&](const std::string& caption, float y, const std::string& on, const std::string& off,
                       const std::string& knob, zv::Ref<zv::GameObject>& onRef, zv::Ref<zv::GameObject>& offRef,
                       zv::Ref<zv::RectTransform>& knobRef) {
    ui.Label(caption + " caption", settings, kCentre, {-220, y}, {400, 110}, Tr(caption == "Sound" ? Ui::Sound : Ui::Vibration), 64, zv::TextAlign::Left);
    zv::GameObject& track = ui.Node(caption + " switch", settings, kCentre, {240, y}, {260, 110});
    track.AddComponent<zv::Image>().color = kGrey;
    onRef = ui.Button(on, track, kCentre, {0, 0}, {260, 110}, Tr(Ui::SwitchOn), "", nullptr, kGreen).gameObject();
    offRef = ui.Button(off, track, kCentre, {0, 0}, {260, 110}, Tr(Ui::SwitchOff), "", nullptr, kGrey).gameObject();
    // Each word sits on the half the knob leaves free.
    for (auto [obj, name, x] : {std::tuple{onRef.get(), on, -60.0f}, std::tuple{offRef.get(), off, 60.0f}})
      if (zv::GameObject* l = obj ? obj->ChildNamed(name + " label") : nullptr)
        if (auto* rt = l->Find<zv::RectTransform>()) rt->anchoredPosition = {x, 0};
    zv::Button& k = ui.Button(knob, track, kCentre, {60, 0}, {110, 110}, "", "", nullptr, {1, 1, 1, 1});
    knobRef = k.gameObject().Find<zv::RectTransform>();
  };
  toggleRow("Sound", 200, "SoundOn", "SoundOff", "SoundToggle", setting.SoundOn, setting.SoundOff, setting.SoundToggle);
  toggleRow("Vibration", 40, "VibrationOn", "VibrationOff", "VibrationToggle", setting.VibrationOn,
            setting.VibrationOff, setting.VibrationToggle);
  setting.rateUsButton = ui.Button("rateUsButton", settings, kCentre, {0, -130}, {520, 120}, Tr(Ui::RateUs), "", nullptr, kGold).gameObject();
  setting.privicyButton = ui.Button("privicyButton", settings, kCentre, {0, -280}, {520, 120}, Tr(Ui::PrivacyPolicy), "", nullptr, kGrey).gameObject();
  setting.backButton = ui.Button("backButton", settings, kCentre, {0, -590}, {420, 130}, Tr(Ui::Back), "", nullptr, kGreen).gameObject();
  zv::BindKey(*setting.backButton, zv::UiKey::Back);

  // Reset progress, behind a confirmation that says what goes and what stays.
  auto& reset = panels.AddComponent<ProgressReset>();
  ui.Button("resetProgressButton", settings, kCentre, {0, -430}, {520, 120}, Tr(Ui::ResetProgress), "Ask",
            Call(reset, &ProgressReset::Ask), kRed);
  // Nearly opaque: the settings behind would show through the usual dim.
  zv::GameObject& resetPanel = ui.Panel("resetConfirmPanel", panels, {0.05f, 0.07f, 0.12f, 0.96f});
  reset.confirmPanel = resetPanel;
  ui.Label("Reset title", resetPanel, kCentre, {0, 420}, {900, 140}, Tr(Ui::ResetTitle), 84);
  ui.Label("Reset warning", resetPanel, kCentre, {0, 200}, {900, 260},
           Tr(Ui::ResetWarning), 52);
  zv::Button& resetYes = ui.Button("ConfirmReset", resetPanel, kCentre, {0, -60}, {520, 150}, Tr(Ui::ResetConfirm),
                                   "Confirm", Call(reset, &ProgressReset::Confirm), kRed);
  zv::Button& resetNo = ui.Button("CancelReset", resetPanel, kCentre, {0, -260}, {520, 140}, Tr(Ui::ResetKeep),
                                  "Cancel", Call(reset, &ProgressReset::Cancel), kGrey);
  zv::BindKey(resetYes.gameObject(), zv::UiKey::Confirm);
  zv::BindKey(resetNo.gameObject(), zv::UiKey::Back);
  resetPanel.SetActive(false);
  reset.notice = ui.Label("resetNotice", menu, kCentre, {0, -330}, {960, 120}, "", 48);

  // ---- sound
  zv::GameObject& speaker = world.CreateObject("Sound");
  speaker.AddComponent<zv::AudioSource>();
  speaker.AddComponent<SoundManager>();

  // ---- the tutorial hand of the first level
  // The hand's places are for the level's own camera on a 1080 x 1920 screen: the hand sits under
  // the tutorial's node, which follows the lot as it is framed.
  zv::GameObject* overlay = nullptr;
  if (!built_.empty() && !levels_.front().tutorial.empty()) {
    zv::GameObject& tut = ui.Node("Tutorial", hud, kBottomLeft, {0, 0}, {1, 1});
    tut.Find<zv::RectTransform>()->pivot = {0.0f, 0.0f};
    overlay = &tut;
    auto& tutorial = tut.AddComponent<Tutorial>();
    zv::GameObject& hand = ui.Node("hand", tut, kBottomLeft, levels_.front().tutorial.front().at, {140, 140});
    hand.AddComponent<zv::Image>().sprite = "hand";
    hand.Find<zv::Image>()->raycastTarget = false;
    hand.SetActive(false);
    tutorial.hand = hand.Find<zv::RectTransform>();
    const auto& lotCars = built_.front().cars;
    for (std::size_t i = 0; i < levels_.front().tutorial.size(); ++i) {
      const content::TutorialPointData& place = levels_.front().tutorial[i];
      tutorial.points.emplace_back(*ui.Node("Tutorial point " + std::to_string(i + 1), hud, kBottomLeft,
                                            place.at, {1, 1}).Find<zv::RectTransform>());
      const auto car = lotCars.find(place.car);
      tutorial.cars.push_back(car == lotCars.end() ? zv::Ref<zv::GameObject>() : car->second);
    }
    tut.SetActive(false);
    if (zv::GameObject* first = built_.front().root) first->AddComponent<ShowWhileActive>().target = tut;
  }
  // ---- the lot as large as the screen leaves room for
  if (playing >= 0) {
    auto& framing = camObj.AddComponent<LotFraming>();
    const BuiltLevel& shown = built_[static_cast<std::size_t>(playing)];
    framing.camera = camera;
    framing.pose = *shown.cameraPose;
    framing.fieldOfView = shown.fieldOfView;
    framing.viewMin = shown.viewMin;
    framing.viewMax = shown.viewMax;
    for (zv::GameObject* o : {&levelBar, &coinBar, &livesBar, lm.settingButton.get(), lm.restartButton.get(),
                              &bar._homeButton->gameObject(), &bar._pauseButton->gameObject()})
      framing.above.emplace_back(*o);
    framing.below.emplace_back(boosters);
    if (overlay) framing.overlay = *overlay->Find<zv::RectTransform>();
  }

  BuildSaveNotice(world);
}

}  // namespace zorvane::assembly
