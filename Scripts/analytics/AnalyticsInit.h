#pragma once
#include <atomic>

#include "platform/core/World.h"

namespace zv {
class AnalyticsService;
enum class DependencyStatus;
}  // namespace zv

namespace zorvane {

// Starts the analytics and crash-reporting service and sends its two start-up events. Every copy
// survives scene loads; the first live one is the shared instance the level start calls.
class AnalyticsInit : public zv::Component {
 public:
  static zv::Ref<AnalyticsInit> isAnalyticsInst;    // first live copy wins
  static std::atomic<bool> isAnalyticsInitialized;  // written by the service's worker thread

  void Init_Analytics();
  void LogEvent(const char* name);  // sends a named event without parameters once initialised
  // A fresh start of the application: not started, no check pending, and checks still out from
  // the run before are ignored when they come back.
  static void NewLaunch();

 protected:
  void OnCreate() override;

 private:
  // Runs on the service's worker thread: it may touch only the service and the shared flag.
  static void StartUp(zv::AnalyticsService& service, zv::DependencyStatus status, unsigned launch);

  static std::atomic<bool> _checkPending;  // one check at a time: the start-up pair goes out once
  static std::atomic<unsigned> _launch;
};

}  // namespace zorvane
