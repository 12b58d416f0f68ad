#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/AdPacing.h"
#include "platform/services/AdQueue.h"
#include "platform/services/AdService.h"

namespace zv {

class PacedInterstitial;

// Puts frequency caps in front of any provider, the way a mediation dashboard's caps sit in front
// of its networks: the game asks as it always does, and an interstitial that the pacing does not
// allow is not shown (its FullScreenFailed says why). An interstitial asked for right after a
// loss waits out the retry window first and is dropped if play goes on meanwhile. Banners and
// rewarded ads pass through; a rewarded ad on screen counts as the latest full-screen ad.
//
// The provider must outlive this service.
class PacedAdService final : public AdService {
 public:
  PacedAdService(AdService& provider, AdPacingRules rules);
  ~PacedAdService() override;
  PacedAdService(const PacedAdService&) = delete;
  PacedAdService& operator=(const PacedAdService&) = delete;

  const AdPacing& Pacing() const { return pacing_; }
  AdService& Provider() { return provider_; }
  // Each decision, as one line ("interstitial shown: ...", "interstitial refused: ...").
  void SetReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }
  const LifeToken& Life() const { return life_; }

  void SetPauseAppDuringFullScreenAds(bool on) override { provider_.SetPauseAppDuringFullScreenAds(on); }
  void SetEventsOnMainThread(bool on) override { provider_.SetEventsOnMainThread(on); }
  void Initialize(std::function<void(const AdInitStatus*)> done) override { provider_.Initialize(std::move(done)); }
  std::unique_ptr<AdBanner> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override {
    return provider_.CreateBanner(adUnitId, size, position);
  }
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done) override;
  void DispatchEvents(double now) override;
  void NotePlay(PlayMoment moment, int level) override { pacing_.Note(moment, level, now_); }

 private:
  friend class PacedInterstitial;
  friend class PacedRewarded;

  void Ask(PacedInterstitial& ad);
  void Decide(PacedInterstitial& ad, const AdPacing::Decision& d);
  void Report(const std::string& line) {
    if (report_) report_(line);
  }

  AdService& provider_;
  AdPacing pacing_;
  AdQueue queue_;  // this layer's own callbacks (refusals)
  Ref<PacedInterstitial> waiting_;
  std::function<void(const std::string&)> report_;
  LifeToken life_ = std::make_shared<Lifetime>();
  double now_ = 0.0;
};

}  // namespace zv
