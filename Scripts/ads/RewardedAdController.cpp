/*
 * Loads and shows a rewarded video and passes its reward to whoever the latest show was for.
 * LoadAd leads to Hold; ShowAd or ShowAdFor then records the receiver in _levelComplete and
 * _reward before the video starts, and GrantReward reads them when the service reports the reward.
 * The closed and failed events clear _onScreen, tell the level when a win-panel video paid
 * nothing, and run a load that was put off meanwhile.
 */
#include "Scripts/ads/RewardedAdController.h"

#include "Scripts/LifeManager.h"
#include "Scripts/ads/AdsController.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/core/RunState.h"

namespace zorvane {

zv::Ref<RewardedAdController> RewardedAdController::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { RewardedAdController::instance.Reset(); });

void RewardedAdController::OnCreate() {
  if (!instance) instance = zv::Ref<RewardedAdController>(this);
}

void RewardedAdController::OnDestroyed() { DestroyAd(); }

void RewardedAdController::LoadAd() {
  if (!AdsController::_isInitialized) return;
  // A video on screen plays on (a level asks for fresh ads a moment after it starts, and the
  // no-lives panel opens at once): the next one is asked for once it is closed.
  if (_onScreen) {
    // A flag, not a count: several requests during one video end in a single load when it closes.
    _loadWhenClosed = true;
    return;
  }
  if (_rewardedAd) DestroyAd();
  world().Ads().LoadRewarded(
      _adUnitId, zv::AdRequest{},
      [self = zv::Ref<RewardedAdController>(this)](std::unique_ptr<zv::AdRewarded> ad, const zv::AdError* error) {
        if (self && ad && !error) self->Hold(std::move(ad));
      });
}

void RewardedAdController::Hold(std::unique_ptr<zv::AdRewarded> ad) {
  DestroyAd();
  _rewardedAd = std::move(ad);
  _adShown = false;
  zv::AdRewarded& a = *_rewardedAd;
  a.Paid.Subscribe(this, &RewardedAdController::OnAdPaid);
  a.ImpressionRecorded.Subscribe(this, &RewardedAdController::OnAdImpression);
  a.Clicked.Subscribe(this, &RewardedAdController::OnAdClicked);
  a.FullScreenOpened.Subscribe(this, &RewardedAdController::OnAdOpened);
  a.FullScreenClosed.Subscribe(this, &RewardedAdController::OnAdClosed);
  a.FullScreenFailed.Subscribe(this, &RewardedAdController::OnAdFailedToShow);
}

void RewardedAdController::ShowAdFor(std::function<void()> reward) {
  _levelComplete = false;
  if (!_rewardedAd || !_rewardedAd->CanShow()) return;
  _reward = std::move(reward);  // before the show: a reward may come at once
  _adShown = true;
  _onScreen = true;
  _rewardGranted = false;
  _rewardedAd->Show([self = zv::Ref<RewardedAdController>(this)](const zv::AdReward&) {
    if (self) self->GrantReward();
  });
}

void RewardedAdController::ShowAd(bool levelComplete) {
  _levelComplete = levelComplete;
  // Drops a callback left by an earlier ShowAdFor that closed unrewarded; GrantReward tests
  // _reward first and would pay that one instead.
  _reward = nullptr;
  if (!_rewardedAd || !_rewardedAd->CanShow()) return;
  _adShown = true;
  _onScreen = true;
  _rewardGranted = false;
  _rewardedAd->Show([self = zv::Ref<RewardedAdController>(this)](const zv::AdReward&) {
    if (self) self->GrantReward();
  });
}

void RewardedAdController::EndedWithoutReward() {
  // After ShowAd(true), a video closed early has _rewardGranted still false, so the level is told;
  // once GrantReward has run, the close that follows stops here.
  if (!_levelComplete || _rewardGranted) return;
  if (LevelManager* level = LevelManager::instance.get()) level->RewardedAdEndedWithoutReward();
}

void RewardedAdController::GrantReward() {
  _rewardGranted = true;
  if (_reward) {
    // Moved out and cleared before the call, so a reward is paid once and the callback may set a
    // new _reward by starting another show.
    auto reward = std::move(_reward);
    _reward = nullptr;
    reward();
  } else if (_levelComplete) {
    if (LevelManager* level = LevelManager::instance.get()) level->Grant_Double_Coin_Reward();
  } else if (LifeManager* lives = LifeManager::instance.get()) {
    lives->AddLifes(1);
  }
}

void RewardedAdController::DestroyAd() {
  // Cleared even with no ad held, since a video destroyed here may send no closing event and
  // LoadAd would keep putting loads off.
  _onScreen = false;
  if (!_rewardedAd) return;
  _rewardedAd->Destroy();
  _rewardedAd.reset();
}

}  // namespace zorvane
