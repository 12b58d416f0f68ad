#pragma once
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace zv {

class Clock;

// Analytics kept on the device: events are appended as JSON lines {"time": ..., "name": ...} to
// analytics-events.jsonl in the data folder, and an uncaught exception reported as fatal becomes a
// crash-<unix millis>.json file there. File names are fixed here; no event name reaches a path.
class LocalAnalyticsService final : public AnalyticsService {
 public:
  static constexpr const char* kEventsFile = "analytics-events.jsonl";

  // The clock must be safe to read from any thread (the device clock is).
  LocalAnalyticsService(std::filesystem::path dataFolder, const Clock& clock);
  // Waits for running dependency checks.
  ~LocalAnalyticsService() override;
  LocalAnalyticsService(const LocalAnalyticsService&) = delete;
  LocalAnalyticsService& operator=(const LocalAnalyticsService&) = delete;

  // The check makes sure the data folder exists and the event log can be written: Missing when the
  // folder cannot be made, Failed when the log cannot be opened.
  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void EnsureDefaultApp() override;
  void SetFatalUncaughtExceptions(bool on) override;
  std::string AppOpenEventName() const override { return "app_open"; }
  void LogEvent(std::string_view name) override;

  // Writes a crash report for `error` when fatal reporting is on. Returns the file written, or an
  // empty path when nothing was written.
  std::filesystem::path ReportUncaught(std::exception_ptr error);
  // From now on std::terminate (an exception nobody caught) reports through `service`, then aborts.
  // The app's top level installs it once; a destroyed service stops receiving reports.
  static void InstallTerminateHandler(LocalAnalyticsService& service);

  const std::filesystem::path& DataFolder() const { return folder_; }
  std::filesystem::path EventsPath() const { return folder_ / kEventsFile; }
  bool FatalReportingOn() const { return fatal_.load(); }
  bool DefaultAppCreated() const { return appCreated_.load(); }

 private:
  std::string TimeText() const;

  const std::filesystem::path folder_;
  const Clock& clock_;
  std::atomic<bool> fatal_{false};
  std::atomic<bool> appCreated_{false};
  std::mutex fileMutex_;     // one writer at a time on the data folder
  std::mutex workersMutex_;  // guards workers_
  std::vector<std::thread> workers_;
  int crashCount_ = 0;  // guarded by fileMutex_
};

}  // namespace zv
