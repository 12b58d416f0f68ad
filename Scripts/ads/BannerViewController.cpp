/*
 * Owns at most one banner and decides when it may be seen. LoadAd creates it once the ad service
 * is ready, and ShowAd needs that banner to exist. Two flags then govern it: `wanted_` records
 * that the game asked for it, `held_` that it must stay off screen for now.
 */
#include "Scripts/ads/BannerViewController.h"

#include "Scripts/ads/AdsController.h"
#include "platform/core/RunState.h"

namespace zorvane {

zv::Ref<BannerViewController> BannerViewController::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { BannerViewController::instance.Reset(); });

void BannerViewController::OnCreate() {
  if (!instance) instance = zv::Ref<BannerViewController>(this);
}

void BannerViewController::OnDestroyed() { DestroyAd(); }

void BannerViewController::LoadAd() {
  if (!AdsController::_isInitialized) return;
  if (!_bannerView) CreateBannerView();
  // Tested again because the service may have returned no banner.
  if (_bannerView) _bannerView->Load(zv::AdRequest{});
}

void BannerViewController::CreateBannerView() {
  if (_bannerView) DestroyAd();
  _bannerView = world().Ads().CreateBanner(_adUnitId, zv::AdSize::Banner(), zv::AdPosition::Bottom);
  if (!_bannerView) return;
  zv::AdBanner& b = *_bannerView;
  b.Loaded.Subscribe(this, &BannerViewController::OnBannerLoaded);
  b.LoadFailed.Subscribe(this, &BannerViewController::OnBannerLoadFailed);
  b.Paid.Subscribe(this, &BannerViewController::OnBannerPaid);
  b.ImpressionRecorded.Subscribe(this, &BannerViewController::OnBannerImpression);
  b.Clicked.Subscribe(this, &BannerViewController::OnBannerClicked);
  b.FullScreenOpened.Subscribe(this, &BannerViewController::OnBannerFullScreenOpened);
  b.FullScreenClosed.Subscribe(this, &BannerViewController::OnBannerFullScreenClosed);
}

void BannerViewController::ShowAd() {
  // A request made before there is a banner is dropped, not remembered.
  if (!AdsController::_isInitialized || !_bannerView) return;
  wanted_ = true;
  if (!held_) _bannerView->Show();
}

void BannerViewController::HideAd() {
  wanted_ = false;
  if (_bannerView) _bannerView->Hide();
}

void BannerViewController::HoldOffScreen(bool hold) {
  if (hold == held_) return;
  // Recorded even without a banner, so a later ShowAd respects it. Hold, ShowAd, then release
  // shows the banner only at the release.
  held_ = hold;
  if (!_bannerView || !wanted_) return;
  if (hold) _bannerView->Hide();
  else _bannerView->Show();
}

void BannerViewController::DestroyAd() {
  if (!_bannerView) return;
  // A banner created later starts as not wanted and needs its own ShowAd; `held_` carries over.
  wanted_ = false;
  _bannerView->Destroy();
  _bannerView.reset();
}

}  // namespace zorvane
