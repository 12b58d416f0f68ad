#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AdQueue.h"
#include "platform/services/AdService.h"

namespace zv {

// An advertising service for tests and the simulator, played from a script: it can start at once
// or late, start with no adapter ready, start without a status or never come back; it fills or
// does not fill each kind of ad; a shown rewarded ad is watched to the end or closed early.
// Every call it receives is recorded, in order, as one line of text (see Calls()).
class ScriptedAdService final : public AdService {
 public:
  enum class Start {
    Ready,     // a status with the adapter ready
    Failed,    // a status whose adapter did not start: nothing fills afterwards
    NoStatus,  // the completion comes without a status
    Never,     // the completion never comes
  };
  struct Script {
    Start start = Start::Ready;
    double startDelaySeconds = 0.0;  // game time from the request to the completion
    double loadDelaySeconds = 0.0;
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool watchToEnd = true;  // a shown rewarded ad is played to the end (and pays)
  };

  ScriptedAdService() = default;
  explicit ScriptedAdService(Script s) : script(s) {}
  ~ScriptedAdService() override { life_->alive = false; }
  ScriptedAdService(const ScriptedAdService&) = delete;
  ScriptedAdService& operator=(const ScriptedAdService&) = delete;

  Script script;  // read at each call, so a test may change it between calls

  const std::vector<std::string>& Calls() const { return calls_; }
  // Calls that begin with `prefix`.
  std::size_t CountCalls(std::string_view prefix) const;
  void ClearCalls() { calls_.clear(); }
  // Callbacks queued and not yet delivered.
  std::size_t PendingCallbacks() const { return queue_.Size(); }
  const LifeToken& Life() const { return life_; }

  void SetPauseAppDuringFullScreenAds(bool on) override;
  void SetEventsOnMainThread(bool on) override;
  void Initialize(std::function<void(const AdInitStatus*)> done) override;
  std::unique_ptr<AdBanner> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done) override;
  void DispatchEvents(double now) override { queue_.Dispatch(now); }

 private:
  friend class ScriptedBanner;
  template <class>
  friend class ScriptedFullScreen;

  void Record(std::string line) { calls_.push_back(std::move(line)); }
  void Later(double delay, std::function<void()> fn) { queue_.Post(delay, std::move(fn)); }

  LifeToken life_ = std::make_shared<Lifetime>();
  std::vector<std::string> calls_;
  AdQueue queue_;
  bool started_ = false;  // a start came back with a ready adapter
};

}  // namespace zv
