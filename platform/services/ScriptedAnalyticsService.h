#pragma once
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace zv {

// An analytics service for tests and the simulator. Each dependency check runs on a worker thread
// of its own and completes with the scripted status, at once or, when `late` is set, only when
// CompleteNextCheck lets it. Every call is recorded in order, from whichever thread made it.
class ScriptedAnalyticsService final : public AnalyticsService {
 public:
  struct Script {
    DependencyStatus status = DependencyStatus::Available;
    bool late = false;  // checks wait for CompleteNextCheck
  };
  struct Call {
    std::string text;
    std::thread::id thread;
  };

  ScriptedAnalyticsService() = default;
  explicit ScriptedAnalyticsService(Script s) : script_(s) {}
  // Waits for every check; one still held back completes with Failed, so nothing starts up while
  // the service goes away.
  ~ScriptedAnalyticsService() override;
  ScriptedAnalyticsService(const ScriptedAnalyticsService&) = delete;
  ScriptedAnalyticsService& operator=(const ScriptedAnalyticsService&) = delete;

  // Read when a check starts; set from the main thread only.
  void SetScript(Script s) { script_ = s; }

  // Lets the oldest waiting check complete and waits until its completion has run. False if no
  // check was waiting.
  bool CompleteNextCheck();
  // Waits until every check that is not held back has completed.
  void WaitForChecks();
  std::size_t WaitingChecks() const;

  std::vector<Call> Calls() const;
  std::vector<std::string> CallTexts() const;
  // How many calls have been recorded: lets a watcher copy them only when there are new ones.
  std::size_t CallCount() const;
  // The names logged, in order.
  std::vector<std::string> Events() const;

  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void EnsureDefaultApp() override { Record("EnsureDefaultApp"); }
  void SetFatalUncaughtExceptions(bool on) override;
  std::string AppOpenEventName() const override { return "app_open"; }
  void LogEvent(std::string_view name) override;

 private:
  struct Check {
    std::thread worker;
    std::promise<bool> gate;  // true: complete with the scripted status
    bool released = false;
  };
  void Record(std::string text);
  void Join(Check& c);

  Script script_;
  mutable std::mutex mutex_;  // guards calls_
  std::vector<Call> calls_;
  std::vector<std::unique_ptr<Check>> checks_;  // main thread only
};

}  // namespace zv
