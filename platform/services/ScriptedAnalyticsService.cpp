/*
 * Runs each dependency check on its own thread, which blocks on a promise until the check is
 * released. The promise carries true for the scripted status and false for Failed. A check is
 * released at once, by CompleteNextCheck or by the destructor, and its released flag keeps the
 * promise from being set twice, which would throw. Completions run on the worker, so calls_ is
 * locked, while checks_ is left to one thread.
 */
#include "platform/services/ScriptedAnalyticsService.h"

#include <memory>
#include <utility>

namespace zv {

ScriptedAnalyticsService::~ScriptedAnalyticsService() {
  for (auto& c : checks_) {
    if (!c->released) {
      c->released = true;
      c->gate.set_value(false);
    }
    // Joined while calls_ and mutex_ still exist, as a completion may record calls.
    Join(*c);
  }
}

void ScriptedAnalyticsService::Record(std::string text) {
  std::lock_guard lock(mutex_);
  calls_.push_back(Call{std::move(text), std::this_thread::get_id()});
}

void ScriptedAnalyticsService::Join(Check& c) {
  if (c.worker.joinable()) c.worker.join();
}

void ScriptedAnalyticsService::CheckDependencies(std::function<void(DependencyStatus)> done) {
  Record("CheckDependencies");
  auto check = std::make_unique<Check>();
  std::future<bool> gate = check->gate.get_future();
  // Copied now, so a later SetScript does not reach a check already started.
  const DependencyStatus status = script_.status;
  check->worker = std::thread([gate = std::move(gate), status, done = std::move(done)]() mutable {
    done(gate.get() ? status : DependencyStatus::Failed);
  });
  if (!script_.late) {
    check->released = true;
    check->gate.set_value(true);
  }
  checks_.push_back(std::move(check));
}

bool ScriptedAnalyticsService::CompleteNextCheck() {
  for (auto& c : checks_) {
    if (c->released) continue;
    c->released = true;
    c->gate.set_value(true);
    Join(*c);
    return true;
  }
  return false;
}

void ScriptedAnalyticsService::WaitForChecks() {
  // A held-back check is skipped: its gate is not set, so joining it would block for good.
  for (auto& c : checks_)
    if (c->released) Join(*c);
}

std::size_t ScriptedAnalyticsService::WaitingChecks() const {
  std::size_t n = 0;
  for (const auto& c : checks_)
    if (!c->released) ++n;
  return n;
}

void ScriptedAnalyticsService::SetFatalUncaughtExceptions(bool on) {
  Record(std::string("SetFatalUncaughtExceptions(") + (on ? "true" : "false") + ")");
}

void ScriptedAnalyticsService::LogEvent(std::string_view name) { Record("LogEvent(" + std::string(name) + ")"); }

std::vector<ScriptedAnalyticsService::Call> ScriptedAnalyticsService::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t ScriptedAnalyticsService::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

std::vector<std::string> ScriptedAnalyticsService::CallTexts() const {
  std::vector<std::string> out;
  for (const Call& c : Calls()) out.push_back(c.text);
  return out;
}

std::vector<std::string> ScriptedAnalyticsService::Events() const {
  std::vector<std::string> out;
  // In "LogEvent(app_open)", 18 characters long, the prefix takes 9 and the closing bracket 1,
  // which leaves the 8 of app_open.
  constexpr std::string_view kPrefix = "LogEvent(";
  for (const Call& c : Calls())
    if (c.text.starts_with(kPrefix)) out.push_back(c.text.substr(kPrefix.size(), c.text.size() - kPrefix.size() - 1));
  return out;
}

}  // namespace zv
