/*
 * Makes the camera, the root of the levels and the controllers, and leaves pointers to them in the
 * shared parts for later builders. BuildGameControllers dereferences camera, so BuildCamera has to
 * run before it. The run-long controllers are looked up in the world before being made, while the
 * camera, the level root and the play controllers are made anew at each call.
 */
#include "app/assembly/scene/Controllers.h"

#include "Scripts/LifeManager.h"
#include "Scripts/ProgressKeys.h"
#include "Scripts/ads/AdControllers.h"
#include "Scripts/analytics/AnalyticsInit.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "app/content/Daily.h"
#include "platform/presentation/Camera.h"
#include "platform/store/Store.h"

namespace zorvane::assembly {

namespace {

constexpr int kHudOrder = 10;

}  // namespace

void BuildCamera(GameSceneParts& p) {
  zv::GameObject& camObj = p.world.CreateObject("Main Camera");
  camObj.SetTag("MainCamera");
  p.camera = &camObj.AddComponent<zv::Camera>();
  p.cameraObject = &camObj;
}

void BuildLevels(GameSceneParts& p) {
  zv::GameObject& levelsRoot = p.world.CreateObject("Levels");
  if (p.playing >= 0) p.buildLevel(p.playing, levelsRoot);
  p.levelsRoot = &levelsRoot;
}

void BuildRunControllers(GameSceneParts& p) {
  zv::World& world = p.world;
  if (!world.FindFirstActive<LifeManager>()) world.CreateObject("LifeManager").AddComponent<LifeManager>();
  if (!world.FindFirstActive<AdsController>()) {
    zv::GameObject& ads = world.CreateObject("Ads");
    ads.AddComponent<AdsController>();
    ads.AddComponent<BannerViewController>()._adUnitId = p.settings.bannerAdUnitId;
    ads.AddComponent<InterstitialAdController>()._adUnitId = p.settings.interstitialAdUnitId;
    ads.AddComponent<RewardedAdController>()._adUnitId = p.settings.rewardedAdUnitId;
  }
  if (!world.FindFirstActive<AnalyticsInit>()) world.CreateObject("Analytics").AddComponent<AnalyticsInit>();
  world.EndStartup();
}

void BuildGameControllers(GameSceneParts& p) {
  p.hud = &p.ui.Canvas("HUD", kHudOrder);
  zv::GameObject& controllers = p.world.CreateObject("Game screen");
  auto& lm = controllers.AddComponent<LevelManager>();
  p.reverse = &controllers.AddComponent<ReverseManager>();
  p.slots = &controllers.AddComponent<MainSlotManager>();

  lm.mainCamera = *p.camera;
  if (p.forcedLevel >= 0) {
    lm.forceLoadLevel = true;
    lm.levelNo = p.forcedLevel;
  }
  // Comes after the forced level on purpose of order: when both are set, the day's level
  // overwrites levelNo and is the one loaded.
  if (p.daily) {
    lm.forceLoadLevel = true;
    lm.levelNo = p.dailyIndex;
    lm.daily = true;
    // Holds the store by reference and the date by value, so the handler needs the store to live
    // on but not the parts.
    lm.dailyWon = [&store = p.world.Store(), date = p.dailyDate] {
      levels::Streak streak{store.GetInt(keys::kDailyLastWon), store.GetInt(keys::kDailyStreak)};
      // The date is split by its digits: 20240309 gives 2024, then 202403 % 100 = 3, then 9.
      streak = levels::AfterDailyWin(streak, {date / 10000, date / 100 % 100, date % 100});
      store.SetInt(keys::kDailyLastWon, streak.lastWon);
      store.SetInt(keys::kDailyStreak, streak.days);
    };
  }
  // The three lists share one index with built, so levelNo picks the same level in each.
  lm.levels.resize(p.built.size());
  lm.levelCameraTransform.resize(p.built.size());
  lm.fieldOfView.resize(p.built.size());

  p.controllers = &controllers;
  p.levelManager = &lm;
}

}  // namespace zorvane::assembly
