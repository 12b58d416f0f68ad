#pragma once
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/services/AdService.h"

namespace zorvane {

// Holds at most one banner view: created on the first load, shown at the bottom centre.
class BannerViewController : public zv::Component {
 public:
  static zv::Ref<BannerViewController> instance;  // first live copy wins

  // Scene data: the banner ad unit (a deployment setting).
  std::string _adUnitId;

  void LoadAd();
  void ShowAd();
  void HideAd();
  void DestroyAd();
  // While a menu covers play the banner stays off the screen: a show asked for meanwhile waits
  // for the hold to end.
  void HoldOffScreen(bool hold);
  bool HeldOffScreen() const { return held_; }

  bool HasBannerView() const { return _bannerView != nullptr; }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void CreateBannerView();
  // The banner's events; nothing in the game reacts to them.
  void OnBannerLoaded() {}
  void OnBannerLoadFailed(const zv::AdError&) {}
  void OnBannerPaid(const zv::AdValue&) {}
  void OnBannerImpression() {}
  void OnBannerClicked() {}
  void OnBannerFullScreenOpened() {}
  void OnBannerFullScreenClosed() {}

  std::unique_ptr<zv::AdBanner> _bannerView;
  bool held_ = false;
  bool wanted_ = false;  // shown, or asked to be while held
};

}  // namespace zorvane
