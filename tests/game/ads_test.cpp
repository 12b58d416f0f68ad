// The ad controllers: the once-per-run service start, the shared instances, what each load and
// show request does, and where rewards go. The level flow's own moments (the level start's ad
// sequence, the win and loss requests) are in levelflow_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/ads/AdControllers.h"
#include "platform/services/ScriptedAdService.h"
#include "tests/game/LevelFlowScene.h"

namespace zorvane {
namespace {

using zv::ScriptedAdService;
using Start = ScriptedAdService::Start;

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : scene(t), ads(dynamic_cast<ScriptedAdService&>(t.world.Ads())) {}

  AdsController& AddAdsController(const char* name = "Ads") {
    AdsController* c = nullptr;
    t.Build([&] { c = &t.world.CreateObject(name).AddComponent<AdsController>(); });
    return *c;
  }
  // The three ad controllers come with every load of the game scene instead of living for the run.
  void ControllersInTheGameScene() {
    controllersInScene = true;
    t.world.RegisterScene(1, "Game", [this](zv::World& w) {
      scene.Populate();
      zv::GameObject& obj = w.CreateObject("Scene ads");
      obj.AddComponent<BannerViewController>()._adUnitId = "banner";
      obj.AddComponent<InterstitialAdController>()._adUnitId = "interstitial";
      obj.AddComponent<RewardedAdController>()._adUnitId = "rewarded";
    });
  }
  // An online attempt with the service started and every ad loaded.
  void StartWithAdsLoaded() {
    t.SetOnline(true);
    scene.AddLives();
    if (controllersInScene) AddAdsController();
    else scene.AddServices();
    scene.Load();
    t.StepSeconds(3.5);
  }
  std::size_t Count(const char* prefix) const { return ads.CountCalls(prefix); }

  zv::testing::TestWorld t;
  testing::LevelFlowScene scene;
  ScriptedAdService& ads;
  bool controllersInScene = false;
};

TEST_F(AdsTest, FirstRunSetsTheOptionsAndStartsOnceWhilePendingOrDone) {
  ads.script.startDelaySeconds = 1.0;
  AdsController& c = AddAdsController();
  t.Step();
  EXPECT_EQ(ads.Calls(), (std::vector<std::string>{"SetPauseAppDuringFullScreenAds(true)",
                                                   "SetEventsOnMainThread(true)", "Initialize"}));
  EXPECT_TRUE(AdsController::_initPending);
  EXPECT_FALSE(AdsController::_isInitialized);

  c.InitializeAds();  // pending
  t.StepSeconds(1.1);
  EXPECT_TRUE(AdsController::_isInitialized);
  EXPECT_FALSE(AdsController::_initPending);
  c.InitializeAds();  // done
  t.Step();
  EXPECT_EQ(Count("Initialize"), 1u);
}

TEST_F(AdsTest, AStartWithoutAStatusLetsTheNextRequestStartOver) {
  ads.script.start = Start::NoStatus;
  AdsController& c = AddAdsController();
  t.Step(2);
  EXPECT_FALSE(AdsController::_isInitialized);
  EXPECT_FALSE(AdsController::_initPending);

  ads.script.start = Start::Ready;
  c.InitializeAds();
  t.Step();
  EXPECT_EQ(Count("Initialize"), 2u);
  EXPECT_TRUE(AdsController::_isInitialized);
}

TEST_F(AdsTest, AStartThatFailsItsAdaptersStillCountsAsReadyButNothingFills) {
  ads.script.start = Start::Failed;
  StartWithAdsLoaded();
  EXPECT_TRUE(AdsController::_isInitialized);
  EXPECT_EQ(Count("LoadRewarded"), 1u);
  EXPECT_FALSE(RewardedAdController::instance->HasAd());
  EXPECT_FALSE(InterstitialAdController::instance->HasAd());
}

TEST_F(AdsTest, TheFirstLiveCopyIsSharedAndLaterOnesLeaveItAlone) {
  AdsController& first = AddAdsController("Ads 1");
  t.Step();
  AdsController& second = AddAdsController("Ads 2");  // brought by a later scene load
  t.Step();
  EXPECT_EQ(AdsController::inst.get(), &first);
  EXPECT_EQ(Count("Initialize"), 1u) << "the second copy's start-up call does nothing";
  EXPECT_TRUE(first.gameObject().KeepsAcrossLoads());
  EXPECT_TRUE(second.gameObject().KeepsAcrossLoads());

  // The ad controllers follow the same rule, and a destroyed copy is replaced by the next one.
  BannerViewController *b1 = nullptr, *b2 = nullptr, *b3 = nullptr;
  t.Build([&] {
    b1 = &t.world.CreateObject("Banner 1").AddComponent<BannerViewController>();
    b2 = &t.world.CreateObject("Banner 2").AddComponent<BannerViewController>();
  });
  EXPECT_EQ(BannerViewController::instance.get(), b1);
  t.world.Destroy(b1->gameObject());
  t.Step();
  EXPECT_EQ(BannerViewController::instance.get(), nullptr);
  t.Build([&] { b3 = &t.world.CreateObject("Banner 3").AddComponent<BannerViewController>(); });
  EXPECT_EQ(BannerViewController::instance.get(), b3);
  (void)b2;
}

TEST_F(AdsTest, AServiceReadyMoreThanTwoSecondsAfterTheLevelStartLoadsNothingThatAttempt) {
  ads.script.startDelaySeconds = 2.5;
  t.SetOnline(true);
  scene.AddLives();
  scene.AddServices();
  scene.Load();
  t.StepSeconds(5.0);
  ASSERT_TRUE(AdsController::_isInitialized);
  for (const char* call : {"LoadRewarded", "CreateBanner", "Banner.", "LoadInterstitial"})
    EXPECT_EQ(Count(call), 0u) << call;

  scene.Load();  // the next attempt loads them
  t.StepSeconds(3.1);
  EXPECT_EQ(Count("LoadRewarded(rewarded)"), 1u);
  EXPECT_EQ(Count("Banner.Show(banner)"), 1u);
}

TEST_F(AdsTest, OneInterstitialPerGameSceneLifetime) {
  ControllersInTheGameScene();
  StartWithAdsLoaded();
  scene.lm->LevelFail();
  t.Step();
  scene.lm->LevelFail();  // a revive and a second loss: nothing was loaded in between
  t.Step();
  EXPECT_EQ(Count("Interstitial.Show"), 1u);

  scene.Load();
  EXPECT_EQ(Count("Interstitial.Destroy(interstitial)"), 1u) << "the held ad goes with its controller";
  EXPECT_FALSE(InterstitialAdController::instance->HasAd()) << "a new controller starts empty";
  t.StepSeconds(3.5);
  scene.lm->LevelFail();
  EXPECT_EQ(Count("Interstitial.Show"), 2u);
}

TEST_F(AdsTest, AnAdThatDoesNotFillIsNeitherShownNorRetried) {
  ads.script.fillInterstitial = false;
  ads.script.fillRewarded = false;
  ads.script.fillBanner = false;
  StartWithAdsLoaded();
  scene.lm->LevelFail();
  RewardedAdController::instance->ShowAd(false);
  t.StepSeconds(10.0);
  for (const char* call : {"LoadRewarded", "LoadInterstitial", "Banner.Load"}) EXPECT_EQ(Count(call), 1u) << call;
  EXPECT_EQ(Count("Interstitial.Show"), 0u);
  EXPECT_EQ(Count("Rewarded.Show"), 0u);
  EXPECT_EQ(t.store.GetInt("CurrentLives"), 5);
}

TEST(RewardedAdTest, PaysItsRewardOnceAndOnlyWhenEarned) {
  struct Case {
    bool levelComplete, watchToEnd;
    int coins, lives, reloads;
  };
  // The level pays 7 coins, so the double reward is 14; the lives start at 3.
  const Case cases[] = {
      {true, true, 14, 3, 0},
      {true, false, 0, 3, 0},
      {false, true, 0, 1, 1},
      {false, false, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "levelComplete " << c.levelComplete << ", watched " << c.watchToEnd);
    zv::testing::TestWorld tw;
    testing::LevelFlowScene s(tw);
    auto& fake = dynamic_cast<ScriptedAdService&>(tw.world.Ads());
    fake.script.watchToEnd = c.watchToEnd;
    tw.store.SetInt("CurrentLives", 3);
    tw.SetOnline(true);
    s.AddLives();
    s.AddServices();
    s.Load();
    tw.StepSeconds(3.5);
    s.lm->carManager->totalLevelCars = 7;
    s.lm->LevelComplete();
    const int loads = tw.world.SceneLoadCount();

    RewardedAdController::instance->ShowAd(c.levelComplete);
    tw.Step(2);
    RewardedAdController::instance->ShowAd(c.levelComplete);  // the same ad cannot show again
    tw.Step(2);
    EXPECT_EQ(fake.CountCalls("Rewarded.Show"), 1u);
    EXPECT_EQ(tw.store.GetInt("Coin"), c.coins);
    EXPECT_EQ(tw.store.GetInt("CurrentLives"), c.lives);
    EXPECT_EQ(tw.world.SceneLoadCount(), loads + c.reloads);
  }
}

TEST_F(AdsTest, ALoadThatCompletesAfterItsControllerIsGoneIsDropped) {
  ControllersInTheGameScene();
  ads.script.loadDelaySeconds = 1.0;
  t.SetOnline(true);
  scene.AddLives();
  AddAdsController();
  scene.Load();
  t.StepSeconds(2.5);  // the loads are out
  ASSERT_EQ(Count("LoadInterstitial"), 1u);
  scene.Load();  // and the scene goes before they come back
  t.StepSeconds(1.0);
  EXPECT_EQ(Count("Interstitial.Destroy"), 1u) << "the late ad is let go at once";
  EXPECT_FALSE(InterstitialAdController::instance->HasAd());
  t.StepSeconds(2.5);  // this attempt's own loads
  EXPECT_TRUE(InterstitialAdController::instance->HasAd());
  EXPECT_TRUE(RewardedAdController::instance->HasAd());
}

}  // namespace
}  // namespace zorvane
