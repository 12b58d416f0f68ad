#pragma once
// The device services of a browser tab: online state, links, vibration and a local analytics
// log. Built only for the browser.
#include <functional>
#include <string>
#include <string_view>

#include "platform/device/Haptics.h"
#include "platform/device/Network.h"
#include "platform/device/UrlOpener.h"
#include "platform/services/AnalyticsService.h"

namespace zorvane::web {

// navigator.onLine: as cheap and as blind to captive portals as the desktop check.
class WebNetwork final : public zv::Network {
 public:
  bool IsReachable() const override;
};

// Opens the link in a new tab, only for URLs the desktop opener would take too.
class WebUrlOpener final : public zv::UrlOpener {
 public:
  bool Open(std::string_view url) override;
};

// navigator.vibrate where the browser has it (phones); nothing elsewhere.
class WebHaptics final : public zv::Haptics {
 public:
  void Vibrate(int milliseconds) override;
};

// Nothing to install in a page: the check reports Available on the next turn of the event
// loop; events go to the browser console, and so, with fatal reporting on, do errors nobody
// catches ("analytics: crash: ...").
class WebAnalytics final : public zv::AnalyticsService {
 public:
  void CheckDependencies(std::function<void(zv::DependencyStatus)> done) override;
  void EnsureDefaultApp() override {}
  void SetFatalUncaughtExceptions(bool on) override;
  std::string AppOpenEventName() const override { return "app_open"; }
  void LogEvent(std::string_view name) override;
};

}  // namespace zorvane::web
