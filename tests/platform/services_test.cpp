// The advertising and analytics providers: the scripted fakes, the house ads shown in the game's
// own interface, and the local analytics log with its crash reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/device/Clock.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zv {
namespace {

using ::testing::ElementsAre;

// ---- scripted ads

// What reached the game from one full-screen ad, in order.
struct AdTrace {
  std::vector<std::string> seen;
  // Binds the handlers to this object's address, so the trace must stay in place while the ad can
  // still raise events.
  void Watch(AdFullScreen& ad) {
    ad.FullScreenOpened.Subscribe(this, &AdTrace::Opened);
    ad.ImpressionRecorded.Subscribe(this, &AdTrace::Impression);
    ad.FullScreenClosed.Subscribe(this, &AdTrace::Closed);
    ad.FullScreenFailed.Subscribe(this, &AdTrace::Failed);
    ad.Clicked.Subscribe(this, &AdTrace::Click);
  }
  void Opened() { seen.push_back("opened"); }
  void Impression() { seen.push_back("impression"); }
  void Closed() { seen.push_back("closed"); }
  void Failed(const AdError&) { seen.push_back("failed"); }
  void Click() { seen.push_back("clicked"); }
  // The reward comes through the callback given to Show, not through an event. Writing it to the
  // same list shows its place among the events.
  std::function<void(const AdReward&)> Reward() {
    return [this](const AdReward&) { seen.push_back("reward"); };
  }
};

TEST(ScriptedAds, StartOutcomesArriveOnlyFromDispatchAfterTheirDelay) {
  using Start = ScriptedAdService::Start;
  struct Case {
    Start start;
    bool completes, hasStatus, adapterReady;
  };
  // NoStatus completes with a null status, which differs both from Failed, where a status names an
  // adapter that is not ready, and from Never, where the callback does not run.
  const Case cases[] = {
      {Start::Ready, true, true, true},
      {Start::Failed, true, true, false},
      {Start::NoStatus, true, false, false},
      {Start::Never, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.start));
    ScriptedAdService ads({.start = c.start, .startDelaySeconds = 2.5});
    int completions = 0;
    bool hadStatus = false, ready = false;
    ads.Initialize([&](const AdInitStatus* s) {
      ++completions;
      hadStatus = s != nullptr;
      // The null test comes first because a start may complete without a status; at() would throw
      // if the adapter were not listed.
      ready = s && s->adapters.at("scripted").ready;
    });
    EXPECT_EQ(completions, 0) << "never from inside the request";
    // The two times straddle the delay of 2.5: nothing may arrive at 2.4, and at exactly 2.5 the
    // result is due.
    ads.DispatchEvents(2.4);
    EXPECT_EQ(completions, 0) << "not before the delay";
    ads.DispatchEvents(2.5);
    // A further dispatch must not deliver the result again, so the count stays at 1, or at 0 for a
    // start that does not complete.
    ads.DispatchEvents(10.0);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_EQ(hadStatus, c.hasStatus);
    EXPECT_EQ(ready, c.adapterReady);
  }
}

TEST(ScriptedAds, FillsShowsOnceAndRecordsEveryCall) {
  ScriptedAdService ads;
  ads.SetEventsOnMainThread(true);
  ads.Initialize([](const AdInitStatus*) {});
  // Delivers the start. Loads requested before it would fail, as the test of failing loads shows.
  ads.DispatchEvents(0.0);

  std::unique_ptr<AdInterstitial> interstitial;
  ads.LoadInterstitial("inter", AdRequest{}, [&](std::unique_ptr<AdInterstitial> ad, const AdError* e) {
    EXPECT_EQ(e, nullptr);
    // Ownership passes to the test here; the ad lives as long as this pointer.
    interstitial = std::move(ad);
  });
  ads.DispatchEvents(0.1);
  ASSERT_TRUE(interstitial);
  AdTrace trace;
  trace.Watch(*interstitial);
  EXPECT_TRUE(interstitial->CanShow());
  // Show uses the ad up at once, which CanShow reports below, while its events stay queued until
  // the next dispatch.
  interstitial->Show();
  EXPECT_TRUE(trace.seen.empty()) << "events wait for the dispatch";
  EXPECT_FALSE(interstitial->CanShow()) << "shown once";
  // The refused second show raises no error on the spot. It queues a failure behind the three
  // events of the first show, so one dispatch delivers all four in order.
  interstitial->Show();
  ads.DispatchEvents(0.2);
  EXPECT_THAT(trace.seen, ElementsAre("opened", "impression", "closed", "failed"));

  // Queries and the refused show are recorded too, in call order, while dispatches leave no entry.
  EXPECT_THAT(ads.Calls(), ElementsAre("SetEventsOnMainThread(true)", "Initialize", "LoadInterstitial(inter)",
                                       "Interstitial.CanShow(inter)", "Interstitial.Show(inter)",
                                       "Interstitial.CanShow(inter)", "Interstitial.Show(inter)"));
}

TEST(ScriptedAds, RewardOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch);
    ScriptedAdService ads({.watchToEnd = watch});
    ads.Initialize([](const AdInitStatus*) {});
    // With the default script nothing is delayed, so each dispatch at time 0.0 delivers what was
    // requested just before it.
    ads.DispatchEvents(0.0);
    std::unique_ptr<AdRewarded> rewarded;
    ads.LoadRewarded("rew", AdRequest{},
                     [&](std::unique_ptr<AdRewarded> ad, const AdError*) { rewarded = std::move(ad); });
    ads.DispatchEvents(0.0);
    ASSERT_TRUE(rewarded);
    AdTrace trace;
    trace.Watch(*rewarded);
    rewarded->Show(trace.Reward());
    ads.DispatchEvents(0.0);
    // The reward comes before the close, so a game that acts on the close already knows whether it
    // was earned.
    if (watch) EXPECT_THAT(trace.seen, ElementsAre("opened", "impression", "reward", "closed"));
    else EXPECT_THAT(trace.seen, ElementsAre("opened", "impression", "closed"));
  }
}

// Whatever the cause, a load that cannot succeed still answers, with an error and no ad. A caller
// waiting for its callback is not left hanging.
TEST(ScriptedAds, NoFillAndLoadsBeforeAStartFailWithAnError) {
  struct Case {
    const char* name;
    bool start;
    ScriptedAdService::Script script;
  };
  const Case cases[] = {
      {"no fill", true, {.fillBanner = false, .fillInterstitial = false, .fillRewarded = false}},
      {"not started", false, {}},
      {"adapter failed", true, {.start = ScriptedAdService::Start::Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAdService ads(c.script);
    if (c.start) ads.Initialize([](const AdInitStatus*) {});
    ads.DispatchEvents(0.0);
    int errors = 0;
    bool gotAd = false;
    ads.LoadInterstitial("i", AdRequest{}, [&](std::unique_ptr<AdInterstitial> ad, const AdError* e) {
      gotAd |= ad != nullptr;
      errors += e != nullptr;
    });
    ads.LoadRewarded("r", AdRequest{}, [&](std::unique_ptr<AdRewarded> ad, const AdError* e) {
      gotAd |= ad != nullptr;
      errors += e != nullptr;
    });
    // A banner object is handed out even when it cannot be filled. Its failure comes through an
    // event, where the other two formats use the load callback.
    auto banner = ads.CreateBanner("b", AdSize::Banner(), AdPosition::Bottom);
    // The handler refers to errors, which is declared before the banner and so outlives it.
    banner->LoadFailed.Subscribe(nullptr, nullptr, [&](const AdError&) { ++errors; });
    banner->Load(AdRequest{});
    ads.DispatchEvents(0.0);
    EXPECT_FALSE(gotAd);
    // One error from each of the three formats; a second report from one of them would also break
    // the count.
    EXPECT_EQ(errors, 3);
  }
}

TEST(ScriptedAds, CallbacksOfADroppedAdAreDropped) {
  ScriptedAdService ads;
  ads.Initialize([](const AdInitStatus*) {});
  ads.DispatchEvents(0.0);
  std::unique_ptr<AdRewarded> rewarded;
  ads.LoadRewarded("r", AdRequest{}, [&](std::unique_ptr<AdRewarded> ad, const AdError*) { rewarded = std::move(ad); });
  ads.DispatchEvents(0.0);
  ASSERT_TRUE(rewarded);
  int rewards = 0;
  // The default script watches to the end, so this reward is already queued when the ad is dropped
  // on the next line.
  rewarded->Show([&](const AdReward&) { ++rewards; });
  rewarded.reset();  // e.g. its controller went with a scene load
  ads.DispatchEvents(0.0);
  EXPECT_EQ(rewards, 0);
  // Dropping the pointer is recorded as a Destroy call, although the test does not make one
  // itself.
  EXPECT_EQ(ads.CountCalls("Rewarded.Destroy"), 1u);
}

// ---- house ads

// A world on house ads; every frame delivers the service's events as the game's frame loop does.
struct HouseFixture {
  // The world is built with a pointer to the service, which works because house is declared before
  // world and so is constructed first.
  explicit HouseFixture(HouseAdService::Timing timing = {}) : house(timing), world(WorldServices{.ads = &house}) {
    world.SetFrameTime(0.1f);
    // Attaching comes before Initialize: a service without a world reports its adapter as not
    // ready.
    house.Attach(world);
    house.Initialize([this](const AdInitStatus* s) { started = s && s->adapters.at("house").ready; });
    // The start result arrives with a dispatch, so started has its final value when the
    // constructor returns.
    Step();
  }
  // The frame runs before the dispatch, so events get the time the frame has just reached. What a
  // test clicks or shows between steps is delivered by the next one.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      house.DispatchEvents(world.Time());
    }
  }
  // Rounds up to whole frames of 0.1 s: 2.45 becomes 25 frames. The small subtraction absorbs
  // rounding in the division. For example, 0.2 + 0.1 divided by 0.1 comes out slightly above 3 and
  // would otherwise take 4 frames.
  void StepSeconds(double s) { Step(static_cast<int>(std::ceil(s / 0.1 - 1e-6))); }
  template <class Ad>
  std::unique_ptr<Ad> Load(const std::string& unit) {
    // The callback writes to this local, so it has to run before the function returns. The wait
    // below covers the loading time plus one frame; a failed load leaves null.
    std::unique_ptr<Ad> out;
    auto done = [&](std::unique_ptr<Ad> ad, const AdError*) { out = std::move(ad); };
    // The choice is made at compile time because done takes a pointer to one ad type and would not
    // fit the other load call.
    if constexpr (std::is_same_v<Ad, AdInterstitial>) house.LoadInterstitial(unit, AdRequest{}, done);
    else house.LoadRewarded(unit, AdRequest{}, done);
    StepSeconds(house.GetTiming().loadSeconds + 0.1);
    return out;
  }
  // Takes the last child of the service's root as the panel on show. Gives null when there is no
  // root or that child has no close button.
  Button* CloseButton() {
    GameObject* panel =
        house.Root() ? house.Root()->transform().Child(house.Root()->transform().ChildCount() - 1) : nullptr;
    GameObject* close = panel ? panel->ChildNamed("Close") : nullptr;
    return close ? close->Find<Button>() : nullptr;
  }

  // Members are destroyed in reverse order, so the world and its objects go while the service
  // still exists.
  HouseAdService house;
  World world;
  bool started = false;
};

TEST(HouseAds, BannerSitsAtTheBottomCentreOnceLoadedAndShown) {
  HouseFixture f;
  ASSERT_TRUE(f.started);
  auto banner = f.house.CreateBanner("banner-unit", AdSize::Banner(), AdPosition::Bottom);
  int loaded = 0, impressions = 0;
  banner->Loaded.Subscribe(nullptr, nullptr, [&] { ++loaded; });
  banner->ImpressionRecorded.Subscribe(nullptr, nullptr, [&] { ++impressions; });
  // The view exists as soon as the banner is created, before a load.
  GameObject* view = f.house.Root()->ChildNamed("Banner (banner-unit)");
  ASSERT_NE(view, nullptr);

  // The wish to be shown is remembered: the finished load makes the banner visible without a
  // second Show.
  banner->Show();
  EXPECT_FALSE(view->ActiveSelf()) << "nothing to show before a load";
  banner->Load(AdRequest{});
  f.StepSeconds(f.house.GetTiming().loadSeconds + 0.1);
  EXPECT_EQ(loaded, 1);
  // The impression counts when the banner really appears, not at the earlier Show.
  EXPECT_EQ(impressions, 1);
  EXPECT_TRUE(IsVisible(*view));

  const Vec2 screen{1080.0f, 1920.0f};
  const Rect r = ComputeCanvasRect(*view, screen);
  // The rectangle is in canvas units, not pixels, so its centre is compared with half the canvas
  // width instead of 540.
  const Vec2 canvas = f.house.Root()->Find<Canvas>()->CanvasSize(screen);
  EXPECT_NEAR(r.Width(), 320.0f, 1e-3f);
  EXPECT_NEAR(r.Height(), 50.0f, 1e-3f);
  // Canvas Y grows upwards, so a lower edge at 0 means the bottom of the screen.
  EXPECT_NEAR(r.min.y, 0.0f, 1e-3f);
  EXPECT_NEAR(r.Center().x, canvas.x / 2, 1e-3f);
  const Text* promo = view->ChildNamed("Promo")->Find<Text>();
  EXPECT_THAT(promo->text, ::testing::HasSubstr(HouseAdService::PromoFor("banner-unit").headline));

  banner->Hide();
  EXPECT_FALSE(view->ActiveSelf());
  banner.reset();  // dropping the view removes it
  // The view is looked up after a full frame, by which time its removal has to be complete.
  f.Step();
  EXPECT_EQ(f.world.FindObject("Banner (banner-unit)"), nullptr);
}

TEST(HouseAds, TheAdUnitPicksThePromotion) {
  std::set<std::string> headlines;
  // Sixteen units must give at least two different headlines. The exact spread is left open, so
  // the promotions can change without breaking this.
  for (int i = 0; i < 16; ++i) headlines.insert(HouseAdService::PromoFor("unit-" + std::to_string(i)).headline);
  EXPECT_GT(headlines.size(), 1u);
  // Headlines are C strings, so their text is compared, not their addresses.
  EXPECT_STREQ(HouseAdService::PromoFor("same").headline, HouseAdService::PromoFor("same").headline);

  HouseFixture f;
  auto ad = f.Load<AdInterstitial>("unit-3");
  ASSERT_TRUE(ad);
  ad->Show();
  GameObject* panel = f.world.FindObject("Interstitial (unit-3)");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ChildNamed("Promo")->ChildNamed("Headline")->Find<Text>()->text,
            HouseAdService::PromoFor("unit-3").headline);
}

// The promotion's headline and line each have their own band of the card, tall enough for
// their letters: they are never drawn on top of each other.
TEST(HouseAds, TheHeadlineAndTheLineOfAPromotionDoNotOverlap) {
  HouseFixture f;
  // The assertion inside leaves just this lambda, not the test, which goes on to the next ad.
  auto check = [](const GameObject* panel) {
    ASSERT_NE(panel, nullptr);
    const GameObject* card = panel->ChildNamed("Promo");
    const Text* head = card->ChildNamed("Headline")->Find<Text>();
    const Text* line = card->ChildNamed("Line")->Find<Text>();
    // The canvas scales with the screen, so the bands are checked on shapes from tall and narrow,
    // about 0.46 wide to high, to a wide 0.75.
    for (const Vec2 screen : {Vec2{1080.0f, 1920.0f}, Vec2{1170.0f, 2532.0f}, Vec2{1536.0f, 2048.0f}}) {
      const Rect c = ComputeCanvasRect(*card, screen), h = ComputeCanvasRect(head->gameObject(), screen),
                 l = ComputeCanvasRect(line->gameObject(), screen);
      // Y grows upwards and the line sits below the headline, so its top edge may touch the
      // headline's bottom edge but not pass it.
      EXPECT_LE(l.max.y, h.min.y) << "the line runs into the headline";
      EXPECT_GE(h.Height(), head->fontSize * 1.2f);
      EXPECT_GE(l.Height(), line->fontSize * 1.2f);
      EXPECT_TRUE(c.min.x <= h.min.x && h.max.x <= c.max.x && c.min.y <= l.min.y && h.max.y <= c.max.y);
    }
  };
  auto interstitial = f.Load<AdInterstitial>("unit-5");
  ASSERT_TRUE(interstitial);
  interstitial->Show();
  check(f.world.FindObject("Interstitial (unit-5)"));
  // The first ad has to leave the screen before the next one is shown, and the step completes its
  // removal.
  interstitial->Destroy();
  f.Step();
  auto rewarded = f.Load<AdRewarded>("unit-5");
  ASSERT_TRUE(rewarded);
  rewarded->Show([](const AdReward&) {});
  check(f.world.FindObject("Rewarded (unit-5)"));
}

TEST(HouseAds, InterstitialCoversTheGameAndClosesOnlyAfterItsCountdown) {
  HouseFixture f({.loadSeconds = 0.2, .interstitialCloseAfter = 3.0});
  // A game button filling the screen underneath.
  GameObject& gameUi = f.world.CreateObject("Game canvas");
  gameUi.AddComponent<Canvas>();
  GameObject& play = f.world.CreateObject("Play", &gameUi);
  play.AddComponent<Image>();
  Button& playButton = play.AddComponent<Button>();
  // The button is clickable before the ad, so the Covered result further down can be put down to
  // the ad.
  ASSERT_EQ(WhyNotClickable(playButton), ClickBlocker::None);

  auto ad = f.Load<AdInterstitial>("inter");
  ASSERT_TRUE(ad);
  AdTrace trace;
  trace.Watch(*ad);
  ASSERT_TRUE(ad->CanShow());
  ad->Show();
  EXPECT_FALSE(ad->CanShow());
  f.Step();
  EXPECT_THAT(trace.seen, ElementsAre("opened", "impression"));
  EXPECT_EQ(WhyNotClickable(playButton), ClickBlocker::Covered);
  // One frame has passed, so 2.9 s remain and are shown as the whole number 3.
  EXPECT_EQ(f.world.FindObject("Countdown")->Find<Text>()->text, "Close in 3");

  // This handle can be tested after later frames to see whether the button still exists; a plain
  // pointer could not tell.
  Ref<Button> close(f.CloseButton());
  ASSERT_TRUE(close);
  // Together with the earlier step this makes 2.6 s, still short of 3.0.
  f.StepSeconds(2.5);
  EXPECT_FALSE(CanClick(*close));
  close->Click();  // a tap that slips through anyway
  f.Step();
  EXPECT_NE(f.house.OnScreen(), nullptr) << "closing before the countdown does nothing";
  ASSERT_TRUE(close);

  // The ad has now run for about 3.3 s: 0.1 + 2.5 + 0.1 + 0.6.
  f.StepSeconds(0.6);
  EXPECT_TRUE(CanClick(*close));
  close->Click();
  EXPECT_THAT(trace.seen, ElementsAre("opened", "impression")) << "closed arrives with the dispatch";
  f.Step();
  EXPECT_THAT(trace.seen, ElementsAre("opened", "impression", "closed"));
  EXPECT_EQ(f.house.OnScreen(), nullptr);
  // Closing removes the cover as well, so the game's button works again.
  EXPECT_EQ(WhyNotClickable(playButton), ClickBlocker::None);

  ad->Show();
  f.Step();
  EXPECT_EQ(trace.seen.back(), "failed") << "an interstitial shows once";
}

TEST(HouseAds, RewardedPaysOnlyWhenPlayedToTheEnd) {
  struct Case {
    double closeAfter;
    int rewards;
  };
  // The values lie on both sides of the 5.0 s length. 4.9 is one frame short and earns nothing,
  // 5.2 is just past it, and 9.0 shows that staying longer does not pay twice.
  for (const Case c : {Case{2.0, 0}, Case{4.9, 0}, Case{5.2, 1}, Case{9.0, 1}}) {
    SCOPED_TRACE(c.closeAfter);
    HouseFixture f({.loadSeconds = 0.2, .rewardedLength = 5.0});
    auto ad = f.Load<AdRewarded>("rew");
    ASSERT_TRUE(ad);
    int rewards = 0;
    AdTrace trace;
    trace.Watch(*ad);
    ad->Show([&](const AdReward&) { ++rewards; });
    // The panel is built inside Show, so its close button can be found without a frame in between.
    Button* close = f.CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(CanClick(*close)) << "the player may give up at any time";
    f.StepSeconds(c.closeAfter);
    // The panel has to be there still at 9.0 s: a finished ad stays open until it is closed.
    close->Click();
    // Ten more seconds would bring out a reward from a timer that kept running after an early
    // close.
    f.StepSeconds(10.0);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(trace.seen.back(), "closed");
    EXPECT_EQ(f.house.OnScreen(), nullptr);
  }
}

// Holds ads the way the game's controllers do, and lets them go when its object does.
struct AdHolder : Component {
  std::unique_ptr<AdBanner> banner;
  std::unique_ptr<AdInterstitial> interstitial;
  // Runs while the world is being torn down. The banner is destroyed explicitly and then dropped,
  // while the interstitial is just dropped; the service has to accept both ways.
  void OnDestroyed() override {
    if (banner) banner->Destroy();
    banner.reset();
    interstitial.reset();
  }
};

TEST(HouseAds, AdsHeldWhenTheWorldGoesAwayAreLetGoSafely) {
  // Held by pointer so that the whole fixture can be destroyed inside the test body.
  auto f = std::make_unique<HouseFixture>();
  AdHolder& holder = f->world.CreateObject("Holder").AddComponent<AdHolder>();
  holder.banner = f->house.CreateBanner("b", AdSize::Banner(), AdPosition::Bottom);
  holder.banner->Load(AdRequest{});
  holder.banner->Show();
  // The wait for this load also finishes the banner's, so both ads are live when the world goes.
  holder.interstitial = f->Load<AdInterstitial>("i");
  ASSERT_TRUE(holder.interstitial);
  holder.interstitial->Show();
  f->Step();
  ASSERT_NE(f->house.OnScreen(), nullptr);
  // Nothing is checked after this; the test passes if tearing down live ads does not crash.
  f.reset();  // the world goes first, then the service
}

TEST(HouseAds, WithoutAnInterfaceNothingStartsOrFills) {
  HouseAdService house;
  // Starts as true, so the false expected below must come from the callback.
  bool ready = true, completed = false;
  house.Initialize([&](const AdInitStatus* s) {
    completed = s != nullptr;
    ready = s && s->adapters.at("house").ready;
  });
  house.DispatchEvents(0.0);
  // The start still completes and carries a status; it is the adapter that is not ready.
  EXPECT_TRUE(completed);
  EXPECT_FALSE(ready);
  const AdError* error = nullptr;
  AdError copy;
  house.LoadInterstitial("i", AdRequest{}, [&](std::unique_ptr<AdInterstitial> ad, const AdError* e) {
    EXPECT_EQ(ad, nullptr);
    error = e;
    // The error may not outlive the callback, so its message is read from a copy and the pointer
    // is later just compared with null.
    if (e) copy = *e;
  });
  house.DispatchEvents(1.0);
  EXPECT_NE(error, nullptr);
  EXPECT_FALSE(copy.message.empty());
}

// ---- scripted analytics

TEST(ScriptedAnalytics, ChecksCompleteOnAWorkerAndLateOnesWaitTheirTurn) {
  ScriptedAnalyticsService analytics({.status = DependencyStatus::Available, .late = true});
  // The callbacks run on another thread, so the counter and the flag are atomic.
  std::atomic<int> done{0};
  std::atomic<bool> onMain{false};
  const auto main = std::this_thread::get_id();
  auto record = [&](DependencyStatus) {
    onMain = onMain || std::this_thread::get_id() == main;
    ++done;
  };
  analytics.CheckDependencies(record);
  analytics.CheckDependencies(record);
  EXPECT_EQ(analytics.WaitingChecks(), 2u);
  // Gives a check that wrongly ran by itself time to show up before the count is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(done.load(), 0);
  // The count is read right after each call without waiting, so CompleteNextCheck must return only
  // when the callback has finished. With nothing left to complete it returns false.
  EXPECT_TRUE(analytics.CompleteNextCheck());
  EXPECT_EQ(done.load(), 1);
  EXPECT_TRUE(analytics.CompleteNextCheck());
  EXPECT_FALSE(analytics.CompleteNextCheck());
  EXPECT_EQ(done.load(), 2);
  EXPECT_FALSE(onMain.load());
}

TEST(ScriptedAnalytics, AHeldCheckCompletesAsFailedWhenTheServiceGoes) {
  // Lives outside the inner scope because the service answers while it is being destroyed.
  std::promise<DependencyStatus> result;
  {
    ScriptedAnalyticsService analytics({.late = true});
    analytics.CheckDependencies([&](DependencyStatus s) { result.set_value(s); });
  }
  // If the held check were dropped without an answer, get() would block here and the test would
  // hang instead of failing.
  EXPECT_EQ(result.get_future().get(), DependencyStatus::Failed);
}

// ---- local analytics

struct TempFolder {
  // The process id and a counter keep folders apart between parallel runs and within one run. The
  // folder is removed but not created, which the crash report test relies on.
  TempFolder() {
    static int n = 0;
    path = std::filesystem::temp_directory_path() /
           ("zv-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(path);
  }
  ~TempFolder() {
    // The overload with an error code does not throw when the removal fails, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// Parsing throws on a broken line, so a mixed-up write fails the test. Keys keep their order from
// the file, which lets a line be compared as text. A file that cannot be opened gives no lines.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& p) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

// Blocks until the callback has run, so the promise on the stack stays valid for the worker. The
// thread id is taken inside the callback, since that is the thread in question.
DependencyStatus CheckAndWait(LocalAnalyticsService& a, std::thread::id* thread = nullptr) {
  std::promise<std::pair<DependencyStatus, std::thread::id>> p;
  a.CheckDependencies([&](DependencyStatus s) { p.set_value({s, std::this_thread::get_id()}); });
  auto [status, id] = p.get_future().get();
  if (thread) *thread = id;
  return status;
}

TEST(LocalAnalytics, DependencyCheckRunsOnAWorkerAndNeedsAWritableFolder) {
  TempFolder tmp;
  FakeClock clock(0);
  LocalAnalyticsService ok(tmp.path / "data", clock);
  std::thread::id worker;
  EXPECT_EQ(CheckAndWait(ok, &worker), DependencyStatus::Available);
  EXPECT_NE(worker, std::this_thread::get_id());
  // The check itself creates the folder, along with its parent.
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path / "data"));

  // Can be written because the first check made the parent folder. A plain file cannot hold a
  // folder, so the path below it cannot be created.
  std::ofstream(tmp.path / "a-file") << "x";
  LocalAnalyticsService blocked(tmp.path / "a-file" / "data", clock);
  EXPECT_EQ(CheckAndWait(blocked), DependencyStatus::Missing);
}

TEST(LocalAnalytics, EventsAreAppendedAsJsonLinesFromAnyThread) {
  TempFolder tmp;
  // With an offset of 0 local time equals UTC, so the fields appear unchanged in the log, and 89
  // milliseconds are padded to 089.
  FakeClock clock(LocalDateTime{2025, 3, 4, 5, 6, 7, 89}, 0);
  LocalAnalyticsService a(tmp.path, clock);
  // The check makes sure that the folder exists before the first event is logged.
  ASSERT_EQ(CheckAndWait(a), DependencyStatus::Available);
  EXPECT_EQ(a.AppOpenEventName(), "app_open");
  a.LogEvent("Zorvane_Open");
  // Quotes and a backslash have to be escaped on writing, or the line would not parse back to the
  // same name.
  a.LogEvent(R"(odd "name" \ with quotes)");
  const auto lines = ReadLines(a.EventsPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].dump(), R"({"time":"2025-03-04T05:06:07.089Z","name":"Zorvane_Open"})");
  EXPECT_EQ(lines[1]["name"], R"(odd "name" \ with quotes)");

  constexpr int kPerThread = 200;
  auto burst = [&](const char* name) {
    for (int i = 0; i < kPerThread; ++i) a.LogEvent(name);
  };
  // Two threads write 200 lines each to one file without a lock here, so the service must keep
  // lines whole. Joining both before reading gives 2 + 400 = 402 lines.
  std::thread t1(burst, "a"), t2(burst, "b");
  t1.join();
  t2.join();
  EXPECT_EQ(ReadLines(a.EventsPath()).size(), 2u + 2 * kPerThread) << "every line whole and parsable";
}

TEST(LocalAnalytics, UncaughtExceptionsWriteACrashReportOnlyWhenReportedAsFatal) {
  TempFolder tmp;
  // The clock stands still, so both reports below carry the same millisecond and their names must
  // differ in some other way.
  FakeClock clock(1'700'000'000'000);
  LocalAnalyticsService a(tmp.path, clock);
  const auto boom = std::make_exception_ptr(std::runtime_error("boom"));
  EXPECT_TRUE(a.ReportUncaught(boom).empty());
  // While reporting is off, the call must not even create the folder.
  EXPECT_FALSE(std::filesystem::exists(tmp.path));

  a.SetFatalUncaughtExceptions(true);
  const auto first = a.ReportUncaught(boom);
  // A thrown int has no message to read, so the report falls back to a fixed text.
  const auto second = a.ReportUncaught(std::make_exception_ptr(42));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.parent_path(), tmp.path);
  EXPECT_NE(first, second) << "a second crash in the same millisecond keeps the first report";
  std::ifstream in(first);
  const auto report = nlohmann::json::parse(in);
  EXPECT_EQ(report["fatal"], true);
  EXPECT_EQ(report["what"], "boom");
  std::ifstream in2(second);
  EXPECT_EQ(nlohmann::json::parse(in2)["what"], "an exception of unknown type");
}

// Kept out of line so that the exception really leaves a function call before it meets the
// noexcept lambda.
[[noreturn]] __attribute__((noinline)) void ThrowUncaught() { throw std::runtime_error("nobody catches this"); }

TEST(LocalAnalyticsDeathTest, TheTerminateHandlerReportsBeforeAborting) {
  // The report lands in the folder made before the fork, so the default (fork only) style it is.
  TempFolder tmp;
  FakeClock clock(1'700'000'000'000);
  // The block runs in a forked child process, and the exception reaching the noexcept lambda ends
  // in std::terminate. The child's memory is gone afterwards, so the file on disk is the evidence
  // the parent can read.
  EXPECT_DEATH(
      {
        LocalAnalyticsService a(tmp.path, clock);
        a.SetFatalUncaughtExceptions(true);
        LocalAnalyticsService::InstallTerminateHandler(a);
        []() noexcept { ThrowUncaught(); }();
      },
      "");
  std::vector<std::filesystem::path> reports;
  // Iterating over a missing folder would throw. With this test the list stays empty and the size
  // check below fails instead.
  if (std::filesystem::exists(tmp.path))
    for (const auto& e : std::filesystem::directory_iterator(tmp.path)) reports.push_back(e.path());
  ASSERT_EQ(reports.size(), 1u);
  std::ifstream in(reports[0]);
  EXPECT_EQ(nlohmann::json::parse(in)["what"], "nobody catches this");
}

}  // namespace
}  // namespace zv
