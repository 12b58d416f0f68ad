/*
 * Plays an advertising service from a script, on a queue of delayed callbacks. A request records
 * itself as text, reads the script at that moment and posts its outcome, which arrives when
 * DispatchEvents reaches its time. Initialize has to complete with a ready adapter before loads
 * can fill, because they check started_. Ads reach the service through a Ref, so they may outlive
 * it, and their queued callbacks hold a Ref back to the ad, which may be deleted first.
 */
#include "platform/services/ScriptedAdService.h"

#include <utility>

namespace zv {

namespace {
const char* OnOff(bool on) { return on ? "true" : "false"; }
AdError NoFill() { return AdError{3, "no fill"}; }
AdError NotStarted() { return AdError{1, "the service has not started"}; }
}  // namespace

// A line shorter than the prefix simply fails to match, as substr stops at its end; an empty
// prefix counts every call.
std::size_t ScriptedAdService::CountCalls(std::string_view prefix) const {
  std::size_t n = 0;
  for (const std::string& c : calls_)
    if (std::string_view(c).substr(0, prefix.size()) == prefix) ++n;
  return n;
}

void ScriptedAdService::SetPauseAppDuringFullScreenAds(bool on) {
  Record(std::string("SetPauseAppDuringFullScreenAds(") + OnOff(on) + ")");
}

void ScriptedAdService::SetEventsOnMainThread(bool on) {
  Record(std::string("SetEventsOnMainThread(") + OnOff(on) + ")");
}

void ScriptedAdService::Initialize(std::function<void(const AdInitStatus*)> done) {
  Record("Initialize");
  // Read now, so a script changed before the completion is due does not alter a start already
  // under way.
  const Start outcome = script.start;
  if (outcome == Start::Never) return;
  Later(script.startDelaySeconds, [this, outcome, done = std::move(done)] {
    if (outcome == Start::NoStatus) {
      done(nullptr);
      return;
    }
    AdInitStatus status;
    const bool ready = outcome == Start::Ready;
    status.adapters["scripted"] = AdapterStatus{ready, ready ? "ready" : "adapter failed to start"};
    // Set before done runs, so a load made from inside the completion can fill. Once true it stays
    // true, even if a later start fails.
    started_ = started_ || ready;
    done(&status);
  });
}

// ---- banner

class ScriptedBanner final : public AdBanner {
 public:
  ScriptedBanner(ScriptedAdService& svc, std::string unit) : svc_(svc), unit_(std::move(unit)) {}
  ~ScriptedBanner() override {
    // An explicit Destroy followed by deletion leaves a single Destroy line in the record.
    if (!destroyed_) Destroy();
  }

  void Load(const AdRequest&) override {
    if (!Alive("Banner.Load")) return;
    loaded_ = false;
    // Decided at the call: a load made before the start completes fails with NotStarted, even when
    // the start lands within the load delay.
    const bool fill = svc_->started_ && svc_->script.fillBanner;
    const AdError error = svc_->started_ ? NoFill() : NotStarted();
    svc_->Later(svc_->script.loadDelaySeconds, [self = Ref<ScriptedBanner>(this), fill, error] {
      if (!self || self->destroyed_) return;
      if (!fill) {
        self->LoadFailed.Raise(error);
        return;
      }
      self->loaded_ = true;
      self->Loaded.Raise();
      self->MaybeImpression();
    });
  }
  void Show() override {
    if (!Alive("Banner.Show")) return;
    shown_ = true;
    // A banner not loaded yet queues nothing here, because the load's own callback checks for the
    // impression.
    if (loaded_)
      svc_->Later(0.0, [self = Ref<ScriptedBanner>(this)] {
        if (self && !self->destroyed_) self->MaybeImpression();
      });
  }
  void Hide() override {
    if (Alive("Banner.Hide")) shown_ = false;
  }
  void Destroy() override {
    if (!Alive("Banner.Destroy")) return;
    destroyed_ = true;
  }

 private:
  // Records the call; false when the banner or the service is gone.
  bool Alive(const char* call) {
    if (!svc_) return false;
    // Recorded ahead of the destroyed_ check, so calls on a destroyed banner show in the record
    // though they do nothing.
    svc_->Record(std::string(call) + "(" + unit_ + ")");
    return !destroyed_;
  }
  // Needs both shown_ and loaded_, in either order, so Load and Show both lead here. impressed_ is
  // never cleared, which limits a banner to one impression however often it loads.
  void MaybeImpression() {
    if (!shown_ || !loaded_ || impressed_) return;
    impressed_ = true;
    ImpressionRecorded.Raise();
  }

  Ref<ScriptedAdService> svc_;
  std::string unit_;
  bool loaded_ = false, shown_ = false, impressed_ = false, destroyed_ = false;
};

std::unique_ptr<AdBanner> ScriptedAdService::CreateBanner(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) {
  Record("CreateBanner(" + adUnitId + ", " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
         (position == AdPosition::Bottom ? "Bottom" : "Top") + ")");
  return std::make_unique<ScriptedBanner>(*this, adUnitId);
}

// ---- full-screen ads

template <class Base>
class ScriptedFullScreen : public Base {
 public:
  ScriptedFullScreen(ScriptedAdService& svc, std::string kind, std::string unit)
      : svc_(svc), kind_(std::move(kind)), unit_(std::move(unit)) {}

  bool CanShow() const override {
    // The answer does not depend on the service: once that is gone, just the recording stops.
    if (ScriptedAdService* s = svc_.get()) s->Record(kind_ + ".CanShow(" + unit_ + ")");
    return !shown_ && !destroyed_;
  }
  void Destroy() override {
    if (ScriptedAdService* s = svc_.get()) s->Record(kind_ + ".Destroy(" + unit_ + ")");
    destroyed_ = true;
  }

 protected:
  // Shows the ad once: opened, impression, the reward if it pays, closed. A second show fails.
  void Play(std::function<void(const AdReward&)> onReward) {
    ScriptedAdService* s = svc_.get();
    if (!s) return;
    s->Record(kind_ + ".Show(" + unit_ + ")");
    Ref<ScriptedFullScreen> self(this);
    if (shown_ || destroyed_) {
      s->Later(0.0, [self] {
        if (self) self->FullScreenFailed.Raise(AdError{4, "the ad cannot be shown again"});
      });
      return;
    }
    shown_ = true;
    // Worked out before onReward is moved into the callback below, and fixed here even if the
    // script changes before the dispatch. An interstitial passes nullptr, so it never pays.
    const bool pays = onReward && s->script.watchToEnd;
    s->Later(0.0, [self, pays, onReward = std::move(onReward)] {
      if (!self) return;
      self->FullScreenOpened.Raise();
      // A handler may delete the ad during any of these events, so self is tested again before
      // each further step.
      if (!self) return;
      self->ImpressionRecorded.Raise();
      if (pays && self) onReward(AdReward{"reward", 1.0});
      if (self) self->FullScreenClosed.Raise();
    });
  }
  void DestroyIfHeld() {
    if (!destroyed_) Destroy();
  }

  Ref<ScriptedAdService> svc_;
  std::string kind_, unit_;
  bool shown_ = false, destroyed_ = false;
};

class ScriptedInterstitial final : public ScriptedFullScreen<AdInterstitial> {
 public:
  using ScriptedFullScreen::ScriptedFullScreen;
  ~ScriptedInterstitial() override { DestroyIfHeld(); }
  void Show() override { Play(nullptr); }
};

class ScriptedRewarded final : public ScriptedFullScreen<AdRewarded> {
 public:
  using ScriptedFullScreen::ScriptedFullScreen;
  ~ScriptedRewarded() override { DestroyIfHeld(); }
  void Show(std::function<void(const AdReward&)> onReward) override {
    if (!onReward) onReward = [](const AdReward&) {};
    Play(std::move(onReward));
  }
};

void ScriptedAdService::LoadInterstitial(const std::string& adUnitId, const AdRequest&, InterstitialLoaded done) {
  Record("LoadInterstitial(" + adUnitId + ")");
  const bool fill = started_ && script.fillInterstitial;
  // Kept by value in the callback: done gets a pointer to that copy, good only during the call.
  const AdError error = started_ ? NoFill() : NotStarted();
  Later(script.loadDelaySeconds, [this, adUnitId, fill, error, done = std::move(done)] {
    if (!fill) {
      done(nullptr, &error);
      return;
    }
    done(std::make_unique<ScriptedInterstitial>(*this, "Interstitial", adUnitId), nullptr);
  });
}

void ScriptedAdService::LoadRewarded(const std::string& adUnitId, const AdRequest&, RewardedLoaded done) {
  Record("LoadRewarded(" + adUnitId + ")");
  // started_ and fillRewarded are sampled now, not when the delay is over.
  const bool fill = started_ && script.fillRewarded;
  const AdError error = started_ ? NoFill() : NotStarted();
  Later(script.loadDelaySeconds, [this, adUnitId, fill, error, done = std::move(done)] {
    if (!fill) {
      done(nullptr, &error);
      return;
    }
    done(std::make_unique<ScriptedRewarded>(*this, "Rewarded", adUnitId), nullptr);
  });
}

}  // namespace zv
