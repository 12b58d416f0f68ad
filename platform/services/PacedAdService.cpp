/*
 * Wraps each full-screen ad a provider loads, so that an interstitial asks the pacing rules before
 * it goes on screen. A load passes to the provider, and its completion swaps the ad for a wrapper
 * that owns it and re-raises its events. Show on a wrapped interstitial goes through Ask and
 * Decide, which show it, park it in waiting_ or refuse it; a rewarded ad shows directly.
 * DispatchEvents has to be called regularly, since it moves the clock, delivers refusals and
 * settles a waiting interstitial.
 */
#include "platform/services/PacedAdService.h"

#include <algorithm>
#include <utility>

namespace zv {

namespace {

// Keys of the forwarding handlers on the provider's ad (one per event).
constexpr char kPaid = 0, kImpression = 0, kClicked = 0, kOpened = 0, kClosed = 0, kFailed = 0;

// Re-raises every event of the provider's ad on the paced one; `opened` runs first on opening.
template <class Outer, class Inner>
void Forward(Outer& outer, Inner& inner, std::function<void()> opened) {
  // The handlers keep a bare reference to outer. That holds because outer owns inner as a member,
  // and members are destroyed before the base part that carries the events.
  inner.Paid.Subscribe(&outer, &kPaid, [&outer](const AdValue& v) { outer.Paid.Raise(v); });
  inner.ImpressionRecorded.Subscribe(&outer, &kImpression, [&outer] { outer.ImpressionRecorded.Raise(); });
  inner.Clicked.Subscribe(&outer, &kClicked, [&outer] { outer.Clicked.Raise(); });
  inner.FullScreenOpened.Subscribe(&outer, &kOpened, [&outer, opened = std::move(opened)] {
    // The pacing hears of the ad before outside handlers do, so a handler that asks for another ad
    // is judged with this one counted.
    opened();
    outer.FullScreenOpened.Raise();
  });
  inner.FullScreenClosed.Subscribe(&outer, &kClosed, [&outer] { outer.FullScreenClosed.Raise(); });
  inner.FullScreenFailed.Subscribe(&outer, &kFailed, [&outer](const AdError& e) { outer.FullScreenFailed.Raise(e); });
}

}  // namespace

class PacedInterstitial final : public AdInterstitial {
 public:
  PacedInterstitial(PacedAdService& svc, std::unique_ptr<AdInterstitial> inner) : svc_(svc), inner_(std::move(inner)) {
    Forward(*this, *inner_, [this] {
      if (PacedAdService* s = svc_.get()) {
        s->pacing_.Shown(true, s->now_);
        s->Report("interstitial on screen");
      }
    });
  }
  ~PacedInterstitial() override { inner_->Destroy(); }

  bool CanShow() const override { return inner_->CanShow(); }
  void Show() override {
    if (PacedAdService* s = svc_.get()) s->Ask(*this);
  }
  void Destroy() override { inner_->Destroy(); }
  void ShowNow() { inner_->Show(); }

 private:
  Ref<PacedAdService> svc_;
  std::unique_ptr<AdInterstitial> inner_;
};

class PacedRewarded final : public AdRewarded {
 public:
  PacedRewarded(PacedAdService& svc, std::unique_ptr<AdRewarded> inner) : svc_(svc), inner_(std::move(inner)) {
    Forward(*this, *inner_, [this] {
      if (PacedAdService* s = svc_.get()) s->pacing_.Shown(false, s->now_);
    });
  }
  ~PacedRewarded() override { inner_->Destroy(); }

  bool CanShow() const override { return inner_->CanShow(); }
  // The player asked for it: never capped.
  void Show(std::function<void(const AdReward&)> onReward) override { inner_->Show(std::move(onReward)); }
  void Destroy() override { inner_->Destroy(); }

 private:
  Ref<PacedAdService> svc_;
  std::unique_ptr<AdRewarded> inner_;
};

PacedAdService::PacedAdService(AdService& provider, AdPacingRules rules) : provider_(provider), pacing_(rules) {}

PacedAdService::~PacedAdService() { life_->alive = false; }

void PacedAdService::LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) {
  provider_.LoadInterstitial(adUnitId, request,
                             [self = Ref<PacedAdService>(this), done = std::move(done)](
                                 std::unique_ptr<AdInterstitial> ad, const AdError* error) {
                               // Without an ad, or once this service is gone, the result goes on
                               // to done unwrapped, with the provider's error as it came.
                               if (ad && self) ad = std::make_unique<PacedInterstitial>(*self, std::move(ad));
                               done(std::move(ad), error);
                             });
}

void PacedAdService::LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done) {
  provider_.LoadRewarded(
      adUnitId, request,
      [self = Ref<PacedAdService>(this), done = std::move(done)](std::unique_ptr<AdRewarded> ad, const AdError* error) {
        if (ad && self) ad = std::make_unique<PacedRewarded>(*self, std::move(ad));
        done(std::move(ad), error);
      });
}

void PacedAdService::Ask(PacedInterstitial& ad) {
  waiting_.Reset();  // a newer request replaces one that waits
  Decide(ad, pacing_.Ask(now_));
}

void PacedAdService::Decide(PacedInterstitial& ad, const AdPacing::Decision& d) {
  switch (d.verdict) {
    case AdPacing::Verdict::Show:
      Report("interstitial allowed: " + d.why);
      ad.ShowNow();
      return;
    case AdPacing::Verdict::Wait:
      if (waiting_.get() != &ad) Report("interstitial waits: " + d.why);
      waiting_ = Ref<PacedInterstitial>(&ad);
      return;
    case AdPacing::Verdict::Refuse:
      Report("interstitial refused: " + d.why);
      // Posted rather than raised here, so the caller of Show gets the failure from a dispatch and
      // not inside its own call. The Ref covers an ad deleted before then.
      queue_.Post(0.0, [self = Ref<PacedInterstitial>(&ad), error = AdError{5, "frequency cap: " + d.why}] {
        if (self) self->FullScreenFailed.Raise(error);
      });
      return;
  }
}

void PacedAdService::DispatchEvents(double now) {
  // Time never runs back here: with now_ at 12, a call with 10 leaves it at 12.
  now_ = std::max(now_, now);
  provider_.DispatchEvents(now);
  queue_.Dispatch(now_);
  // Read after both dispatches, since their callbacks may have asked for another interstitial or
  // deleted this one.
  if (PacedInterstitial* ad = waiting_.get(); ad && pacing_.RecheckDue(now_)) {
    const AdPacing::Decision d = pacing_.Recheck(now_);
    if (d.verdict == AdPacing::Verdict::Wait) return;
    // The wait is over whatever the verdict; an ad that can no longer be shown is dropped here.
    waiting_.Reset();
    if (ad->CanShow()) Decide(*ad, d);
  }
}

}  // namespace zv
