/*
 * Keeps analytics on the local disk: each event becomes one line of JSON appended to the events
 * file, and each reported crash a JSON file of its own. fileMutex_ keeps the dependency check,
 * event writes and crash reports from overlapping. Crash reports need
 * SetFatalUncaughtExceptions(true), and InstallTerminateHandler to be triggered by an uncaught
 * exception.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/device/Clock.h"

namespace zv {

namespace {

// Atomic because the terminate handler can run on any thread; null means there is no service to
// report to.
std::atomic<LocalAnalyticsService*> g_terminateTarget{nullptr};

[[noreturn]] void ReportAndAbort() {
  if (LocalAnalyticsService* target = g_terminateTarget.load())
    if (std::exception_ptr e = std::current_exception()) target->ReportUncaught(e);
  std::abort();
}

std::string Describe(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the standard library lets code look inside an exception_ptr.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataFolder, const Clock& clock)
    : folder_(std::move(dataFolder)), clock_(clock) {}

LocalAnalyticsService::~LocalAnalyticsService() {
  LocalAnalyticsService* self = this;
  // Withdraws the handler's target only if it is this service, leaving another's registration in
  // place.
  g_terminateTarget.compare_exchange_strong(self, nullptr);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(workersMutex_);
    workers.swap(workers_);
  }
  // Workers use this object's folder and mutex, so they must finish before the members go. They
  // are joined outside the lock.
  for (std::thread& w : workers)
    if (w.joinable()) w.join();
}

void LocalAnalyticsService::CheckDependencies(std::function<void(DependencyStatus)> done) {
  std::thread worker([this, done = std::move(done)] {
    DependencyStatus status = DependencyStatus::Available;
    {
      std::lock_guard lock(fileMutex_);
      std::error_code ec;
      std::filesystem::create_directories(folder_, ec);
      if (ec || !std::filesystem::is_directory(folder_, ec)) {
        status = DependencyStatus::Missing;
      } else {
        // Append mode creates a missing file and keeps the events of an existing one.
        std::ofstream probe(EventsPath(), std::ios::app);
        if (!probe) status = DependencyStatus::Failed;
      }
    }
    // Runs after fileMutex_ is released, so the callback can log an event without deadlock.
    done(status);
  });
  std::lock_guard lock(workersMutex_);
  workers_.push_back(std::move(worker));
}

void LocalAnalyticsService::EnsureDefaultApp() { appCreated_.store(true); }

void LocalAnalyticsService::SetFatalUncaughtExceptions(bool on) { fatal_.store(on); }

std::string LocalAnalyticsService::TimeText() const {
  const LocalDateTime t = CivilFromUnixMillis(clock_.UnixMillis(), 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
  nlohmann::ordered_json line;
  line["time"] = TimeText();
  // JSON escapes line breaks inside a name, so an event always stays on one line.
  line["name"] = std::string(name);
  // Invalid UTF-8 in a name is replaced rather than thrown: a bad name must not lose the event.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(fileMutex_);
  std::ofstream out(EventsPath(), std::ios::app);
  if (out) out << text << '\n';
}

// Returns the report's path, or an empty path if there is no exception, fatal reporting is off or
// writing fails.
std::filesystem::path LocalAnalyticsService::ReportUncaught(std::exception_ptr error) {
  if (!error || !fatal_.load()) return {};
  nlohmann::ordered_json report;
  const std::int64_t millis = clock_.UnixMillis();
  report["time"] = TimeText();
  report["fatal"] = true;
  report["what"] = Describe(error);
  const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);

  std::lock_guard lock(fileMutex_);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::filesystem::path path;
  do {
    std::string name = "crash-" + std::to_string(millis);
    // The count runs on across crashes: the first at 5000 gives crash-5000.json, the next at 7000
    // crash-7000-1.json. Names already on disk are skipped.
    if (crashCount_ > 0) name += "-" + std::to_string(crashCount_);
    ++crashCount_;
    path = folder_ / (name + ".json");
  } while (std::filesystem::exists(path, ec));
  std::ofstream out(path);
  if (!out) return {};
  out << text << '\n';
  // Closing flushes the text, so a failed write shows in the stream state tested next.
  out.close();
  return out ? path : std::filesystem::path{};
}

void LocalAnalyticsService::InstallTerminateHandler(LocalAnalyticsService& service) {
  // Stored before the handler is installed, so the handler finds its target from the start.
  g_terminateTarget.store(&service);
  std::set_terminate(&ReportAndAbort);
}

}  // namespace zv
