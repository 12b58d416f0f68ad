#pragma once
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/services/AdService.h"

namespace zorvane {

// Holds at most one rewarded ad and routes its reward: the double coins of a won level, or a life.
class RewardedAdController : public zv::Component {
 public:
  static zv::Ref<RewardedAdController> instance;  // first live copy wins

  // Scene data: the rewarded ad unit (a deployment setting).
  std::string _adUnitId;

  void LoadAd();
  // levelComplete: the reward doubles the level coins; otherwise it gives a life.
  void ShowAd(bool levelComplete);
  void DestroyAd();

  bool HasAd() const { return _rewardedAd != nullptr; }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Hold(std::unique_ptr<zv::AdRewarded> ad);
  void GrantReward();
  // The ad's events; nothing in the game reacts to them.
  void OnAdPaid(const zv::AdValue&) {}
  void OnAdImpression() {}
  void OnAdClicked() {}
  void OnAdOpened() {}
  void OnAdClosed() {}
  void OnAdFailedToShow(const zv::AdError&) {}

  std::unique_ptr<zv::AdRewarded> _rewardedAd;
  bool _levelComplete = false;  // of the latest show
};

}  // namespace zorvane
