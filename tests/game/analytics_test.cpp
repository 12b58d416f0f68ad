// The analytics start-up: the dependency check that completes on a worker thread, the two
// start-up events, the shared flag the level flow reads, and what a failed or offline start sends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Scripts/analytics/AnalyticsInit.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "tests/game/LevelFlowScene.h"

namespace zorvane {
namespace {

using zv::DependencyStatus;
using zv::ScriptedAnalyticsService;
using Events = std::vector<std::string>;

const Events kStartUp{"Zorvaneapp_open", "Zorvane_Open"};

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() : scene(t), analytics(dynamic_cast<ScriptedAnalyticsService&>(t.world.Analytics())) {
    AnalyticsInit::isAnalyticsInst.Reset();
    AnalyticsInit::NewLaunch();
    LevelManager::isTouch = false;
  }
  void Start(bool online = true) {
    t.SetOnline(online);
    scene.AddLives();
    scene.AddServices();
    scene.Load();
  }
  void WinAndLose() {
    scene.lm->LevelComplete();
    scene.lm->LevelFail();
  }

  zv::testing::TestWorld t;
  testing::LevelFlowScene scene;
  ScriptedAnalyticsService& analytics;
};

TEST_F(AnalyticsTest, TheStartUpRunsOnTheWorkerOnceAndTheLevelEventsFollow) {
  Start();
  // The level flow reads the flag on the main thread while the worker may be writing it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!AnalyticsInit::isAnalyticsInitialized && std::chrono::steady_clock::now() < deadline) t.Step();
  ASSERT_TRUE(AnalyticsInit::isAnalyticsInitialized);
  analytics.WaitForChecks();

  const auto calls = analytics.Calls();
  std::vector<std::string> texts;
  for (const auto& c : calls) texts.push_back(c.text);
  EXPECT_EQ(texts, (Events{"CheckDependencies", "EnsureDefaultApp", "SetFatalUncaughtExceptions(true)",
                           "LogEvent(Zorvaneapp_open)", "LogEvent(Zorvane_Open)"}));
  for (std::size_t i = 1; i < calls.size(); ++i)
    EXPECT_NE(calls[i].thread, std::this_thread::get_id()) << calls[i].text << " runs on the worker";

  scene.Load();  // a later level start of the run
  analytics.WaitForChecks();
  EXPECT_EQ(analytics.CallTexts().size(), calls.size()) << "no second check";
  WinAndLose();
  EXPECT_EQ(analytics.Events(), (Events{kStartUp[0], kStartUp[1], "Zorvane_LevelComplete", "Zorvane_LevelFail"}));
}

// Level starts that come before a slow check answers wait for it: the pair goes out once. A check
// that fails lets the next request try again; one from an ended run is ignored.
TEST_F(AnalyticsTest, EarlyRequestsWaitForTheCheckOutAndThePairGoesOnce) {
  analytics.SetScript({.late = true});
  Start();
  AnalyticsInit::isAnalyticsInst->Init_Analytics();  // before the first check came back
  EXPECT_EQ(analytics.WaitingChecks(), 1u);

  WinAndLose();  // before the start-up finished: not reported
  AnalyticsInit::isAnalyticsInst->LogEvent("Zorvane_LevelComplete");
  EXPECT_TRUE(analytics.Events().empty());

  ASSERT_TRUE(analytics.CompleteNextCheck());
  EXPECT_EQ(analytics.Events(), kStartUp);
  AnalyticsInit::isAnalyticsInst->Init_Analytics();
  EXPECT_EQ(analytics.WaitingChecks(), 0u);
  EXPECT_EQ(analytics.Events(), kStartUp);
  EXPECT_TRUE(AnalyticsInit::isAnalyticsInitialized);

  AnalyticsInit::NewLaunch();
  AnalyticsInit::isAnalyticsInst->Init_Analytics();
  AnalyticsInit::NewLaunch();  // that run ends before its check answers
  AnalyticsInit::isAnalyticsInst->Init_Analytics();
  EXPECT_EQ(analytics.WaitingChecks(), 2u);
  ASSERT_TRUE(analytics.CompleteNextCheck());
  EXPECT_EQ(analytics.Events(), kStartUp) << "the ended run's check sends nothing";
  EXPECT_FALSE(AnalyticsInit::isAnalyticsInitialized);
  ASSERT_TRUE(analytics.CompleteNextCheck());
  EXPECT_EQ(analytics.Events(), (Events{kStartUp[0], kStartUp[1], kStartUp[0], kStartUp[1]}));
}

TEST_F(AnalyticsTest, AFailedCheckTriesAgainAtTheNextOnlineLevelStart) {
  for (DependencyStatus failure : {DependencyStatus::Missing, DependencyStatus::OutOfDate, DependencyStatus::Failed}) {
    SCOPED_TRACE(static_cast<int>(failure));
    zv::testing::TestWorld tw;
    testing::LevelFlowScene s(tw);
    auto& fake = dynamic_cast<ScriptedAnalyticsService&>(tw.world.Analytics());
    AnalyticsInit::isAnalyticsInst.Reset();
    AnalyticsInit::NewLaunch();
    fake.SetScript({.status = failure});
    tw.SetOnline(true);
    s.AddLives();
    s.AddServices();
    s.Load();
    fake.WaitForChecks();
    EXPECT_EQ(fake.CallTexts(), (Events{"CheckDependencies"}));
    EXPECT_FALSE(AnalyticsInit::isAnalyticsInitialized);
    s.lm->LevelComplete();
    EXPECT_TRUE(fake.Events().empty());

    tw.SetOnline(false);
    s.Load();  // offline: no request
    fake.SetScript({});
    tw.SetOnline(true);
    s.Load();
    fake.WaitForChecks();
    EXPECT_EQ(fake.CallTexts().size(), 1u + 5u);
    EXPECT_EQ(fake.Events(), kStartUp);
  }
}

TEST_F(AnalyticsTest, AnOfflineRunSendsNothing) {
  Start(false);
  WinAndLose();
  scene.Load();
  WinAndLose();
  analytics.WaitForChecks();
  EXPECT_TRUE(analytics.Calls().empty());
  EXPECT_FALSE(AnalyticsInit::isAnalyticsInitialized);
}

TEST_F(AnalyticsTest, TheFirstLiveCopyIsSharedAndLaterOnesLeaveItAlone) {
  AnalyticsInit *first = nullptr, *second = nullptr;
  t.Build([&] { first = &t.world.CreateObject("Analytics 1").AddComponent<AnalyticsInit>(); });
  t.Build([&] { second = &t.world.CreateObject("Analytics 2").AddComponent<AnalyticsInit>(); });
  t.Step();
  EXPECT_EQ(AnalyticsInit::isAnalyticsInst.get(), first);
  EXPECT_TRUE(first->gameObject().KeepsAcrossLoads());
  EXPECT_TRUE(second->gameObject().KeepsAcrossLoads());
  EXPECT_TRUE(analytics.Calls().empty()) << "the first run does nothing";
}

}  // namespace
}  // namespace zorvane
