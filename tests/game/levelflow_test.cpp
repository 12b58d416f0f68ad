// One attempt at a level: saved-progress defaults, level choice, heads-up state, the win panel
// and its coin rewards, the fail panel, revive, restart and retry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/BinaryDate.h"
#include "Source/Scripts/ReverseManager.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/tween/Tween.h"
#include "tests/game/LevelFlowScene.h"
#include "tests/game/ParkingPlay.h"

namespace zorvane {
namespace {

using testing::LevelFlowScene;

class LevelFlowTest : public ::testing::Test {
 protected:
  LevelFlowTest() : scene(t) {}

  int Int(const char* key) const { return t.store.GetInt(key); }
  // Runs the win as the parking controller would, with the level's car total.
  void Win(int carTotal) {
    scene.lm->carManager->totalLevelCars = carTotal;
    scene.lm->LevelComplete();
  }

  zv::testing::TestWorld t;
  LevelFlowScene scene;
};

TEST_F(LevelFlowTest, FreshInstallWritesEveryDefaultAndPlaysTheFirstLevel) {
  scene.AddLives();
  scene.Load();

  for (const auto& [key, value] : {std::pair{"Level no", 1},
                                   {"Level", 0},
                                   {"Old Level", 1},
                                   {"Coin", 0},
                                   {"CurrentLives", 5},
                                   {"UnlimitedLives", 0},
                                   {"PSlot", 1},
                                   {"TSlot", 1}}) {
    EXPECT_TRUE(t.store.HasKey(key)) << key;
    EXPECT_EQ(Int(key), value) << key;
  }
  EXPECT_TRUE(t.store.HasKey("TimeStartRegenerating"));
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), "");
  for (const char* absent : {"regenerationTimer", "startTimeUnix", "Current Level"})
    EXPECT_FALSE(t.store.HasKey(absent)) << absent;

  EXPECT_EQ(scene.ActiveLevel(), 0);
  EXPECT_EQ(scene.levelText->text, "1");
  EXPECT_EQ(scene.hudCoins->text, "0");
  EXPECT_EQ(scene.hudLives->text, "5");
  EXPECT_TRUE(LevelManager::isTouch);
  EXPECT_EQ(LevelManager::instance.get(), scene.lm);
  EXPECT_EQ(scene.lm->carManager.get(), scene.levelRoots[0]->FindInDescendants<CarManager>());
  EXPECT_FALSE(scene.noLivePanel->ActiveSelf());
  // Lives texts are handed to the lives manager of the run.
  EXPECT_EQ(scene.lives->timerText.get(), scene.hudTimer);
  EXPECT_EQ(scene.lives->timerText2.get(), scene.panelTimer);
  EXPECT_EQ(scene.lives->currentLivesText.get(), scene.hudLives);
  // Every booster locked, no free token.
  for (zv::GameObject* button : {scene.reverseButton, scene.tParkingButton, scene.pParkingButton})
    EXPECT_FALSE(button->ActiveSelf()) << button->Name();
  for (zv::GameObject* lock : {scene.reverseLock, scene.tParkingLock, scene.pParkingLock})
    EXPECT_TRUE(lock->ActiveSelf()) << lock->Name();
  EXPECT_EQ(scene.tSlotText->text, "1");
}

TEST_F(LevelFlowTest, PresentValuesAreNeverReplacedByDefaults) {
  const std::pair<const char*, int> saved[] = {{"Level no", 7}, {"Level", 9},        {"Old Level", 0},
                                               {"Coin", 0},     {"CurrentLives", 0}, {"UnlimitedLives", 0},
                                               {"PSlot", 0},    {"TSlot", 0}};
  for (const auto& [key, value] : saved) t.store.SetInt(key, value);
  scene.AddLives();
  scene.Load();
  scene.Load();
  for (const auto& [key, value] : saved) EXPECT_EQ(Int(key), value) << key;
}

TEST_F(LevelFlowTest, ChoosesTheLevelAndPointsTheCamera) {
  struct Case {
    int levelNo;
    int replay;
    bool force;
    int forcedIndex;
    int expected;
  };
  const Case cases[] = {
      {1, 0, false, 0, 0},
      {2, 17, false, 0, 1},
      {30, 7, false, 0, 29},
      {31, 7, false, 0, 7},
      {45, 12, false, 0, 12},
      {8, 0, true, 3, 3},
      {40, 20, true, 3, 3},
      // A replay index saved by a build with more levels still plays a replay level.
      {31, 40, false, 0, 15},
      {31, 30, false, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Level no " + std::to_string(c.levelNo) + ", Level " + std::to_string(c.replay));
    zv::testing::TestWorld w;
    LevelFlowScene s(w);
    s.forceLoadLevel = c.force;
    s.forcedLevelNo = c.forcedIndex;
    w.store.SetInt("Level no", c.levelNo);
    w.store.SetInt("Level", c.replay);
    s.Load();
    EXPECT_EQ(s.ActiveLevel(), c.expected);
    // The bar names the level played: a forced (map) choice's own number, else "Level no".
    EXPECT_EQ(s.levelText->text, std::to_string(c.force ? c.forcedIndex + 1 : c.levelNo));
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 40.0f + c.expected);
    const zv::Vec3 pose = s.poses[c.expected]->transform().Position();
    EXPECT_EQ(s.camera->transform().Position(), pose);
    EXPECT_NEAR(std::abs(glm::dot(s.camera->transform().Rotation(), s.poses[c.expected]->transform().Rotation())), 1.0f,
                1e-5f);
  }
}

TEST_F(LevelFlowTest, BoostersOpenAtTheirLevels) {
  struct Case {
    int levelNo;
    bool reverse, temporary, permanent;
  };
  for (const Case& c : {Case{4, false, false, false}, Case{5, true, false, false}, Case{8, true, false, false},
                        Case{9, true, true, false}, Case{12, true, true, false}, Case{13, true, true, true}}) {
    SCOPED_TRACE(c.levelNo);
    zv::testing::TestWorld w;
    LevelFlowScene s(w);
    w.store.SetInt("Level no", c.levelNo);
    w.store.SetInt("Old Level", c.levelNo);  // no free token in the way
    s.Load();
    EXPECT_EQ(s.reverseButton->ActiveSelf(), c.reverse);
    EXPECT_EQ(s.reverseLock->ActiveSelf(), !c.reverse);
    EXPECT_EQ(s.tParkingButton->ActiveSelf(), c.temporary);
    EXPECT_EQ(s.tParkingLock->ActiveSelf(), !c.temporary);
    EXPECT_EQ(s.pParkingButton->ActiveSelf(), c.permanent);
    EXPECT_EQ(s.pParkingLock->ActiveSelf(), !c.permanent);
  }
}

TEST_F(LevelFlowTest, FreeTemporaryTokenOnceForEachOddLevelFromEleven) {
  struct Case {
    int levelNo, oldLevel;
    bool granted;
  };
  for (const Case& c : {Case{9, 1, false}, Case{10, 9, false}, Case{11, 10, true}, Case{11, 11, false},
                        Case{13, 0, true}, Case{12, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.levelNo) + " after " + std::to_string(c.oldLevel));
    zv::testing::TestWorld w;
    LevelFlowScene s(w);
    w.store.SetInt("Level no", c.levelNo);
    w.store.SetInt("Old Level", c.oldLevel);
    w.store.SetInt("TSlot", 0);
    s.Load();
    EXPECT_EQ(w.store.GetInt("TSlot"), c.granted ? 1 : 0);
    EXPECT_EQ(w.store.GetInt("Old Level"), c.granted ? c.levelNo : c.oldLevel);
    EXPECT_EQ(s.tSlotText->text, c.granted ? "1" : "0");
  }

  t.store.SetInt("Level no", 11);
  t.store.SetInt("Old Level", 10);
  scene.Load();
  EXPECT_EQ(Int("TSlot"), 2);
  EXPECT_FALSE(scene.tPlusIcon->ActiveSelf());
  scene.Load();  // a restart or retry of the same level
  EXPECT_EQ(Int("TSlot"), 2);
  EXPECT_EQ(scene.tSlotText->text, "2");
}

TEST_F(LevelFlowTest, NoLivesPanelClosesTheGateUnlessLivesAreUnlimited) {
  t.store.SetInt("CurrentLives", 0);
  scene.AddLives();
  scene.Load();
  EXPECT_TRUE(scene.noLivePanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
  EXPECT_EQ(scene.hudLives->text, "0");

  t.store.SetInt("UnlimitedLives", 1);
  scene.Load();
  EXPECT_FALSE(scene.noLivePanel->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);
  EXPECT_EQ(scene.hudLives->text, "Unlimited");
}

TEST_F(LevelFlowTest, HeadsUpButtons) {
  scene.AddLives();
  scene.Load();
  scene.lm->StartGame();
  EXPECT_TRUE(scene.restartButton->ActiveSelf());
  EXPECT_FALSE(scene.settingButton->ActiveSelf());
  EXPECT_FALSE(scene.coinBar->ActiveSelf());
  EXPECT_FALSE(scene.levelBar->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);
  scene.lm->SettingButton();
  EXPECT_TRUE(scene.settingPanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
}

TEST_F(LevelFlowTest, WinAdvancesProgressAndPaysThePlainReward) {
  t.store.SetInt("Level no", 10);
  t.store.SetInt("Old Level", 10);
  t.store.SetInt("Coin", 40);
  scene.Load();
  scene.lm->StartGame();
  LevelManager::isTouch = true;
  Win(12);

  EXPECT_EQ(Int("Old Level"), 10);
  EXPECT_EQ(Int("Level no"), 11);
  EXPECT_EQ(Int("Coin"), 40);  // nothing paid yet
  EXPECT_TRUE(scene.levelCompletePanel->ActiveSelf());
  EXPECT_TRUE(scene.coinBar->ActiveSelf());
  EXPECT_FALSE(scene.restartButton->ActiveSelf());
  EXPECT_EQ(scene.winCoins->text, "12");
  EXPECT_EQ(scene.winDouble->text, "24");
  EXPECT_EQ(scene.winTotal->text, "40");
  EXPECT_TRUE(LevelManager::isTouch);  // the win leaves the gate alone

  const int loads = t.world.SceneLoadCount();
  scene.lm->NotNow(true);
  EXPECT_EQ(Int("Coin"), 52);
  // The plain reward flies into the balance first, within a second, then play goes on.
  t.StepSeconds(0.5);
  EXPECT_EQ(t.world.SceneLoadCount(), loads);
  t.StepSeconds(0.5);
  EXPECT_EQ(t.world.SceneLoadCount(), loads + 1);
  EXPECT_EQ(scene.ActiveLevel(), 10);  // the next attempt plays level 11
  EXPECT_EQ(scene.levelText->text, "11");
}

TEST_F(LevelFlowTest, LeavingWithoutTheRewardPaysNothing) {
  t.store.SetInt("Coin", 5);
  scene.Load();
  Win(12);
  scene.lm->NotNow(false);
  t.Step();
  EXPECT_EQ(Int("Coin"), 5);
}

// Either reward is saved at once and counts up on the panel as its coins land: never past the
// saved balance, never down, and on it exactly when the last coin lands. A small reward flies a
// coin for each; a large one splits over eight.
TEST_F(LevelFlowTest, EitherRewardIsSavedAtOnceAndCountsUpAsItsCoinsLand) {
  struct Case {
    int cars;
    bool doubled;
    int coinsFlown;
  };
  for (const Case c : {Case{12, true, 8}, Case{12, false, 8}, Case{3, false, 3}, Case{617, true, 8}}) {
    SCOPED_TRACE(std::to_string(c.cars) + (c.doubled ? " doubled" : " plain"));
    zv::testing::TestWorld w;
    LevelFlowScene s(w);
    s.coinCount = 8;
    w.store.SetInt("Coin", 100);
    s.Load();
    s.lm->carManager->totalLevelCars = c.cars;
    s.lm->LevelComplete();
    const int loads = w.world.SceneLoadCount();
    if (c.doubled) s.lm->Grant_Double_Coin_Reward();
    else s.lm->NotNow(true);
    EXPECT_FALSE(s.doubleCoinButton->ActiveSelf()) << "a reward taken: no more doubling on offer";
    EXPECT_FALSE(s.notNowButton->ActiveSelf());
    const int saved = 100 + c.cars * (c.doubled ? 2 : 1);
    EXPECT_EQ(w.store.GetInt("Coin"), saved) << "saved at once";
    EXPECT_EQ(s.winTotal->text, "100") << "nothing has landed yet";
    EXPECT_EQ(s.lm->CoinsInFlight(), saved - 100);
    int shown = 100, rises = 0;
    for (int frame = 0; frame < 100 && w.world.SceneLoadCount() == loads; ++frame) {
      w.Step();
      if (w.world.SceneLoadCount() != loads) break;
      const int now = std::stoi(s.winTotal->text);
      EXPECT_GE(now, shown) << "frame " << frame;
      EXPECT_LE(now, saved) << "frame " << frame;
      EXPECT_EQ(now, saved - s.lm->CoinsInFlight()) << "frame " << frame;
      if (now > shown) ++rises;
      shown = now;
      if (now == saved) {
        // The last coin has landed: every coin that flew is at the target.
        for (int k = 0; k < c.coinsFlown; ++k)
          EXPECT_EQ(s.coins[static_cast<std::size_t>(k)]->transform().Position(),
                    s.coinTarget->transform().Position());
      }
    }
    EXPECT_EQ(shown, saved);
    EXPECT_EQ(rises, c.coinsFlown) << "one rise a coin";
    if (c.doubled) {
      EXPECT_EQ(w.world.SceneLoadCount(), loads) << "the doubled reward waits for Continue";
    } else {
      w.StepSeconds(0.5);
      EXPECT_EQ(w.world.SceneLoadCount(), loads + 1) << "the plain reward goes on to the next level";
    }
  }
}

// Leaving while the coins fly shows the saved balance at once; quitting on the panel pays.
TEST_F(LevelFlowTest, LeavingMidFlightSettlesTheBalanceAtOnce) {
  t.store.SetInt("Coin", 100);
  scene.Load();
  Win(12);
  scene.lm->Grant_Double_Coin_Reward();
  t.StepSeconds(0.5);
  ASSERT_GT(scene.lm->CoinsInFlight(), 0);
  scene.lm->CollectLevelCoins();  // the banner's home button
  EXPECT_EQ(scene.lm->CoinsInFlight(), 0);
  EXPECT_EQ(scene.winTotal->text, "124");
  EXPECT_EQ(Int("Coin"), 124) << "paid once";

  // Home while the plain reward flies in: the flight does not go on to the next level over it.
  scene.Load();
  Win(12);
  const int loads = t.world.SceneLoadCount();
  scene.lm->NotNow(true);
  t.StepSeconds(0.3);
  scene.lm->CollectLevelCoins();
  EXPECT_EQ(scene.winTotal->text, "136");
  t.StepSeconds(1.0);
  EXPECT_EQ(t.world.SceneLoadCount(), loads);
  EXPECT_EQ(Int("Coin"), 136);
}

TEST_F(LevelFlowTest, WinPanelPulsesAndGrowsNotNowAfterThreeSeconds) {
  scene.Load();
  Win(6);
  zv::TweenEngine& tweens = t.world.Tweens();
  EXPECT_TRUE(tweens.IsTweening(*scene.videoIcon));
  t.StepSeconds(1.0);
  const float half = scene.videoIcon->transform().LocalScale().x;
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 1.0f);
  t.StepSeconds(1.0);
  EXPECT_NEAR(scene.videoIcon->transform().LocalScale().x, 0.2f, 0.02f);
  t.StepSeconds(2.0);  // and back
  EXPECT_NEAR(scene.videoIcon->transform().LocalScale().x, 1.0f, 0.02f);

  // With no rewarded ad to play, the plain reward is on offer at once.
  zv::testing::TestWorld w;
  LevelFlowScene s(w);
  s.Load();
  s.lm->carManager->totalLevelCars = 6;
  s.lm->LevelComplete();
  EXPECT_FLOAT_EQ(s.notNowButton->transform().LocalScale().x, 1.0f);
  EXPECT_TRUE(s.notNowButton->ActiveSelf());

  // Taking the plain reward stops the pulse where it is.
  s.lm->NotNow(true);
  EXPECT_FALSE(w.world.Tweens().IsTweening(*s.videoIcon));
}

TEST_F(LevelFlowTest, PayingFliesTheCoinsThenOffersContinue) {
  scene.Load();
  Win(3);
  t.Step();
  scene.lm->Grant_Double_Coin_Reward();
  EXPECT_FALSE(t.world.Tweens().IsTweening(*scene.videoIcon));
  // Coins leave 0.08 s apart and land on the target.
  t.Step();
  EXPECT_TRUE(t.world.Tweens().IsTweening(*scene.coins[0]));
  EXPECT_FALSE(t.world.Tweens().IsTweening(*scene.coins[1]));
  t.StepSeconds(0.9);
  for (zv::GameObject* coin : scene.coins)
    EXPECT_EQ(coin->transform().Position(), scene.coinTarget->transform().Position());
  // Once the last has landed, the group goes and continue grows in.
  EXPECT_TRUE(scene.coinGroup->ActiveSelf());
  t.StepSeconds(0.3);
  EXPECT_FALSE(scene.coinGroup->ActiveSelf());
  t.StepSeconds(0.35);
  EXPECT_FLOAT_EQ(scene.continueButton->transform().LocalScale().x, 1.0f);

  // Without coins to fly, continue comes at once.
  zv::testing::TestWorld w;
  LevelFlowScene s(w);
  s.coinCount = 0;
  s.Load();
  s.lm->carManager->totalLevelCars = 3;
  s.lm->LevelComplete();
  s.lm->Grant_Double_Coin_Reward();
  w.StepSeconds(0.3);
  EXPECT_FALSE(s.coinGroup->ActiveSelf());
  EXPECT_EQ(s.lm->CoinsInFlight(), 0);
}

TEST_F(LevelFlowTest, ReplayRuleWithThirtyLevels) {
  t.store.SetInt("Level no", 29);
  scene.Load();
  Win(3);
  EXPECT_EQ(Int("Level no"), 30);
  const int drawn = Int("Level");
  EXPECT_GE(drawn, 5);
  EXPECT_LT(drawn, 30);
  scene.lm->NotNow(true);
  t.StepSeconds(1.0);
  EXPECT_EQ(scene.ActiveLevel(), 29);  // level 30 is still an authored level

  Win(3);
  EXPECT_EQ(Int("Level no"), 31);
  EXPECT_EQ(Int("Old Level"), 30);
  const int replay = Int("Level");
  EXPECT_GE(replay, 5);
  EXPECT_LT(replay, 30);
  scene.lm->NotNow(true);
  t.StepSeconds(1.0);
  EXPECT_EQ(scene.ActiveLevel(), replay);
  EXPECT_EQ(scene.levelText->text, "31");

  // Early wins leave the replay index alone.
  zv::testing::TestWorld w;
  LevelFlowScene s(w);
  w.store.SetInt("Level no", 3);
  w.store.SetInt("Level", 0);
  s.Load();
  s.lm->carManager->totalLevelCars = 3;
  s.lm->LevelComplete();
  EXPECT_EQ(w.store.GetInt("Level"), 0);
}

TEST_F(LevelFlowTest, FailPanelClosesTheGateAndShowsTheBalance) {
  t.store.SetInt("Coin", 321);
  scene.Load();
  scene.lm->StartGame();
  scene.lm->LevelFail();
  EXPECT_FALSE(scene.restartButton->ActiveSelf());
  EXPECT_TRUE(scene.levelFailPanel->ActiveSelf());
  EXPECT_TRUE(scene.coinBar->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
  EXPECT_EQ(scene.failTotal->text, "321");
}

TEST_F(LevelFlowTest, ReviveCostsTwoHundredAndPlayResumes) {
  t.store.SetInt("Coin", 199);
  scene.Load();
  zv::GameObject* screen = nullptr;
  t.Build([&] {
    screen = &t.world.CreateObject("Reverse moves");
    screen->AddComponent<ReverseManager>();
  });
  scene.lm->StartGame();
  scene.lm->LevelFail();

  scene.lm->ReviveLevel();
  EXPECT_EQ(Int("Coin"), 199);
  EXPECT_TRUE(scene.levelFailPanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);

  t.store.SetInt("Coin", 200);
  scene.lm->ReviveLevel();
  EXPECT_EQ(Int("Coin"), 0);
  EXPECT_EQ(scene.winTotal->text, "0");
  EXPECT_FALSE(scene.levelFailPanel->ActiveSelf());
  // Nothing was parked: play goes on from the next frame.
  EXPECT_FALSE(LevelManager::isTouch);
  t.Step();
  EXPECT_TRUE(LevelManager::isTouch);
  EXPECT_TRUE(scene.restartButton->ActiveSelf());
  EXPECT_FALSE(scene.coinBar->ActiveSelf());
}

TEST_F(LevelFlowTest, RestartPanelAndGivingUpOnEitherPanel) {
  scene.Load();
  scene.lm->StartGame();
  scene.lm->RestartButton();
  EXPECT_FALSE(scene.restartButton->ActiveSelf());
  EXPECT_TRUE(scene.coinBar->ActiveSelf());
  EXPECT_TRUE(scene.restartPanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
  scene.lm->KeepPayingInRestartPanel();
  EXPECT_TRUE(scene.restartButton->ActiveSelf());
  EXPECT_FALSE(scene.coinBar->ActiveSelf());
  EXPECT_FALSE(scene.restartPanel->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);

  scene.lm->LevelFail();
  scene.lm->GiveUpButton();
  for (zv::GameObject* giveUp : {scene.giveupbtn, scene.giveupbtnrestart_p})
    EXPECT_FALSE(giveUp->ActiveSelf()) << giveUp->Name();
  for (zv::GameObject* retry : {scene.tryagainbtn, scene.tryagainbtnrestar_p})
    EXPECT_TRUE(retry->ActiveSelf()) << retry->Name();
}

TEST_F(LevelFlowTest, RetryCostsALifeAndTheLastOneLeadsToTheNoLivesPanel) {
  t.store.SetInt("CurrentLives", 1);
  scene.AddLives();
  scene.Load();
  scene.lm->LevelFail();
  scene.lm->tryagainButton();
  EXPECT_EQ(Int("CurrentLives"), 0);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), BinaryDate::Encode(t.clock.UnixMillis()));
  t.Step();
  EXPECT_TRUE(scene.noLivePanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);

  // Retrying with no life left takes nothing but records the loss again.
  t.clock.Advance(90);
  scene.lm->tryagainButton();
  EXPECT_EQ(Int("CurrentLives"), 0);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), BinaryDate::Encode(t.clock.UnixMillis()));
  t.Step();
  EXPECT_TRUE(scene.noLivePanel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
}

TEST_F(LevelFlowTest, RetryWithUnlimitedLivesSpendsNothing) {
  t.store.SetInt("UnlimitedLives", 1);
  t.store.SetInt("CurrentLives", 2);
  scene.AddLives();
  scene.Load();
  const int loads = t.world.SceneLoadCount();
  LevelManager::isTouch = false;
  scene.lm->tryagainButton();
  EXPECT_TRUE(LevelManager::isTouch);
  t.Step();
  EXPECT_EQ(t.world.SceneLoadCount(), loads + 1);
  EXPECT_EQ(Int("CurrentLives"), 2);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), "");
  EXPECT_FALSE(scene.noLivePanel->ActiveSelf());
}

// Ads and analytics at the moments of the level flow, through the world's scripted services.
class LevelFlowServicesTest : public LevelFlowTest {
 protected:
  LevelFlowServicesTest()
      : ads(dynamic_cast<zv::ScriptedAdService&>(t.world.Ads())),
        analytics(dynamic_cast<zv::ScriptedAnalyticsService&>(t.world.Analytics())) {}
  // Starts an attempt with lives and services; online unless told otherwise.
  void Start(bool online = true) {
    t.SetOnline(online);
    scene.AddLives();
    scene.AddServices();
    scene.Load();
  }
  std::size_t Count(const char* prefix) const { return ads.CountCalls(prefix); }
  // Position of the first call beginning with `prefix`, or -1.
  int IndexOf(const char* prefix) const {
    const auto& calls = ads.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }

  zv::ScriptedAdService& ads;
  zv::ScriptedAnalyticsService& analytics;
};

TEST_F(LevelFlowServicesTest, OnlineStartStartsAnalyticsAndLoadsAdsAfterTwoSeconds) {
  Start();
  analytics.WaitForChecks();
  EXPECT_EQ(analytics.Events(), (std::vector<std::string>{"Zorvaneapp_open", "Zorvane_Open"}));
  EXPECT_TRUE(AnalyticsInit::isAnalyticsInitialized);

  t.StepSeconds(1.9);
  EXPECT_EQ(Count("LoadRewarded"), 0u);
  t.StepSeconds(0.2);
  const int rewarded = IndexOf("LoadRewarded(rewarded)");
  const int banner = IndexOf("CreateBanner(banner");
  const int interstitial = IndexOf("LoadInterstitial(interstitial)");
  ASSERT_GE(rewarded, 0);
  EXPECT_LT(rewarded, banner);
  EXPECT_LT(banner, interstitial);
  EXPECT_EQ(Count("Banner.Show"), 0u);
  t.StepSeconds(1.0);
  EXPECT_EQ(Count("Banner.Show(banner)"), 1u);

  // A later start of the same run does not start analytics again.
  scene.Load();
  analytics.WaitForChecks();
  EXPECT_EQ(analytics.Events().size(), 2u);
}

TEST_F(LevelFlowServicesTest, OfflineStartLoadsNothing) {
  Start(false);
  t.StepSeconds(5.0);
  for (const char* call : {"LoadRewarded", "LoadInterstitial", "CreateBanner", "Banner.Show"})
    EXPECT_EQ(Count(call), 0u) << call;
  analytics.WaitForChecks();
  EXPECT_TRUE(analytics.Events().empty());
  EXPECT_FALSE(scene.lm->isInternetAvailable);
}

TEST_F(LevelFlowServicesTest, WinShowsAnInterstitialThreeSecondsLaterAndIsReported) {
  Start();
  analytics.WaitForChecks();
  t.StepSeconds(3.5);  // ads loaded
  Win(6);
  EXPECT_EQ(analytics.Events().back(), "Zorvane_LevelComplete");
  t.StepSeconds(2.9);
  EXPECT_EQ(Count("Interstitial.Show"), 0u);
  t.StepSeconds(0.2);
  EXPECT_EQ(Count("Interstitial.Show(interstitial)"), 1u);

  // Leaving within the 3 s requests none, also while the plain reward's coins still fly in then.
  scene.Load();
  t.StepSeconds(3.5);  // a fresh interstitial loaded
  ads.ClearCalls();
  Win(6);
  t.StepSeconds(2.7);
  scene.lm->NotNow(true);
  t.StepSeconds(4.0);
  EXPECT_EQ(Count("Interstitial.Show"), 0u);
}

TEST_F(LevelFlowServicesTest, FailShowsAnInterstitialAtOnce) {
  Start();
  t.StepSeconds(3.5);
  analytics.WaitForChecks();
  AnalyticsInit::NewLaunch();  // as if the start-up had not finished
  const std::size_t events = analytics.Events().size();
  scene.lm->LevelFail();
  EXPECT_EQ(Count("Interstitial.Show(interstitial)"), 1u);
  EXPECT_EQ(analytics.Events().size(), events);  // not reported

  AnalyticsInit::isAnalyticsInitialized = true;
  scene.lm->LevelFail();
  EXPECT_EQ(analytics.Events().back(), "Zorvane_LevelFail");
}

TEST_F(LevelFlowServicesTest, DoubleCoinWatchesAnAdForTheDoubleReward) {
  t.store.SetInt("Coin", 10);
  Start();
  t.StepSeconds(3.5);
  Win(12);

  t.SetOnline(false);
  scene.lm->DoubleCoin();
  EXPECT_TRUE(scene.notNowButton->ActiveSelf());
  EXPECT_EQ(Count("Rewarded.Show"), 0u);

  // Closed early: no coins, and the plain reward is offered again at full size.
  t.SetOnline(true);
  ads.script.watchToEnd = false;
  scene.lm->DoubleCoin();
  EXPECT_FALSE(scene.notNowButton->ActiveSelf());
  t.Step(3);
  EXPECT_TRUE(scene.notNowButton->ActiveSelf());
  EXPECT_FLOAT_EQ(scene.notNowButton->transform().LocalScale().x, 1.0f);
  EXPECT_EQ(Int("Coin"), 10);
  // The ad is spent: a second press finds none and leaves the offer up.
  scene.lm->DoubleCoin();
  EXPECT_TRUE(scene.notNowButton->ActiveSelf());
  scene.lm->NotNow(true);
  scene.lm->Grant_Double_Coin_Reward();  // a reward after the plain one pays nothing more
  EXPECT_EQ(Int("Coin"), 22);

  // Watched to the end, on a fresh ad.
  scene.Load();
  t.StepSeconds(3.5);
  ads.script.watchToEnd = true;
  Win(12);
  scene.lm->DoubleCoin();
  t.Step(2);
  EXPECT_EQ(Int("Coin"), 46);
  t.StepSeconds(1.5);  // the coins have landed
  EXPECT_EQ(scene.winTotal->text, "46");
}

// With a video ready, the not-now button stays small for 3 s, then grows to full size within a
// second.
TEST_F(LevelFlowServicesTest, WithAVideoReadyNotNowGrowsAfterThreeSeconds) {
  Start();
  t.StepSeconds(3.5);
  Win(6);
  t.StepSeconds(2.9);
  EXPECT_FLOAT_EQ(scene.notNowButton->transform().LocalScale().x, 0.5f);
  t.StepSeconds(1.2);
  EXPECT_FLOAT_EQ(scene.notNowButton->transform().LocalScale().x, 1.0f);
}

TEST_F(LevelFlowServicesTest, NoLivesPanelEarnsALifeFromARewardedAd) {
  t.store.SetInt("CurrentLives", 0);
  ads.script.start = zv::ScriptedAdService::Start::NoStatus;
  Start();
  t.StepSeconds(3.5);
  ASSERT_FALSE(AdsController::_isInitialized);
  EXPECT_TRUE(scene.noLivePanel->ActiveSelf());

  // Offline with the service not started: nothing.
  t.SetOnline(false);
  const std::size_t starts = Count("Initialize");
  scene.lm->GetLifeThroughRewardedAd();
  t.StepSeconds(3.5);
  EXPECT_EQ(Count("Initialize"), starts);

  // Online: the service starts again and the ads load, so a later press can show one.
  t.SetOnline(true);
  ads.script.start = zv::ScriptedAdService::Start::Ready;
  ads.ClearCalls();
  scene.lm->GetLifeThroughRewardedAd();
  EXPECT_EQ(Count("Initialize"), 1u);
  t.StepSeconds(2.5);
  EXPECT_TRUE(AdsController::_isInitialized);
  EXPECT_EQ(Count("LoadRewarded(rewarded)"), 1u);
  EXPECT_EQ(Int("CurrentLives"), 0);

  const int loads = t.world.SceneLoadCount();
  scene.lm->GetLifeThroughRewardedAd();
  t.Step(2);
  EXPECT_EQ(Int("CurrentLives"), 1);
  EXPECT_EQ(t.world.SceneLoadCount(), loads + 1);
  EXPECT_FALSE(scene.noLivePanel->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);
}

// The revive on a real lot: two parked cars, no customer of their colours.
TEST(ReviveOnALotTest, CarsGoBackAndPlayResumesOnceTheyAre) {
  zorvane::testing::ParkingPlay p;
  zorvane::testing::CarRig a, b;
  zv::GameObject *restart = nullptr, *coinBar = nullptr;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{9, 9, 9}, {1, 2, 3}});
    a = p.AddCar(0, 4);
    b = p.AddCar(1, 5);
    restart = &p.t.world.CreateObject("Restart");
    coinBar = &p.t.world.CreateObject("Coin bar");
    coinBar->SetActive(false);
    p.level->restartButton = restart;
    p.level->coinBar = coinBar;
  });
  p.t.Step();
  const zv::Vec3 startA = a.Position(), startB = b.Position();
  ASSERT_TRUE(p.Park(a));
  ASSERT_TRUE(p.Park(b));
  ASSERT_TRUE(p.StepUntil([&] { return p.failPanel->ActiveSelf(); }, 2.0));
  EXPECT_FALSE(LevelManager::isTouch);
  EXPECT_FALSE(restart->ActiveSelf());

  p.t.store.SetInt("Coin", 250);
  p.level->ReviveLevel();
  EXPECT_EQ(p.t.store.GetInt("Coin"), 50);
  EXPECT_FALSE(p.failPanel->ActiveSelf());
  // While the cars shrink they still stand on their points: presses wait.
  p.t.Step();
  EXPECT_FALSE(LevelManager::isTouch);
  EXPECT_EQ(p.FreePoints(), 0);
  p.t.Tap(*a.press);
  EXPECT_FALSE(a.mover->IsMoving());

  ASSERT_TRUE(p.StepUntil([] { return LevelManager::isTouch; }, 1.0));
  EXPECT_EQ(p.FreePoints(), 2);
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(a.Position(), startA);
  EXPECT_EQ(b.Position(), startB);
  EXPECT_TRUE(restart->ActiveSelf());
  EXPECT_FALSE(coinBar->ActiveSelf());

  // And the lot plays on.
  EXPECT_TRUE(p.Park(a));
}

}  // namespace
}  // namespace zorvane
