#pragma once
// Saved progress as the front ends use it: the SQLite store behind a copy in memory, so that no
// value the game sets is ever lost unseen. Not built for the browser (platform/store/WebStore).
#ifndef __EMSCRIPTEN__

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/store/MemoryStore.h"
#include "platform/store/SaveStatus.h"
#include "platform/store/SqliteStore.h"

namespace zv {

// Reads come from memory. A write goes to disk at once when it can (durable when it returns);
// one that fails (disk full, a lock held elsewhere, an I/O error) is kept and retried off the
// frame until it lands, and the report says so meanwhile. Closing tries once more and puts
// what still fails into a side file beside the store (unsaved::PathFor), which the next Open
// folds back in.
//
// Open never fails. A file that cannot be used (damaged, not a store, read-only) is moved aside
// to a dated copy beside it, never deleted, and every value that can still be read from it goes
// into a fresh store. A file locked by another program or on a full disk is left in place: the
// game plays on what could be read and keeps trying to open it. A folder that cannot be made,
// or a second copy of the game on the same folder (a lock file beside the store), plays in
// memory only. Report() names each of these for the interface to say.
class ProgressStore final : public KeyValueStore, public SaveStatus {
 public:
  struct Options {
    // Retry on a thread of the store's own; when false only Pump() retries, for runs that must
    // come out the same every time.
    bool retryThread = true;
    std::chrono::milliseconds retryEvery{500};
    int pumpsPerRetry = 30;
    // The date in the name of a moved-aside file, e.g. "20261224-023000" (UTC) by default.
    std::function<std::string()> stamp;
  };

  static std::unique_ptr<ProgressStore> Open(const std::string& path, const Options& options);
  static std::unique_ptr<ProgressStore> Open(const std::string& path) { return Open(path, Options{}); }
  // No place to save at all (no home folder): the game plays in memory and says so; `why` is for
  // the console.
  static std::unique_ptr<ProgressStore> InMemory(const std::string& why);
  ~ProgressStore() override;
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view fallback = "") const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override;
  std::uint64_t Revision() const override { return cache_.Revision(); }

  uint64_t ReportVersion() const override { return version_.load(std::memory_order_acquire); }
  SaveReport Report() const override;
  void DismissStartup() override;

  // Without a retry thread: call once a frame; every pumpsPerRetry-th call retries.
  void Pump();
  // Retries now, on the caller's thread; true when every value is on disk.
  bool RetryNow();
  // Saves what it can one last time and writes the rest to the side file. Returns what the
  // console should say (empty when everything was saved). The destructor calls it.
  std::string Close();

  // Technical details of what happened at start, for the console (empty when nothing did).
  const std::string& StartupDetails() const { return details_; }
  // False while values reach no file at all (no folder, or a second copy of the game).
  bool Persistent() const { return saving_; }
  // Where a store that could not be used was moved (empty when none was).
  const std::string& AsideCopy() const { return aside_; }
  std::size_t PendingCount() const;

 private:
  ProgressStore(std::string path, Options options);
  void Start();
  void MoveAside(StoreTrouble cause);
  void FoldSideFile();
  void LoadCache(const std::vector<Entry>& entries);
  void Put(std::string_view key, std::optional<Entry> value);
  void Queue(std::string_view key, std::optional<Entry> value);     // m_ held
  void SetTrouble(StoreTrouble trouble, const std::string& error);  // m_ held
  void Bump() { version_.fetch_add(1, std::memory_order_acq_rel); }
  void Loop();
  std::string Stamp() const;

  struct Pending {
    std::optional<Entry> value;  // none: deleted
    uint64_t seq = 0;
  };

  const std::string path_;
  const Options options_;
  MemoryStore cache_;  // the main thread's
  bool saving_ = true;
  bool closed_ = false;
  int pumps_ = 0;
  int lockFd_ = -1;
  std::string details_;
  std::string aside_;

  std::mutex diskMutex_;  // guards disk_
  std::unique_ptr<SqliteStore> disk_;

  mutable std::mutex m_;  // guards everything below
  std::map<std::string, Pending, std::less<>> pending_;
  uint64_t seq_ = 0;
  StoreTrouble trouble_ = StoreTrouble::None;
  SaveProblem problem_ = SaveProblem::None;
  std::string problemDetail_, lastError_;
  SaveStartup startup_ = SaveStartup::None;
  std::size_t recovered_ = 0;
  std::string asideFolder_, asideName_, startupReason_;
  uint64_t savedAgain_ = 0;
  bool reopen_ = false;      // no disk store yet: try opening it at each retry
  bool sideFolded_ = false;  // a side file was folded in; it goes once everything has landed
  bool sideHadErrors_ = false;
  bool stop_ = false;
  std::condition_variable wake_;
  std::thread thread_;
  std::atomic<uint64_t> version_{1};
};

}  // namespace zv

#endif  // __EMSCRIPTEN__
