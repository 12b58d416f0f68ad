#pragma once

#include "platform/store/Store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// Why a store could not be opened or written, as far as the player needs to know.
enum class StoreTrouble { None, Locked, DiskFull, Damaged, NotAStore, ReadOnly, Io };

// Short words for messages: "locked by another program", "disk full", ...
const char* Describe(StoreTrouble trouble);

// Saved progress and settings in a single SQLite file.
//
// Every Set/Delete is its own autocommitted transaction and is on disk when
// the call returns: WAL journal with synchronous=FULL, which syncs the log at
// each commit. (The rollback-journal modes would need synchronous=EXTRA to be
// equally safe against a power cut right after a commit, at three syncs per
// write instead of one.) The log is folded back into the main file when the
// last connection closes.
//
// A file is only ever opened for writing once it is known to be one of our
// stores or to be empty. Anything else (not a database, another program's
// database, a store from a newer build, a damaged store) is refused with a
// message and left exactly as it was.
class SqliteStore final : public KeyValueStore {
 public:
  // Opens or creates the store at `path`. On failure returns null and sets
  // *error (if given) to a message naming the file and the problem.
  // *cause (if given) says why it failed. Opening waits at most `busyMs` for a lock held by
  // another connection.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error, StoreTrouble* cause = nullptr,
                                           int busyMs = 2000);

  // Every row that can still be read from a store file that Open refuses (damaged, truncated,
  // read-only), each checked as Open's schema would check it. Opens the file read-only and
  // leaves nothing beside it. *note (if given) says how the reading went.
  static std::vector<Entry> Recover(const std::string& path, std::string* note);

  // For tests: every later write fails with this trouble (None: writes work again), as a full
  // disk or a lock held elsewhere would make it fail.
  static void InjectWriteFault(StoreTrouble trouble);

  // How long a write waits for a lock held by another connection.
  void SetBusyTimeout(int milliseconds);

  // One change of a batch: a value to set, or (no value) a key to delete.
  struct Change {
    std::string key;
    std::optional<Entry> value;
  };
  // Applies every change in one transaction: all land or none. Returns None, or the trouble
  // (with *error set) that kept them from landing.
  StoreTrouble Apply(const std::vector<Change>& changes, std::string* error);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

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

  const std::string& Path() const { return path_; }
  // The interface has no error channel, so a failed read or write (disk full,
  // I/O error, file locked by another process) is recorded here. Empty until
  // something fails; stays set until ClearError().
  const std::string& LastError() const { return lastError_; }
  StoreTrouble LastTrouble() const { return lastTrouble_; }
  void ClearError() {
    lastError_.clear();
    lastTrouble_ = StoreTrouble::None;
  }

 private:
  SqliteStore(sqlite3* db, std::string path);
  bool Prepare(std::string* error);
  // Looks the key up; returns false if missing. On success the lookup
  // statement is left on the row and must be reset by the caller.
  bool Lookup(std::string_view key) const;
  void Write(std::string_view key, int kind, int64_t integer, std::string_view text, bool isText);
  void Fail(const std::string& what, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* lookup_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  mutable std::string lastError_;
  mutable StoreTrouble lastTrouble_ = StoreTrouble::None;
};

}  // namespace zv
