#pragma once
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/services/AdService.h"

namespace zorvane {

// Holds at most one interstitial; nothing reloads it after it was shown, so a game scene shows
// one at most.
class InterstitialAdController : public zv::Component {
 public:
  static zv::Ref<InterstitialAdController> instance;  // first live copy wins

  // Scene data: the interstitial ad unit (a deployment setting).
  std::string _adUnitId;

  void LoadAd();
  void ShowAd();
  void DestroyAd();

  bool HasAd() const { return _interstitialAd != nullptr; }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Hold(std::unique_ptr<zv::AdInterstitial> ad);
  // The ad's events; nothing in the game reacts to them.
  void OnAdPaid(const zv::AdValue&) {}
  void OnAdImpression() {}
  void OnAdClicked() {}
  void OnAdOpened() {}
  void OnAdClosed() {}
  void OnAdFailedToShow(const zv::AdError&) {}

  std::unique_ptr<zv::AdInterstitial> _interstitialAd;
};

}  // namespace zorvane
