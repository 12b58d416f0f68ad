#include "app/web/WebServices.h"

#include <emscripten.h>

#include <string>

namespace zorvane::web {

namespace {

// clang-format off
EM_JS(int, zv_web_online, (), { return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0; });
EM_JS(void, zv_web_open, (const char* url), {
  var w = window.open(UTF8ToString(url), "_blank", "noopener");
  if (w) w.opener = null;
});
EM_JS(void, zv_web_vibrate, (int ms), {
  try { if (navigator.vibrate) navigator.vibrate(ms); } catch (e) {}
});
EM_JS(void, zv_web_log_event, (const char* name), { console.log("analytics: " + UTF8ToString(name)); });
// clang-format on

void RunDone(void* arg) {
  auto* done = static_cast<std::function<void(zv::DependencyStatus)>*>(arg);
  (*done)(zv::DependencyStatus::Available);
  delete done;
}

}  // namespace

bool WebNetwork::IsReachable() const { return zv_web_online() != 0; }

bool WebUrlOpener::Open(std::string_view url) {
  if (!zv::IsOpenableUrl(url)) return false;
  zv_web_open(std::string(url).c_str());
  return true;
}

void WebHaptics::Vibrate(int milliseconds) {
  if (milliseconds > 0) zv_web_vibrate(milliseconds);
}

void WebAnalytics::CheckDependencies(std::function<void(zv::DependencyStatus)> done) {
  emscripten_async_call(RunDone, new std::function<void(zv::DependencyStatus)>(std::move(done)), 0);
}

void WebAnalytics::LogEvent(std::string_view name) { zv_web_log_event(std::string(name).c_str()); }

}  // namespace zorvane::web
