/*
 * Loads a full-screen ad from the platform's ad service, keeps it until it is shown, and releases
 * it. LoadAd drops the held ad and asks for another; the service's answer passes to Hold, which
 * takes ownership and subscribes to the ad's events. ShowAd does nothing unless an ad is held and
 * can be shown.
 */
#include "Scripts/ads/InterstitialAdController.h"

#include "Scripts/ads/AdsController.h"
#include "platform/core/RunState.h"

namespace zorvane {

zv::Ref<InterstitialAdController> InterstitialAdController::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { InterstitialAdController::instance.Reset(); });

void InterstitialAdController::OnCreate() {
  if (!instance) instance = zv::Ref<InterstitialAdController>(this);
}

void InterstitialAdController::OnDestroyed() { DestroyAd(); }

void InterstitialAdController::LoadAd() {
  if (!AdsController::_isInitialized) return;
  // The old ad goes before the request is made, so a load that fails leaves none held and ShowAd
  // does nothing.
  if (_interstitialAd) DestroyAd();
  // The completion may come after a scene load has removed this controller.
  world().Ads().LoadInterstitial(_adUnitId, zv::AdRequest{},
                                 [self = zv::Ref<InterstitialAdController>(this)](
                                     std::unique_ptr<zv::AdInterstitial> ad, const zv::AdError* error) {
                                   if (self && ad && !error) self->Hold(std::move(ad));
                                 });
}

void InterstitialAdController::Hold(std::unique_ptr<zv::AdInterstitial> ad) {
  // Two loads in flight: the later ad replaces the earlier one.
  DestroyAd();
  _interstitialAd = std::move(ad);
  zv::AdInterstitial& a = *_interstitialAd;
  a.Paid.Subscribe(this, &InterstitialAdController::OnAdPaid);
  a.ImpressionRecorded.Subscribe(this, &InterstitialAdController::OnAdImpression);
  a.Clicked.Subscribe(this, &InterstitialAdController::OnAdClicked);
  a.FullScreenOpened.Subscribe(this, &InterstitialAdController::OnAdOpened);
  a.FullScreenClosed.Subscribe(this, &InterstitialAdController::OnAdClosed);
  a.FullScreenFailed.Subscribe(this, &InterstitialAdController::OnAdFailedToShow);
}

void InterstitialAdController::ShowAd() {
  if (_interstitialAd && _interstitialAd->CanShow()) _interstitialAd->Show();
}

// Does nothing when no ad is held, so LoadAd, Hold and OnDestroyed may call it at any time. The
// ad's own Destroy needs the object, so the pointer is reset after it.
void InterstitialAdController::DestroyAd() {
  if (!_interstitialAd) return;
  _interstitialAd->Destroy();
  _interstitialAd.reset();
}

}  // namespace zorvane
