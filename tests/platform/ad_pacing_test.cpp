// The frequency caps in front of the ad providers: the rules as a table, then the layer that
// applies them to a provider's interstitials and lets rewarded ads through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/AdPacing.h"
#include "platform/services/PacedAdService.h"
#include "platform/services/ScriptedAdService.h"

namespace zv {
namespace {

using Verdict = AdPacing::Verdict;

// One thing that happens before the question: a moment of play, or a full-screen ad on screen.
struct Step {
  // Interstitial and Rewarded ignore the level, since only the time is passed on for them; the
  // cases write 0 there.
  enum Kind { Start, Won, Lost, Resumed, Interstitial, Rewarded } kind;
  int level;
  double at;
};

// One step for each level from first to last, both included, all at the same second: EndsFrom(6,
// 8, 10) gives wins of levels 6, 7 and 8 at 10 s. A last below first gives an empty list.
std::vector<Step> EndsFrom(int first, int last, double at, Step::Kind kind = Step::Won) {
  std::vector<Step> s;
  for (int l = first; l <= last; ++l) s.push_back({kind, l, at});
  return s;
}
// Takes the left list by value, so a chain of + grows a copy and leaves its operands alone. The
// steps are replayed as joined, so the parts must be added in time order.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case replays its steps into the pacing and then puts one question. The pairs around a limit
// fix which side it falls on: with an ad at 3 s, asking at 122 s is 119 s later and refused, while
// 123 s is exactly 120 s later and shown. Likewise a loss at 300 s still waits at 309 s and shows
// at 310 s.
TEST(AdPacing, TheRulesDecideEveryInterstitial) {
  const AdPacingRules defaults;  // from level 6, every 3 level ends, 120 s apart, 10 s after a loss
  const AdPacingRules often{.firstLevel = 1, .levelEndsBetween = 1, .secondsBetween = 0, .retryWindowSeconds = 0};
  struct Case {
    const char* name;
    AdPacingRules rules;
    std::vector<Step> steps;
    double askAt;
    bool recheck;  // asked again after waiting, rather than asked anew
    Verdict expected;
  };
  // Ends on levels too early for an ad still count towards the three: winning levels 1 to 6 is
  // enough to show at level 6. A rewarded video restarts the 120 s but not the count, so the case
  // with the video at 100 s shows at 300 s, and the one with it at 240 s does not.
  const std::vector<Case> cases = {
      {"nothing ended yet", defaults, {}, 0, false, Verdict::Refuse},
      {"the first five levels", defaults, EndsFrom(1, 5, 10), 13, false, Verdict::Refuse},
      {"level 6 after five early ends", defaults, EndsFrom(1, 6, 10), 13, false, Verdict::Show},
      {"a veteran's sixth level, three ends in", defaults, EndsFrom(6, 8, 10), 13, false, Verdict::Show},
      {"two ends since the last", defaults,
       EndsFrom(1, 6, 0) + std::vector<Step>{{Step::Interstitial, 0, 3}} + EndsFrom(7, 8, 300), 303, false,
       Verdict::Refuse},
      {"three ends since the last", defaults,
       EndsFrom(1, 6, 0) + std::vector<Step>{{Step::Interstitial, 0, 3}} + EndsFrom(7, 9, 300), 303, false,
       Verdict::Show},
      {"three ends, but 119 s since the last", defaults,
       EndsFrom(1, 6, 0) + std::vector<Step>{{Step::Interstitial, 0, 3}} + EndsFrom(7, 9, 100), 122, false,
       Verdict::Refuse},
      {"three ends and 120 s since the last", defaults,
       EndsFrom(1, 6, 0) + std::vector<Step>{{Step::Interstitial, 0, 3}} + EndsFrom(7, 9, 100), 123, false,
       Verdict::Show},
      {"a rewarded video 60 s ago counts as an ad", defaults,
       EndsFrom(1, 8, 0) + std::vector<Step>{{Step::Rewarded, 0, 240}, {Step::Won, 9, 297}}, 300, false,
       Verdict::Refuse},
      {"a rewarded video does not reset the level count", defaults,
       EndsFrom(1, 8, 0) + std::vector<Step>{{Step::Rewarded, 0, 100}, {Step::Won, 9, 297}}, 300, false, Verdict::Show},
      {"right after a loss: waits for a retry", defaults, EndsFrom(1, 8, 0) + EndsFrom(9, 9, 300, Step::Lost), 300,
       false, Verdict::Wait},
      {"a retry within the window drops it", defaults,
       EndsFrom(1, 8, 0) + EndsFrom(9, 9, 300, Step::Lost) + std::vector<Step>{{Step::Start, 9, 305}}, 305, true,
       Verdict::Refuse},
      {"a revive within the window drops it", defaults,
       EndsFrom(1, 8, 0) + EndsFrom(9, 9, 300, Step::Lost) + std::vector<Step>{{Step::Resumed, 9, 302}}, 302, true,
       Verdict::Refuse},
      {"9 s on, no retry: still waits", defaults, EndsFrom(1, 8, 0) + EndsFrom(9, 9, 300, Step::Lost), 309, true,
       Verdict::Wait},
      {"10 s on, no retry: shown", defaults, EndsFrom(1, 8, 0) + EndsFrom(9, 9, 300, Step::Lost), 310, true,
       Verdict::Show},
      {"a loss on an early level is refused at once", defaults, EndsFrom(1, 2, 300, Step::Lost), 300, false,
       Verdict::Refuse},
      {"other rules: every level end", often, EndsFrom(1, 1, 0), 0, false, Verdict::Show},
      {"other rules: no window, a loss shows at once", often, EndsFrom(1, 1, 5, Step::Lost), 5, false, Verdict::Show},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because counts and times build up inside it and would leak into
    // the next case.
    AdPacing pacing(c.rules);
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Start:
          pacing.Note(PlayMoment::LevelStarted, s.level, s.at);
          break;
        case Step::Won:
          pacing.Note(PlayMoment::LevelWon, s.level, s.at);
          break;
        case Step::Lost:
          pacing.Note(PlayMoment::LevelLost, s.level, s.at);
          break;
        case Step::Resumed:
          pacing.Note(PlayMoment::PlayResumed, s.level, s.at);
          break;
        case Step::Interstitial:
          // True marks an interstitial, which restarts both the level count and the time between
          // ads; the false below marks a rewarded ad, which restarts only the time.
          pacing.Shown(true, s.at);
          break;
        case Step::Rewarded:
          pacing.Shown(false, s.at);
          break;
      }
    }
    // Recheck is put here without an Ask before it, so it has to reach its verdict from the noted
    // moments alone.
    const AdPacing::Decision d = c.recheck ? pacing.Recheck(c.askAt) : pacing.Ask(c.askAt);
    EXPECT_EQ(d.verdict, c.expected) << d.why;
    // A reason is due with every verdict, Show included.
    EXPECT_FALSE(d.why.empty());
  }
}

// ---- the layer in front of a provider

struct PacedFixture {
  // Must stay above paced, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  ScriptedAdService provider;
  PacedAdService paced{provider, AdPacingRules{}};
  std::vector<std::string> seen;
  double now = 0;

  PacedFixture() {
    paced.Initialize([](const AdInitStatus*) {});
    Run(0);
  }
  // The only place where the clock moves. Tests call it after Show as well, because the outcome is
  // delivered by the dispatch and not by the call itself.
  void Run(double seconds) {
    now += seconds;
    paced.DispatchEvents(now);
  }
  // The callback writes to a local through a reference, so it has to arrive by the end of the
  // short Run; the result is null when the load failed. The handlers hold this fixture, so the
  // tests declare it before the ad, which then goes first.
  std::unique_ptr<AdInterstitial> Interstitial() {
    std::unique_ptr<AdInterstitial> ad;
    paced.LoadInterstitial("i", {}, [&](std::unique_ptr<AdInterstitial> a, const AdError*) { ad = std::move(a); });
    Run(0.1);
    if (ad) {
      ad->FullScreenOpened.Subscribe(this, &kOpened, [this] { seen.push_back("opened"); });
      ad->FullScreenFailed.Subscribe(this, &kFailed,
                                     [this](const AdError& e) { seen.push_back("failed: " + e.message); });
    }
    return ad;
  }
  // Six won levels (the first five are too early for an interstitial).
  void WinSixLevels() {
    for (int l = 1; l <= 6; ++l) paced.NotePlay(PlayMoment::LevelWon, l);
  }
  // Counts calls that got as far as the provider, which is how a test tells a refused request from
  // a shown one.
  std::size_t Shows() const { return provider.CountCalls("Interstitial.Show"); }

  // Only the addresses matter: they are the subscription keys, and two separate objects give two
  // different keys though both hold 0.
  static constexpr char kOpened = 0, kFailed = 0;
};

TEST(PacedAds, ARefusedInterstitialNeverReachesTheProviderAndFailsWithTheReason) {
  PacedFixture f;
  auto ad = f.Interstitial();
  ASSERT_TRUE(ad);
  f.paced.NotePlay(PlayMoment::LevelWon, 2);
  ad->Show();
  EXPECT_TRUE(f.seen.empty()) << "no callback from inside the call";
  f.Run(0.1);
  EXPECT_EQ(f.Shows(), 0u);
  EXPECT_THAT(f.seen, ::testing::ElementsAre("failed: frequency cap: level 2 comes before level 6"));
  EXPECT_TRUE(ad->CanShow()) << "the ad stays loaded for a later, allowed request";

  // Nothing was shown yet, so the time rule has nothing to measure from, and the same ad object
  // can be asked again.
  f.WinSixLevels();
  ad->Show();
  f.Run(0.1);
  EXPECT_EQ(f.Shows(), 1u);
  EXPECT_EQ(f.seen.back(), "opened");
  // Shown: the count starts over, so the next level end is refused.
  auto next = f.Interstitial();
  // One level end against the three needed, and well under 120 s since the ad.
  f.paced.NotePlay(PlayMoment::LevelWon, 7);
  next->Show();
  f.Run(0.1);
  EXPECT_EQ(f.Shows(), 1u);
}

TEST(PacedAds, AfterALossTheInterstitialWaitsAndARetryDropsIt) {
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retried at once" : "not retried");
    PacedFixture f;
    f.WinSixLevels();
    auto ad = f.Interstitial();
    // The loss comes after six wins, so level and count already allow an ad and only the retry
    // window holds it back.
    f.paced.NotePlay(PlayMoment::LevelLost, 7);
    ad->Show();
    f.Run(5);
    EXPECT_EQ(f.Shows(), 0u) << "still within the window";
    if (retry) f.paced.NotePlay(PlayMoment::LevelStarted, 7);
    f.Run(5);
    // The two runs of 5 s end right at the 10 s limit; one more second keeps the check off that
    // edge.
    f.Run(1);
    EXPECT_EQ(f.Shows(), retry ? 0u : 1u);
    if (retry) {
      EXPECT_THAT(f.seen.back(), ::testing::HasSubstr("play went on"));
    }
  }
}

TEST(PacedAds, AWaitingInterstitialWhoseAdIsGoneIsForgotten) {
  PacedFixture f;
  f.WinSixLevels();
  auto ad = f.Interstitial();
  f.paced.NotePlay(PlayMoment::LevelLost, 7);
  ad->Show();
  // The request is still waiting at this point, so the layer must not touch the ad when the window
  // ends; the 11 s run goes past that end.
  ad.reset();  // a scene load took its controller
  f.Run(11);
  EXPECT_EQ(f.Shows(), 0u);
}

TEST(PacedAds, RewardedAdsPassWhenAskedAndHoldTheNextInterstitialBack) {
  PacedFixture f;
  std::unique_ptr<AdRewarded> rewarded;
  f.paced.LoadRewarded("r", {}, [&](std::unique_ptr<AdRewarded> a, const AdError*) { rewarded = std::move(a); });
  f.Run(0.1);
  ASSERT_TRUE(rewarded);
  int paid = 0;
  rewarded->Show([&](const AdReward&) { ++paid; });  // on level 1: rewarded ads are never capped
  f.Run(0.1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(f.provider.CountCalls("Rewarded.Show"), 1u);

  f.WinSixLevels();
  auto ad = f.Interstitial();
  ad->Show();
  f.Run(0.1);
  EXPECT_EQ(f.Shows(), 0u) << "the video was a full-screen ad moments ago";
  EXPECT_THAT(f.seen.back(), ::testing::HasSubstr("since the last full-screen ad"));
  // With the short runs before it, this puts the video more than 120 s back. The refused request
  // used up none of the six level ends, so the same ad now shows.
  f.Run(120);
  ad->Show();
  f.Run(0.1);
  EXPECT_EQ(f.Shows(), 1u);
}

}  // namespace
}  // namespace zv
