#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/services/AdService.h"

namespace zorvane {

// Holds at most one rewarded ad and routes its reward: the double coins of a won level, a life,
// or what a booster paid by video gives.
class RewardedAdController : public zv::Component {
 public:
  static zv::Ref<RewardedAdController> instance;  // first live copy wins

  // Scene data: the rewarded ad unit (a deployment setting).
  std::string _adUnitId;

  void LoadAd();
  // levelComplete: the reward doubles the level coins; otherwise it gives a life.
  void ShowAd(bool levelComplete);
  // A show whose reward is the caller's (a booster paid by a video); nothing happens without it.
  void ShowAdFor(std::function<void()> reward);
  void DestroyAd();

  bool HasAd() const { return _rewardedAd != nullptr; }
  // An ad is held and this controller has not shown it yet (asks the service nothing).
  bool HasShowableAd() const { return _rewardedAd != nullptr && !_adShown; }
  // A video is up, shown and not closed yet: what it covers waits for it (the win's coins fly
  // once the player is back on the panel).
  bool OnScreen() const { return _onScreen; }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Hold(std::unique_ptr<zv::AdRewarded> ad);
  void GrantReward();
  // An ad of the win panel that ends without its reward hands the panel back to the player.
  void EndedWithoutReward();
  // The ad's events; only its end matters to the game.
  void OnAdPaid(const zv::AdValue&) {}
  void OnAdImpression() {}
  void OnAdClicked() {}
  void OnAdOpened() {}
  void OnAdClosed() {
    _onScreen = false;
    EndedWithoutReward();
    LoadHeldBack();
  }
  void OnAdFailedToShow(const zv::AdError&) {
    _onScreen = false;
    EndedWithoutReward();
    LoadHeldBack();
  }
  void LoadHeldBack() {
    if (!_loadWhenClosed) return;
    _loadWhenClosed = false;
    LoadAd();
  }

  std::unique_ptr<zv::AdRewarded> _rewardedAd;
  bool _levelComplete = false;    // of the latest show
  std::function<void()> _reward;  // of the latest show, when it is the caller's
  bool _adShown = false;          // the held ad has been shown
  bool _rewardGranted = false;    // by the latest show
  bool _onScreen = false;         // the latest show has not closed yet
  bool _loadWhenClosed = false;   // a load asked for while it was on screen
};

}  // namespace zorvane
