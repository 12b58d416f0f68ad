#include "Scripts/ads/AdsController.h"

#include "platform/core/RunState.h"
#include "platform/services/AdService.h"

namespace zorvane {

zv::Ref<AdsController> AdsController::inst;
bool AdsController::_isInitialized = false;
bool AdsController::_initPending = false;

[[maybe_unused]] const bool kStateRegistered = zv::RunState::Register(zv::StateScope::Run, [] {
  AdsController::inst.Reset();
  AdsController::_isInitialized = false;
  AdsController::_initPending = false;
});

void AdsController::OnCreate() {
  if (!inst) inst = zv::Ref<AdsController>(this);
  gameObject().KeepAcrossLoads();
}

void AdsController::OnFirstRun() {
  zv::AdService& ads = world().Ads();
  ads.SetPauseAppDuringFullScreenAds(true);
  ads.SetEventsOnMainThread(true);
  InitializeAds();
}

void AdsController::OnFrame() {
  // Later copies stay quiet unless the shared one is gone: one delivery per frame is enough.
  if (inst && inst.get() != this) return;
  world().Ads().DispatchEvents(world().Time());
}

void AdsController::InitializeAds() {
  if (_isInitialized || _initPending) return;
  _initPending = true;
  world().Ads().Initialize([](const zv::AdInitStatus* status) {
    _initPending = false;
    if (!status) return;  // no status: the next InitializeAds starts over
    _isInitialized = true;
  });
}

}  // namespace zorvane
