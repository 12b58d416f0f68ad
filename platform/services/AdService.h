#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/services/AdPacing.h"

namespace zv {

// What the game asks of an advertising service: start-up, a banner, and full-screen ads
// (interstitial and rewarded).
//
// Threads: providers never call back from inside the call that asked. Every completion, event and
// reward is queued and delivered by DispatchEvents, which the game calls once a frame on the main
// thread; that is how "events arrive on the main thread" holds for every provider.

// A load request. The game always sends an empty one: no keywords, no extras.
struct AdRequest {};

struct AdSize {
  int width = 320;  // density-independent pixels
  int height = 50;
  // The standard banner.
  static constexpr AdSize Banner() { return AdSize{320, 50}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Where a banner sits: centred horizontally along the top or the bottom edge of the screen.
enum class AdPosition { Top, Bottom };

struct AdError {
  int code = 0;
  std::string message;
};

// Money an ad earned, for the paid event.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

// Start-up status: one entry per mediation adapter.
struct AdapterStatus {
  bool ready = false;
  std::string description;
};
struct AdInitStatus {
  std::map<std::string, AdapterStatus> adapters;
};

// Base of every ad object a provider hands out. Queued callbacks hold a zv::Ref to it, so one that
// comes after the object is gone is dropped.
class AdHandle {
 public:
  AdHandle() = default;
  AdHandle(const AdHandle&) = delete;
  AdHandle& operator=(const AdHandle&) = delete;
  virtual ~AdHandle() { life_->alive = false; }
  const LifeToken& Life() const { return life_; }

 private:
  LifeToken life_ = std::make_shared<Lifetime>();
};

// A banner view: exists as soon as it is created; loads, shows, hides and is destroyed on request.
// Dropping the object destroys it too.
class AdBanner : public AdHandle {
 public:
  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;

  Event<> Loaded;
  Event<const AdError&> LoadFailed;
  Event<const AdValue&> Paid;
  Event<> ImpressionRecorded;
  Event<> Clicked;
  Event<> FullScreenOpened;
  Event<> FullScreenClosed;
};

// A loaded full-screen ad. CanShow turns false once it has been shown.
class AdFullScreen : public AdHandle {
 public:
  virtual bool CanShow() const = 0;
  virtual void Destroy() = 0;

  Event<const AdValue&> Paid;
  Event<> ImpressionRecorded;
  Event<> Clicked;
  Event<> FullScreenOpened;
  Event<> FullScreenClosed;
  Event<const AdError&> FullScreenFailed;
};

class AdInterstitial : public AdFullScreen {
 public:
  virtual void Show() = 0;
};

class AdRewarded : public AdFullScreen {
 public:
  // onReward runs only when the player has earned the reward (watched to the end).
  virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
};

class AdService {
 public:
  // An ad, or none; an error, or none. The ad is usable when it is there and the error is not.
  using InterstitialLoaded = std::function<void(std::unique_ptr<AdInterstitial> ad, const AdError* error)>;
  using RewardedLoaded = std::function<void(std::unique_ptr<AdRewarded> ad, const AdError* error)>;

  virtual ~AdService() = default;

  // Pause the application while a full-screen ad is up (acts on iOS only).
  virtual void SetPauseAppDuringFullScreenAds(bool on) = 0;
  // Raise every callback on the main thread, from DispatchEvents.
  virtual void SetEventsOnMainThread(bool on) = 0;
  // One completion per request; `status` is null when the start came back without one.
  virtual void Initialize(std::function<void(const AdInitStatus* status)> done) = 0;

  virtual std::unique_ptr<AdBanner> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done) = 0;

  // Delivers what is due at game time `now` (seconds); called once a frame on the main thread.
  // Callbacks queued while delivering wait for the next call.
  virtual void DispatchEvents(double now) = 0;

  // A moment of play, for a service that paces its interstitials by levels (PacedAdService);
  // `level` is the attempt's level by the player's progress. Other services ignore it.
  virtual void NotePlay(PlayMoment moment, int level) {
    (void)moment;
    (void)level;
  }
};

}  // namespace zv
