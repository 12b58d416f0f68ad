/*
 * Passes a browser tab's device calls on to JavaScript: the EM_JS functions do the page's side,
 * and the class methods check or convert their arguments first. The crash hooks keep their state
 * on Module, so they are installed once however often reporting is switched.
 */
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
// Errors nobody catches (the game's own abort included) go to the same log, once fatal reporting
// is on: the page's stand-in for a crash report.
EM_JS(void, zv_web_fatal_reports, (int on), {
  Module.zvFatalReports = on !== 0;
  if (Module.zvCrashHooks || typeof window === "undefined") return;
  Module.zvCrashHooks = true;
  var report = function(what) {
    // The flag is read when an error arrives, so switching reporting off silences the listeners
    // without removing them.
    if (Module.zvFatalReports) console.error("analytics: crash: " + what);
  };
  window.addEventListener("error", function(e) {
    report(e.error && e.error.message ? e.error.message : String(e.message));
  });
  window.addEventListener("unhandledrejection", function(e) {
    // A promise can be rejected with any value, even undefined, so a message is used only where
    // there is one.
    var r = e.reason;
    report(r && r.message ? r.message : String(r));
  });
});
// clang-format on

void RunDone(void* arg) {
  auto* done = static_cast<std::function<void(zv::DependencyStatus)>*>(arg);
  (*done)(zv::DependencyStatus::Available);
  // CheckDependencies allocated this callback for a single call, so it is freed here after
  // running.
  delete done;
}

}  // namespace

bool WebNetwork::IsReachable() const { return zv_web_online() != 0; }

bool WebUrlOpener::Open(std::string_view url) {
  if (!zv::IsOpenableUrl(url)) return false;
  // A string_view need not end in a null, which UTF8ToString relies on, hence the copy.
  zv_web_open(std::string(url).c_str());
  return true;
}

void WebHaptics::Vibrate(int milliseconds) {
  // Zero would cancel a vibration already running.
  if (milliseconds > 0) zv_web_vibrate(milliseconds);
}

void WebAnalytics::CheckDependencies(std::function<void(zv::DependencyStatus)> done) {
  emscripten_async_call(RunDone, new std::function<void(zv::DependencyStatus)>(std::move(done)), 0);
}

void WebAnalytics::SetFatalUncaughtExceptions(bool on) { zv_web_fatal_reports(on ? 1 : 0); }

void WebAnalytics::LogEvent(std::string_view name) { zv_web_log_event(std::string(name).c_str()); }

}  // namespace zorvane::web
