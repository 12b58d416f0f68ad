#include "Scripts/analytics/AnalyticsInit.h"

#include <string>

#include "platform/core/RunState.h"
#include "platform/services/AnalyticsService.h"

namespace zorvane {

zv::Ref<AnalyticsInit> AnalyticsInit::isAnalyticsInst;
std::atomic<bool> AnalyticsInit::isAnalyticsInitialized{false};
std::atomic<bool> AnalyticsInit::_checkPending{false};
std::atomic<unsigned> AnalyticsInit::_launch{0};

// A new launch number: a check asked for by the run before answers into nothing.
[[maybe_unused]] const bool kStateRegistered = zv::RunState::Register(zv::StateScope::Run, [] {
  AnalyticsInit::isAnalyticsInst.Reset();
  AnalyticsInit::NewLaunch();
});

void AnalyticsInit::NewLaunch() {
  ++_launch;
  _checkPending = false;
  isAnalyticsInitialized = false;
}

void AnalyticsInit::OnCreate() {
  if (!isAnalyticsInst) isAnalyticsInst = zv::Ref<AnalyticsInit>(this);
  gameObject().KeepAcrossLoads();
}

void AnalyticsInit::Init_Analytics() {
  if (isAnalyticsInitialized) return;
  // A launch starts more than one level before a slow check answers; each check that succeeds
  // would send the start-up pair again, so a request waits for the one out.
  if (_checkPending.exchange(true)) return;
  zv::AnalyticsService* service = &world().Analytics();
  const unsigned launch = _launch;
  service->CheckDependencies([service, launch](zv::DependencyStatus status) { StartUp(*service, status, launch); });
}

void AnalyticsInit::StartUp(zv::AnalyticsService& service, zv::DependencyStatus status, unsigned launch) {
  if (launch != _launch) return;  // asked for by a run that has ended
  if (status != zv::DependencyStatus::Available) {
    _checkPending = false;  // the next online level start tries again
    return;
  }
  service.EnsureDefaultApp();
  service.SetFatalUncaughtExceptions(true);
  service.LogEvent("Zorvane" + service.AppOpenEventName());
  service.LogEvent("Zorvane_Open");
  isAnalyticsInitialized = true;
}

void AnalyticsInit::LogEvent(const char* name) {
  if (!isAnalyticsInitialized || !name) return;
  world().Analytics().LogEvent(name);
}

}  // namespace zorvane
