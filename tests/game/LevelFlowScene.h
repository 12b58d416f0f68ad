/*
 * Builds a game scene in code, so that a test can drive a LevelManager and look at the objects it
 * switches, moves and writes to. The constructor registers Populate as the builder of scene 1, and
 * Load runs it and then one step. Options are therefore set, and lives or services added, before
 * Load. Populate hands each object to the manager and keeps a plain pointer to it for the test,
 * then lets WireRemainingFields fill what is left. A pointer that a test copied out before a
 * reload is not refreshed with the members.
 */
#pragma once
// A game scene for level-flow tests: a LevelManager with `levelCount` empty level roots (each
// holding an idle parking controller), camera poses, the heads-up elements, both result panels,
// the restart and no-lives panels and the booster buttons. Every load of build index 1 rebuilds
// it and refreshes the pointers below.
#include <string>
#include <vector>

#include "Scripts/LifeManager.h"
#include "Scripts/ads/AdControllers.h"
#include "Scripts/analytics/AnalyticsInit.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"
#include "platform/presentation/Camera.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Widgets.h"

namespace zorvane::testing {

// Gives every required scene field of `lm` still unset a plain stand-in (a hidden object, a text,
// a pause screen, a camera), for scenes that test what the manager does to play rather than its
// screens.
inline void WireRemainingFields(zv::World& w, LevelManager& lm) {
  using L = LevelManager;
  // Pointers to members let one loop body serve the whole list. A field that is already set is
  // skipped, so a scene can wire what it cares about first and call this afterwards.
  for (zv::Ref<zv::GameObject> L::*f : {&L::levelCompletePanel,
                                        &L::levelFailPanel,
                                        &L::notNowButton,
                                        &L::restartButton,
                                        &L::settingButton,
                                        &L::settingPanel,
                                        &L::restartPanel,
                                        &L::tryagainbtn,
                                        &L::giveupbtn,
                                        &L::tryagainbtnrestar_p,
                                        &L::giveupbtnrestart_p,
                                        &L::videoIcon,
                                        &L::doubleCoinButton,
                                        &L::doubleCoinAnimation,
                                        &L::animationCoinTarget,
                                        &L::countinuButton,
                                        &L::noLivePanel,
                                        &L::reverseButton,
                                        &L::pParkingButton,
                                        &L::tParkingButton,
                                        &L::reverseLock,
                                        &L::pParkingLock,
                                        &L::tParkingLock,
                                        &L::hintButton,
                                        &L::hintLock})
    if (!(lm.*f)) {
      // Each field gets an object of its own, so that switching one on or off does not show
      // through another field.
      zv::GameObject& o = w.CreateObject("Stand-in");
      o.SetActive(false);
      lm.*f = o;
    }
  for (zv::Ref<zv::Text> L::*f :
       {&L::levelText, &L::levelCompleteCoinText, &L::levelCompleteDoubleCoinText, &L::levelCompleteTotalCoins,
        &L::levelFailTotalCoins, &L::gamePlayCoin, &L::lifeManagerText, &L::currentLivesText, &L::getLiveTimerText})
    if (!(lm.*f)) lm.*f = w.CreateObject("Stand-in text").AddComponent<zv::Text>();
  // The loops above cover the manager's own fields only, so the canvas group and button of a new
  // pause screen are wired here by hand.
  if (!lm.pauseGameScreen) {
    zv::GameObject& o = w.CreateObject("Pause screen");
    auto& pause = o.AddComponent<PauseGameScreen>();
    pause._canvasGroup = o.AddComponent<zv::CanvasGroup>();
    pause._button = o.AddComponent<zv::Button>();
    lm.pauseGameScreen = pause;
  }
  if (!lm.mainCamera) lm.mainCamera = w.CreateObject("Main Camera").AddComponent<zv::Camera>();
}

struct LevelFlowScene {
  explicit LevelFlowScene(zv::testing::TestWorld& tw, int levels = 30) : t(tw), levelCount(levels) {
    // The lambda keeps this pointer for later loads, so the scene object must stay at its address
    // and outlive every load of scene 1.
    t.world.RegisterScene(1, "Game", [this](zv::World&) { Populate(); });
  }

  // A lives manager that lives for the whole run, as the start-up scene would leave it.
  LifeManager& AddLives() {
    // Populate does not touch lives: it is null until this call and keeps its value over reloads.
    t.Build([&] { lives = &t.world.CreateObject("Lives").AddComponent<LifeManager>(); });
    return *lives;
  }
  // The ad controllers and the analytics start-up, kept for the run on one object, as the start-up
  // scene would leave them. Ad units are named after their kind.
  void AddServices() {
    // The unit ids are set inside Build, so that they are in place before the components' hooks
    // run.
    t.Build([&] {
      zv::GameObject& obj = t.world.CreateObject("Services");
      obj.AddComponent<AdsController>();
      obj.AddComponent<BannerViewController>()._adUnitId = "banner";
      obj.AddComponent<InterstitialAdController>()._adUnitId = "interstitial";
      obj.AddComponent<RewardedAdController>()._adUnitId = "rewarded";
      obj.AddComponent<AnalyticsInit>();
    });
  }
  // Loads the game scene and runs its first frame.
  void Load() {
    t.world.LoadScene(1);
    t.Step();
  }

  // The object has no parent, and active sets its own flag; panels that start closed pass false.
  zv::GameObject* Obj(const std::string& name, bool active = true) {
    zv::GameObject& o = t.world.CreateObject(name);
    o.SetActive(active);
    return &o;
  }
  zv::Text* TextObj(const std::string& name) { return &Obj(name)->AddComponent<zv::Text>(); }

  void Populate() {
    // Each load appends to these lists. Without the clearing, a second load would leave the
    // earlier scene's roots at the front, and ActiveLevel would read those.
    levelRoots.clear();
    poses.clear();
    camera = &Obj("Main Camera")->AddComponent<zv::Camera>();
    for (int i = 0; i < levelCount; ++i) {
      // Roots start inactive, so one found active later was switched on after the build. Names
      // count from 1 and indices from 0: "Level 1" is levelRoots[0].
      zv::GameObject* root = Obj("Level " + std::to_string(i + 1), false);
      // Found by the level start; disabled so it stays idle without customers.
      zv::GameObject& lot = t.world.CreateObject("Lot", root);
      lot.AddComponent<CarManager>().SetEnabled(false);
      levelRoots.push_back(root);
      zv::GameObject* pose = Obj("Camera pose " + std::to_string(i));
      // Every pose differs by its index, so the camera's place tells which level it was set for:
      // index 4 stands at (4, 14, -4) with a pitch of 34 degrees.
      pose->transform().SetPosition({float(i), 10.0f + i, -float(i)});
      pose->transform().SetEulerAngles({30.0f + i, 5.0f, 0.0f});
      poses.push_back(pose);
    }
    // With the flag off, slots, both slot texts and tPlusIcon keep what they held before, which is
    // null if no earlier load made them.
    if (withSlotCounters) {
      slots = &Obj("Slot counters")->AddComponent<MainSlotManager>();
      tSlotText = TextObj("TSlot text");
      pSlotText = TextObj("PSlot text");
      tPlusIcon = Obj("TSlot plus");
      slots->tSlotText = tSlotText;
      slots->pSlotText = pSlotText;
      slots->tPlusIcon = tPlusIcon;
      // The rest of what the slot counters require: the permanent slot's row and the shop.
      slots->pPlusIcon = Obj("PSlot plus");
      slots->buyPanel = Obj("Slot shop", false);
      slots->pSlotButton = Obj("PSlot button");
      slots->pSlotMax = Obj("PSlot max", false);
    }

    zv::GameObject* managerObj = Obj("Level manager");
    lm = &managerObj->AddComponent<LevelManager>();
    lm->mainCamera = camera;
    for (int i = 0; i < levelCount; ++i) {
      // The three lists must stay in step, one entry per level: index 4 holds a field of view of
      // 44, the fifth pose and the root "Level 5".
      lm->fieldOfView.push_back(40 + i);
      lm->levelCameraTransform.emplace_back(poses[i]);
      lm->levels.emplace_back(levelRoots[i]);
    }
    // The chained assignments store one object twice, in the manager's field and in the pointer
    // the test reads.
    lm->levelCompletePanel = levelCompletePanel = Obj("Win panel", false);
    lm->levelFailPanel = levelFailPanel = Obj("Fail panel", false);
    lm->notNowButton = notNowButton = Obj("Not now", true);
    notNowButton->transform().SetLocalScale(zv::Vec3(0.5f));
    lm->restartButton = restartButton = Obj("Restart", false);
    lm->settingButton = settingButton = Obj("Settings button");
    lm->levelBar = levelBar = Obj("Level bar");
    lm->coinBar = coinBar = Obj("Coin bar");
    lm->settingPanel = settingPanel = Obj("Settings", false);
    lm->restartPanel = restartPanel = Obj("Restart panel", false);
    lm->tryagainbtn = tryagainbtn = Obj("Try again", false);
    lm->giveupbtn = giveupbtn = Obj("Give up");
    lm->tryagainbtnrestar_p = tryagainbtnrestar_p = Obj("Try again (restart panel)", false);
    lm->giveupbtnrestart_p = giveupbtnrestart_p = Obj("Give up (restart panel)");
    // The group goes into no field of the manager. It can be reached from there only as the parent
    // of the video icon, while the double coins button stands outside it.
    doubleGroup = Obj("Double reward");
    videoIcon = &t.world.CreateObject("Video icon", doubleGroup);
    lm->videoIcon = videoIcon;
    lm->doubleCoinButton = doubleCoinButton = Obj("Double coins");
    // The manager's field holds an object and not a widget, so the Button has to be added
    // separately.
    doubleCoinButton->AddComponent<zv::Button>();
    lm->doubleCoinAnimation = coinGroup = Obj("Flying coins");
    coins.clear();
    for (int c = 0; c < coinCount; ++c) {
      // Only the group is given to the manager, so the coins have to be its children to be found
      // from it.
      zv::GameObject& coin = t.world.CreateObject("Coin " + std::to_string(c), coinGroup);
      coins.push_back(&coin);
    }
    lm->animationCoinTarget = coinTarget = Obj("Coin target");
    // The target lies off the origin, so that a coin that has arrived can be told from one at a
    // default position.
    coinTarget->transform().SetPosition({3.0f, 4.0f, 0.0f});
    lm->countinuButton = continueButton = Obj("Continue");
    // The button is active from the start but has no size, so its scale and not its active flag
    // shows whether it has appeared.
    continueButton->transform().SetLocalScale(zv::Vec3(0.0f));
    lm->noLivePanel = noLivePanel = Obj("No lives", false);
    lm->reverseButton = reverseButton = Obj("Reverse");
    lm->pParkingButton = pParkingButton = Obj("Permanent slot");
    lm->tParkingButton = tParkingButton = Obj("Temporary slot");
    lm->reverseLock = reverseLock = Obj("Reverse lock");
    lm->pParkingLock = pParkingLock = Obj("Permanent slot lock");
    lm->tParkingLock = tParkingLock = Obj("Temporary slot lock");
    lm->levelText = levelText = TextObj("Level label");
    lm->levelCompleteCoinText = winCoins = TextObj("Win coins");
    lm->levelCompleteDoubleCoinText = winDouble = TextObj("Win double");
    lm->levelCompleteTotalCoins = winTotal = TextObj("Win total");
    lm->levelFailTotalCoins = failTotal = TextObj("Fail total");
    lm->gamePlayCoin = hudCoins = TextObj("HUD coins");
    lm->lifeManagerText = hudTimer = TextObj("HUD timer");
    lm->currentLivesText = hudLives = TextObj("HUD lives");
    lm->getLiveTimerText = panelTimer = TextObj("No lives timer");
    lm->forceLoadLevel = forceLoadLevel;
    lm->levelNo = forcedLevelNo;
    WireRemainingFields(t.world, *lm);
  }

  // The index of the one active level root, or -1 (-2 when several are active).
  int ActiveLevel() const {
    // With only "Level 5" active the result is 4; with indices 2 and 5 active the loop stops at 5
    // and gives -2.
    int found = -1;
    for (int i = 0; i < static_cast<int>(levelRoots.size()); ++i) {
      if (!levelRoots[i]->ActiveSelf()) continue;
      if (found != -1) return -2;
      found = i;
    }
    return found;
  }

  zv::testing::TestWorld& t;
  int levelCount;
  // Populate reads this and the three options below on each load, so a change shows only after the
  // next Load.
  int coinCount = 3;
  bool withSlotCounters = true;
  bool forceLoadLevel = false;
  int forcedLevelNo = 0;

  LifeManager* lives = nullptr;
  LevelManager* lm = nullptr;
  MainSlotManager* slots = nullptr;
  zv::Camera* camera = nullptr;
  std::vector<zv::GameObject*> levelRoots, poses, coins;
  // Populate gives these their values, so read them only after the first Load. The initialiser at
  // the end belongs to tPlusIcon alone, which stays null in a scene without slot counters.
  zv::GameObject *levelCompletePanel, *levelFailPanel, *notNowButton, *restartButton, *settingButton, *levelBar,
      *coinBar, *settingPanel, *restartPanel, *tryagainbtn, *giveupbtn, *tryagainbtnrestar_p, *giveupbtnrestart_p,
      *doubleGroup, *videoIcon, *doubleCoinButton, *coinGroup, *coinTarget, *continueButton, *noLivePanel,
      *reverseButton, *pParkingButton, *tParkingButton, *reverseLock, *pParkingLock, *tParkingLock,
      *tPlusIcon = nullptr;
  zv::Text *levelText, *winCoins, *winDouble, *winTotal, *failTotal, *hudCoins, *hudTimer, *hudLives, *panelTimer,
      *tSlotText = nullptr, *pSlotText = nullptr;
};

}  // namespace zorvane::testing
