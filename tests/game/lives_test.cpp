// Lives: the saved moment of the last loss, the countdown, and the credit for time spent paused
// or closed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Scripts/BinaryDate.h"
#include "Scripts/LifeManager.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Widgets.h"

namespace zorvane {
namespace {

using zv::LocalDateTime;

constexpr std::int64_t kMinute = 60 * 1000;

std::int64_t Utc(const LocalDateTime& t, int offsetSeconds = 0) { return *zv::UnixMillisFromCivil(t, offsetSeconds); }

TEST(BinaryDateTest, WorkedExampleRoundTrips) {
  // 12:00 local, two hours ahead of UTC.
  const std::int64_t instant = Utc({2024, 1, 1, 12, 0, 0, 0}, 7200);
  EXPECT_EQ(BinaryDate::Encode(instant), "-8584975036854775808");

  const auto decoded = BinaryDate::DecodeUtcMillis("-8584975036854775808");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(zv::CivilFromUnixMillis(*decoded, 0), (LocalDateTime{2024, 1, 1, 10, 0, 0, 0}));
}

TEST(BinaryDateTest, KeepsMillisecondsAndEveryWrittenTextIsNegative) {
  for (const std::int64_t instant :
       {std::int64_t{0}, std::int64_t{1}, Utc({2031, 7, 9, 23, 59, 58, 999}), Utc({1969, 12, 31, 23, 59, 59, 999})}) {
    const std::string text = BinaryDate::Encode(instant);
    EXPECT_EQ(text.front(), '-') << text;
    EXPECT_EQ(BinaryDate::DecodeUtcMillis(text), std::optional<std::int64_t>(instant)) << text;
  }
}

TEST(BinaryDateTest, RejectsWhatIsNotASigned64BitDecimal) {
  for (const char* text : {"", "-", "abc", "+638397000000000000", " -8584975036854775808", "-8584975036854775808 ",
                           "-8584975036854775808x", "1,000", "12.5", "-9223372036854775809", "99999999999999999999",
                           // Tick count past the last calendar day.
                           "-4611686018427387905"}) {
    EXPECT_FALSE(BinaryDate::DecodeUtcMillis(text).has_value()) << '"' << text << '"';
  }
}

TEST(CountdownTextTest, PadsMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{1800.0f, "30:00"}, Case{425.0f, "07:05"}, Case{0.0f, "00:00"}, Case{0.99f, "00:00"},
                        Case{59.5f, "00:59"}, Case{6000.0f, "100:00"}}) {
    char out[24];
    LifeManager::FormatCountdown(c.seconds, out);
    EXPECT_STREQ(out, c.text) << c.seconds;
  }
}

// A lives manager on its own kept object, with its three texts, plus an empty game scene to
// reload. The device clock is two hours ahead of UTC, so a mix-up of local and UTC time shows.
struct LivesRig {
  static constexpr int kOffset = 7200;

  LivesRig() {
    t.clock.SetUtcOffsetSeconds(kOffset);
    t.clock.SetUnixMillis(Utc({2024, 3, 10, 9, 0, 0, 0}, kOffset));
    t.world.RegisterScene(1, "Game", [](zv::World&) {});
  }

  void Start() {
    t.Build([&] {
      zv::GameObject& texts = t.world.CreateObject("Lives texts");
      timer = &texts.AddComponent<zv::Text>();
      timer2 = &t.world.CreateObject("Panel timer", &texts).AddComponent<zv::Text>();
      count = &t.world.CreateObject("Lives count", &texts).AddComponent<zv::Text>();
      texts.KeepAcrossLoads();
      lives = &t.world.CreateObject("Lives").AddComponent<LifeManager>();
      lives->timerText = timer;
      lives->timerText2 = timer2;
      lives->currentLivesText = count;
    });
    t.Step();
  }
  int Stock() const { return t.store.GetInt("CurrentLives"); }
  // The saved loss moment of `minutesAgo` before now.
  std::string LossText(int minutesAgo) const { return BinaryDate::Encode(t.clock.UnixMillis() - minutesAgo * kMinute); }
  void Seconds(double s) { t.clock.Advance(s); }

  zv::testing::TestWorld t;
  LifeManager* lives = nullptr;
  zv::Text* timer = nullptr;
  zv::Text* timer2 = nullptr;
  zv::Text* count = nullptr;
};

class LivesTest : public ::testing::Test, public LivesRig {};

TEST_F(LivesTest, FreshInstallIsFullWithNothingCounting) {
  Start();
  EXPECT_EQ(Stock(), 5);
  EXPECT_EQ(t.store.GetInt("UnlimitedLives"), 0);
  EXPECT_TRUE(t.store.HasKey("TimeStartRegenerating"));
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), "");
  EXPECT_FALSE(t.store.HasKey("regenerationTimer"));
  EXPECT_FALSE(t.store.HasKey("startTimeUnix"));
  EXPECT_EQ(timer->text, "Full");
  EXPECT_FALSE(lives->isRegenerating);
  EXPECT_EQ(LifeManager::instance.get(), lives);
  EXPECT_EQ(lives->currentLives, 5);
}

TEST_F(LivesTest, SavedValuesAndTheSceneMaximumWin) {
  t.store.SetInt("CurrentLives", 0);
  t.store.SetInt("UnlimitedLives", 1);
  t.store.SetString("TimeStartRegenerating", "-8584975036854775808");
  Start();
  EXPECT_EQ(Stock(), 0);
  EXPECT_EQ(t.store.GetInt("UnlimitedLives"), 1);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), "-8584975036854775808");
  EXPECT_EQ(timer->text, "");

  // A scene that sets another maximum writes that as the first default.
  zv::testing::TestWorld other;
  other.Build([&] {
    auto& l = other.world.CreateObject("Lives").AddComponent<LifeManager>();
    l.maxLives = 3;
  });
  EXPECT_EQ(other.store.GetInt("CurrentLives"), 3);
}

TEST_F(LivesTest, LossesShareOneCountdownFromTheFirstLoss) {
  Start();
  const int loadsBefore = t.world.SceneLoadCount();
  LevelManager::isTouch = false;
  lives->TakeLife(1);
  EXPECT_EQ(Stock(), 4);
  EXPECT_EQ(timer->text, "30:00");
  EXPECT_EQ(timer2->text, "30:00");
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), BinaryDate::Encode(t.clock.UnixMillis()));
  EXPECT_TRUE(LevelManager::isTouch);
  t.Step();
  EXPECT_EQ(t.world.SceneLoadCount(), loadsBefore + 1);

  Seconds(600);
  lives->TakeLife(1);
  EXPECT_EQ(Stock(), 3);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), BinaryDate::Encode(t.clock.UnixMillis()));
  t.Step();
  EXPECT_EQ(timer->text, "20:00");  // still counting from the first loss

  Seconds(1200);
  t.Step();
  EXPECT_EQ(timer->text, "00:00");
  t.Step();
  EXPECT_EQ(Stock(), 4);
  EXPECT_EQ(count->text, "4");
  EXPECT_EQ(timer->text, "30:00");  // next life, new countdown from now
  EXPECT_TRUE(lives->isRegenerating);
}

TEST_F(LivesTest, CountdownRunsOnTheDeviceClockFrameByFrame) {
  Start();
  lives->TakeLife(1);
  t.Step();
  EXPECT_EQ(timer->text, "30:00");
  Seconds(0.5);
  t.Step();
  EXPECT_EQ(timer->text, "29:59");
  Seconds(1798.5);
  t.Step();
  EXPECT_EQ(timer->text, "00:01");
  EXPECT_EQ(Stock(), 4);
  Seconds(1.0);
  t.Step();
  EXPECT_EQ(timer->text, "00:00");
  EXPECT_EQ(Stock(), 4);  // the life comes on the next frame
  t.Step();
  EXPECT_EQ(Stock(), 5);
  EXPECT_EQ(lives->currentLives, 5);
  EXPECT_EQ(count->text, "5");
  EXPECT_FALSE(lives->isRegenerating);
  Seconds(3600);
  t.Step(3);
  EXPECT_EQ(Stock(), 5);
  EXPECT_EQ(timer->text, "00:00");
}

TEST_F(LivesTest, PauseSavesTheCountdownAndResumeCountsFromTheLastLoss) {
  Start();
  lives->TakeLife(1);
  t.Step();
  Seconds(300);
  t.Step();
  t.world.Pause();
  EXPECT_NEAR(t.store.GetFloat("regenerationTimer"), 1500.0f, 0.01f);
  EXPECT_EQ(t.store.GetInt("startTimeUnix"), static_cast<std::int32_t>(t.clock.UnixMillis() / 1000));

  Seconds(20 * 60);  // in the background: no frames
  t.world.Resume();
  t.Step();
  EXPECT_EQ(timer->text, "05:00");
  EXPECT_EQ(Stock(), 4);

  // Away past the life: resuming credits it through the one running countdown.
  t.world.Pause();
  Seconds(10 * 60);
  t.world.Resume();
  t.Step();
  EXPECT_EQ(timer->text, "00:00");
  t.Step();
  EXPECT_EQ(Stock(), 5);
  t.Step(5);
  EXPECT_EQ(Stock(), 5);
  EXPECT_FALSE(lives->isRegenerating);
}

TEST_F(LivesTest, LongPauseWithARunningCountdownFillsToTheMaximumOnly) {
  Start();
  lives->TakeLife(1);
  t.Step();
  t.world.Pause();
  Seconds(150 * 60);
  t.world.Resume();
  EXPECT_EQ(Stock(), 5);
  EXPECT_FALSE(lives->isRegenerating);
  t.Step(3);
  EXPECT_EQ(Stock(), 5);
}

TEST_F(LivesTest, UnlimitedLivesSkipPauseBookkeepingButNotQuit) {
  t.store.SetInt("UnlimitedLives", 1);
  Start();
  t.world.Pause();
  EXPECT_FALSE(t.store.HasKey("regenerationTimer"));
  EXPECT_FALSE(t.store.HasKey("startTimeUnix"));
  t.world.Resume();
  t.world.Quit();
  EXPECT_TRUE(t.store.HasKey("regenerationTimer"));
  EXPECT_TRUE(t.store.HasKey("startTimeUnix"));
}

TEST_F(LivesTest, ReopenedAfterSixtyFiveMinutesCreditsTwoThenAThird) {
  // Closed with 0 lives 5 minutes after the loss, reopened 65 minutes after it.
  t.store.SetInt("CurrentLives", 0);
  t.store.SetFloat("regenerationTimer", 1500.0f);
  t.store.SetString("TimeStartRegenerating", LossText(65));
  Start();  // the start-up resume credits here
  EXPECT_EQ(Stock(), 2);
  EXPECT_EQ(timer->text, "00:00");
  t.Step();
  EXPECT_EQ(Stock(), 3);
  EXPECT_EQ(timer->text, "30:00");
  EXPECT_TRUE(lives->isRegenerating);
  Seconds(1800);
  t.Step(2);
  EXPECT_EQ(Stock(), 4);
}

TEST_F(LivesTest, ReopenedAfterOneHundredFiftyMinutesIsFull) {
  t.store.SetInt("CurrentLives", 1);
  t.store.SetFloat("regenerationTimer", 1200.0f);
  t.store.SetString("TimeStartRegenerating", LossText(150));
  Start();
  EXPECT_EQ(Stock(), 5);
  EXPECT_FALSE(lives->isRegenerating);
  t.Step(3);
  EXPECT_EQ(Stock(), 5);
}

// A loss moment that cannot be read credits nothing for the time away, but lives below the maximum
// still get a countdown of their own, from the launch.
TEST_F(LivesTest, ResumeWithoutAUsableLossMomentCreditsNothingButCountsDown) {
  for (const char* saved : {"", "yesterday", "-8584975036854775808junk", "+1"}) {
    SCOPED_TRACE(saved);
    LivesRig fresh;
    fresh.t.store.SetInt("CurrentLives", 1);
    fresh.t.store.SetFloat("regenerationTimer", 900.0f);
    fresh.t.store.SetString("TimeStartRegenerating", saved);
    fresh.Start();
    EXPECT_EQ(fresh.Stock(), 1);
    EXPECT_TRUE(fresh.lives->isRegenerating);
    fresh.Seconds(10 * 3600);
    fresh.t.world.Pause();
    fresh.t.world.Resume();
    fresh.t.Step(3);
    EXPECT_EQ(fresh.Stock(), 2) << "only the countdown started at launch, none for the unreadable moment";
    EXPECT_EQ(fresh.t.store.GetString("TimeStartRegenerating"), saved);
  }
}

// A save from a run that was killed before any pause or quit: nothing to credit, but the missing
// lives count down again rather than never coming back.
TEST_F(LivesTest, ResumeBeforeTheFirstPauseOrQuitStartsACountdown) {
  t.store.SetInt("CurrentLives", 2);
  t.store.SetString("TimeStartRegenerating", LossText(600));
  Start();
  t.Step(2);
  EXPECT_EQ(Stock(), 2);
  EXPECT_TRUE(lives->isRegenerating);
  EXPECT_EQ(timer->text, "30:00");
}

TEST_F(LivesTest, RetryWithoutLivesRecordsTheLossOnly) {
  t.store.SetInt("CurrentLives", 0);
  Start();
  lives->TakeLife(1);
  EXPECT_EQ(Stock(), 0);
  EXPECT_EQ(t.store.GetString("TimeStartRegenerating"), BinaryDate::Encode(t.clock.UnixMillis()));
}

// A loss saves the countdown at once, so a kill before the next pause loses no time.
TEST_F(LivesTest, ALossSavesTheCountdown) {
  Start();
  ASSERT_FALSE(t.store.HasKey("regenerationTimer"));
  lives->TakeLife(1);
  EXPECT_EQ(Stock(), 4);
  EXPECT_FLOAT_EQ(t.store.GetFloat("regenerationTimer"), 1800.0f);
}

TEST_F(LivesTest, RewardedLifeSetsOneAndReopensPlay) {
  t.store.SetInt("CurrentLives", 0);
  Start();
  const int loads = t.world.SceneLoadCount();
  LevelManager::isTouch = false;
  lives->AddLifes(1);
  EXPECT_EQ(Stock(), 1);
  EXPECT_EQ(lives->currentLives, 1);
  EXPECT_TRUE(LevelManager::isTouch);
  t.Step();
  EXPECT_EQ(t.world.SceneLoadCount(), loads + 1);
}

TEST_F(LivesTest, OneManagerSurvivesReloadsAndACopyStaysInert) {
  t.world.RegisterScene(1, "Game with lives",
                        [](zv::World& w) { w.CreateObject("Scene lives").AddComponent<LifeManager>(); });
  Start();
  lives->TakeLife(1);  // loads the scene, which brings its own copy
  t.Step();
  lives->TakeLife(1);
  t.Step();
  EXPECT_EQ(LifeManager::instance.get(), lives);
  EXPECT_EQ(Stock(), 3);
  t.world.Pause();
  t.world.Resume();
  Seconds(1800);
  t.Step(2);
  EXPECT_EQ(Stock(), 4);  // one countdown, one life, however many copies the scene brought
}

}  // namespace
}  // namespace zorvane
