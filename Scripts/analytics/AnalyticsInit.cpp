#include "Scripts/analytics/AnalyticsInit.h"

#include <string>

#include "platform/services/AnalyticsService.h"

namespace zorvane {

zv::Ref<AnalyticsInit> AnalyticsInit::isAnalyticsInst;
std::atomic<bool> AnalyticsInit::isAnalyticsInitialized{false};

void AnalyticsInit::OnCreate() {
  if (!isAnalyticsInst) isAnalyticsInst = zv::Ref<AnalyticsInit>(this);
  gameObject().KeepAcrossLoads();
}

void AnalyticsInit::Init_Analytics() {
  if (isAnalyticsInitialized) return;
  // Each request starts its own check, even while one is pending.
  zv::AnalyticsService* service = &world().Analytics();
  service->CheckDependencies([service](zv::DependencyStatus status) { StartUp(*service, status); });
}

void AnalyticsInit::StartUp(zv::AnalyticsService& service, zv::DependencyStatus status) {
  if (status != zv::DependencyStatus::Available) return;  // the next online level start tries again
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
