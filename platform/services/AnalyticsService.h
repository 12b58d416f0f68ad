#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace zv {

// Outcome of the dependency check; Available (0) means the service can be used.
enum class DependencyStatus { Available = 0, Missing, OutOfDate, Failed };

// What the game asks of an analytics and crash-reporting service. Every operation may be called
// from any thread; providers synchronise inside.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Checks (and where it can, fixes) what the service needs. `done` runs exactly once, on a worker
  // thread of the provider, never inside this call. Each call starts its own check.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Fetches the default application instance, creating it the first time.
  virtual void EnsureDefaultApp() = 0;
  // Report uncaught exceptions as fatal crashes, for the rest of the run.
  virtual void SetFatalUncaughtExceptions(bool on) = 0;
  // The provider's standard name for "the app was opened".
  virtual std::string AppOpenEventName() const = 0;
  // A named event without parameters.
  virtual void LogEvent(std::string_view name) = 0;
};

}  // namespace zv
