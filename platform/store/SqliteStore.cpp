/*
 * Keeps int, float and text values under byte-string keys in one SQLite table. Opening goes
 * through a read-only probe first, so a foreign, damaged or newer file is turned down before a
 * writable connection exists; then the journal mode and, for an empty file, the schema are set up,
 * and the statements are prepared once for the life of the store. Single reads and writes and the
 * batched Apply reuse those statements and turn SQLite's result codes into a StoreTrouble, kept
 * with a message as the last failure. Recover stands apart: it needs no open store and gathers
 * whatever rows a broken file still yields.
 */
#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace zv {
namespace {

// Marks a file as ours in the SQLite header ('ZVKV'); user_version is the
// schema version.
constexpr int32_t kApplicationId = 0x5A564B56;
// Written to user_version at setup. ProbeFile refuses a file with another number, so raising this
// without a migration shuts out every existing store.
constexpr int kSchemaVersion = 1;

// These numbers are stored in the file and repeated in the CHECK of the schema below, so an
// existing one cannot be renumbered without misreading saved rows.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

// Floats are stored as their bit pattern: a REAL column would turn NaN into
// NULL and loses NaN payloads, and saved values must come back bit for bit.
// The CHECK keeps a hand-edited file from holding values we cannot read.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE zv_kv(
  key BLOB NOT NULL PRIMARY KEY CHECK (typeof(key) = 'blob'),
  kind INTEGER NOT NULL,
  value NOT NULL,
  CHECK ((kind = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)
      OR (kind = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)
      OR (kind = 2 AND typeof(value) = 'blob'))
) WITHOUT ROWID;
)sql";

// For messages only: a quote inside the path is not escaped, so the result must not be put into
// SQL text.
std::string Quote(const std::string& path) { return "'" + path + "'"; }

// One fault for the whole process, held as an int; None means that nothing is injected. Being
// atomic, it can be set on one thread while another one saves.
std::atomic<int> injectedFault{static_cast<int>(StoreTrouble::None)};

StoreTrouble Injected() { return static_cast<StoreTrouble>(injectedFault.load(std::memory_order_relaxed)); }

// Stands in for sqlite3_errmsg, which has nothing to tell here because an injected fault is raised
// before SQLite is called.
const char* InjectedMessage(StoreTrouble t) {
  switch (t) {
    case StoreTrouble::Locked:
      return "database is locked";
    case StoreTrouble::DiskFull:
      return "database or disk is full";
    case StoreTrouble::ReadOnly:
      return "attempt to write a readonly database";
    case StoreTrouble::Damaged:
      return "database disk image is malformed";
    default:
      return "disk I/O error";
  }
}

// The cause behind an SQLite result code, for the player's message.
StoreTrouble Classify(int code) {
  // Has to come before the mask: this extended code is 522, and 522 & 0xFF is 10, the plain
  // SQLITE_IOERR, which would end up as Io.
  if (code == SQLITE_IOERR_SHORT_READ) return StoreTrouble::Damaged;  // a truncated file
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xFF gives 5, SQLITE_BUSY, hence Locked.
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return StoreTrouble::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreTrouble::Locked;
    case SQLITE_FULL:
      return StoreTrouble::DiskFull;
    case SQLITE_CORRUPT:
      return StoreTrouble::Damaged;
    case SQLITE_NOTADB:
      return StoreTrouble::NotAStore;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return StoreTrouble::ReadOnly;
    default:
      return StoreTrouble::Io;
  }
}

// Reads the error of the latest call on the connection, so callers must ask before they run
// anything else on it, a ROLLBACK included.
StoreTrouble Classify(sqlite3* db) { return Classify(sqlite3_extended_errcode(db)); }

// An SQLite URI for a path: every byte but the plain ones percent-encoded.
std::string FileUri(const std::string& path) {
  // "/a b?.db" becomes "file:/a%20b%3F.db". Left plain, the '?' would start the query part and cut
  // the path short.
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Opens a file for reading only. Without a log beside it the file is opened as immutable, so that
// not even a -shm or -wal file appears next to it; with a log, the log's writes must be read too.
int OpenReadOnly(const std::string& path, sqlite3** db) {
  std::error_code ec;
  // If the check itself fails, exists() returns false and the file is opened as immutable.
  const bool hasLog = std::filesystem::exists(path + "-wal", ec);
  if (hasLog) return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
  // The immutable parameter is only understood in a URI, which is why the flag SQLITE_OPEN_URI and
  // the encoded path are needed. SQLite then takes no locks and looks for no changes by others.
  return sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// Keys are arbitrary bytes; show them readably and briefly in messages.
std::string Printable(std::string_view bytes) {
  // The quote and the backslash are escaped too, so the end of the key stays clear: the bytes a,
  // ', newline come out as 'a\x27\x0A'. After 64 bytes the rest becomes "...".
  std::string out = "'";
  std::size_t shown = 0;
  for (unsigned char c : bytes) {
    if (++shown > 64) {
      out += "...";
      break;
    }
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Room for a backslash, an x, two hex digits and the terminating zero.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "'";
}

// A non-null pointer even for empty input: sqlite binds a null pointer as
// NULL, not as an empty blob.
void BindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's bytes need not outlive this
  // call.
  sqlite3_bind_blob64(stmt, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// Copies the bytes out, because SQLite's pointer dies with the next step or reset. A zero-length
// blob is reported as a null pointer and so comes back as an empty string.
std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* data = sqlite3_column_blob(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  return (data == nullptr || size <= 0) ? std::string() : std::string(static_cast<const char*>(data), size);
}

// Resets a statement however the scope is left, so a failed step never leaves
// a read transaction open.
class StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementScope() {
    sqlite3_reset(stmt_);
    // A reset keeps the bound values; clearing them as well releases the copies of key and text
    // that SQLite holds.
    sqlite3_clear_bindings(stmt_);
  }
  // A copy would reset the same statement a second time, possibly in the middle of its next use.
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// Also takes care of the handle sqlite3_open_v2 can give back when it fails, which still has to be
// closed. A null handle never gets here, since unique_ptr skips its deleter.
struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// Runs a query returning one integer, e.g. a pragma.
bool QueryInt(sqlite3* db, const char* sql, int64_t* out) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  // A query that yields no row counts as failed and leaves *out as it was.
  const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
  if (ok) *out = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return ok;
}

bool QueryText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
  if (ok) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    *out = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(stmt);
  return ok;
}

// Starts out as a refusal for NotAStore, so an early return in ProbeFile need only fill in what
// differs. The reason is worded to follow "store file '...'" in the message Open builds.
struct Probe {
  enum class Verdict { Empty, Ours, Refused } verdict = Verdict::Refused;
  std::string reason;
  StoreTrouble trouble = StoreTrouble::NotAStore;
};

// Reads what is in the file without being able to change it: a read-only
// connection neither rolls back a stray journal nor checkpoints a foreign log.
Probe ProbeFile(const std::string& path, int busyMs) {
  Probe result;
  sqlite3* raw = nullptr;
  const int rc = OpenReadOnly(path, &raw);
  // Takes ownership before rc is looked at, so that every return below closes the handle.
  Connection db(raw);
  if (rc != SQLITE_OK) {
    // The handle is null when SQLite could not even allocate one; then the bare result code is all
    // there is to go by.
    result.reason = std::string("cannot be read: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    result.trouble = raw ? Classify(raw) : Classify(rc);
    return result;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyMs);

  // Opening reads nothing from the file yet. These queries are the first to touch its header and
  // schema, so a foreign, damaged or locked file shows itself here.
  int64_t appId = 0, version = 0, objects = 0;
  if (!QueryInt(raw, "PRAGMA application_id", &appId) || !QueryInt(raw, "PRAGMA user_version", &version) ||
      !QueryInt(raw, "SELECT count(*) FROM sqlite_master", &objects)) {
    result.trouble = Classify(raw);
    switch (result.trouble) {
      case StoreTrouble::Locked:
        result.reason = "is locked by another program";
        break;
      case StoreTrouble::DiskFull:
      case StoreTrouble::Io:
      case StoreTrouble::ReadOnly:
        result.reason = std::string("cannot be read (") + sqlite3_errmsg(raw) + ")";
        break;
      case StoreTrouble::Damaged:
        result.reason = std::string("is damaged (") + sqlite3_errmsg(raw) + ")";
        break;
      default:
        // Also replaces a None, so that a refusal always carries a cause.
        result.trouble = StoreTrouble::NotAStore;
        result.reason = std::string("is not a valid store (") + sqlite3_errmsg(raw) + ")";
        break;
    }
    return result;
  }
  // A file of zero bytes reads this way as well, and Open may then set it up as a new store.
  if (appId == 0 && version == 0 && objects == 0) {
    result.verdict = Probe::Verdict::Empty;
    return result;
  }
  // An unmarked database that already holds tables has id 0 and stops here, so its contents are
  // not mixed with ours.
  if (appId != kApplicationId) {
    result.reason = "is another program's database (application_id " + std::to_string(appId) + ", " +
                    std::to_string(objects) + " schema objects)";
    return result;
  }
  if (version != kSchemaVersion) {
    result.reason = "has store schema version " + std::to_string(version) + "; this build reads version " +
                    std::to_string(kSchemaVersion);
    return result;
  }
  int64_t ourTable = 0;
  // A finished store has exactly one schema object: a WITHOUT ROWID table keeps its rows in the
  // primary key itself, so no separate index is listed.
  if (objects != 1 ||
      !QueryInt(raw, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'zv_kv'", &ourTable) ||
      ourTable != 1) {
    result.reason = "is marked as a store but its schema is not the expected one";
    return result;
  }
  std::string check;
  if (!QueryText(raw, "PRAGMA quick_check", &check) || check != "ok") {
    result.trouble =
        check.empty() && Classify(raw) == StoreTrouble::Locked ? StoreTrouble::Locked : StoreTrouble::Damaged;
    result.reason = "is damaged (integrity check: " + (check.empty() ? std::string(sqlite3_errmsg(raw)) : check) + ")";
    return result;
  }
  result.verdict = Probe::Verdict::Ours;
  return result;
}

bool Exec(sqlite3* db, const char* sql, std::string* message) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  *message = err ? err : sqlite3_errmsg(db);
  // sqlite3_exec allocates this text and leaves freeing it to the caller; it has been copied by
  // now, and freeing null does nothing.
  sqlite3_free(err);
  return false;
}

}  // namespace

const char* Describe(StoreTrouble trouble) {
  switch (trouble) {
    case StoreTrouble::None:
      return "saved";
    case StoreTrouble::Locked:
      return "locked by another program";
    case StoreTrouble::DiskFull:
      return "disk full";
    case StoreTrouble::Damaged:
      return "the save file is damaged";
    case StoreTrouble::NotAStore:
      return "the save file is not a store";
    case StoreTrouble::ReadOnly:
      return "the save file is read-only";
    case StoreTrouble::Io:
      return "disk error";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an int.
  return "disk error";
}

// Stays in force for all stores of the process until it is called again with None.
void SqliteStore::InjectWriteFault(StoreTrouble trouble) {
  injectedFault.store(static_cast<int>(trouble), std::memory_order_relaxed);
}

// Returns null on failure, with the text in *error and the reason in *cause; either pointer may be
// null. *cause is reset at the start, but *error is written only on failure, so success must be
// judged by the returned pointer.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error, StoreTrouble* cause,
                                               int busyMs) {
  std::string scratch;
  std::string& message = error ? *error : scratch;
  StoreTrouble scratchCause = StoreTrouble::None;
  StoreTrouble& why = cause ? *cause : scratchCause;
  why = StoreTrouble::None;
  const std::string where = "store file " + Quote(path);

  std::error_code ec;
  // A missing file is not an error here: exists() then returns false with ec clear. ec is set only
  // when the path could not be examined.
  const bool exists = std::filesystem::exists(path, ec);
  if (ec) {
    message = where + ": cannot be checked: " + ec.message();
    why = StoreTrouble::Io;
    return nullptr;
  }
  if (exists && std::filesystem::is_directory(path, ec)) {
    message = where + " is a directory";
    why = StoreTrouble::NotAStore;
    return nullptr;
  }
  bool ours = false;
  if (exists) {
    // The probe waits at most 200 ms for a lock: with busyMs 5000 it gets 200, with 50 it gets 50.
    // The full wait is left to the writable connection.
    const Probe found = ProbeFile(path, std::min(busyMs, 200));
    // An empty file leaves this false, just as a missing one does, and both go on to the schema
    // setup.
    ours = found.verdict == Probe::Verdict::Ours;
    if (found.verdict == Probe::Verdict::Refused) {
      message = where + " " + found.reason + "; the file was left untouched";
      why = found.trouble;
      return nullptr;
    }
  }

  sqlite3* raw = nullptr;
  // Creates the file if there is none. Refused files have returned by now, so they are never
  // opened for writing here.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) {
    message = where + " cannot be opened: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    why = raw ? Classify(raw) : Classify(rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyMs);
  // sqlite silently falls back to read-only when the file is write-protected;
  // every later save would then fail.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    message = where + " is read-only; progress could not be saved";
    why = StoreTrouble::ReadOnly;
    return nullptr;
  }
  // Our schema has no triggers or views; never run any found in a file.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  // Each failure names its real cause: a lock held elsewhere or a full disk is no damage.
  const auto failed = [&](const std::string& what) {
    // Reads the connection's latest error, so it has to run before any ROLLBACK. SQLite may report
    // no error at all, as when the journal mode simply stays what it was; the cause then becomes
    // Io, since None would look like success.
    why = Injected() != StoreTrouble::None ? Injected() : Classify(raw);
    if (why == StoreTrouble::None) why = StoreTrouble::Io;
    message = where + ": " + what + " (" + Describe(why) + ")";
    return nullptr;
  };
  std::string failure;
  std::string mode;
  if (Injected() != StoreTrouble::None) return failed(std::string("cannot be set up: ") + InjectedMessage(Injected()));
  if (!QueryText(raw, "PRAGMA journal_mode = WAL", &mode) || mode != "wal") {
    return failed("cannot switch to WAL journal (got '" + mode + "'): " + sqlite3_errmsg(raw));
  }
  // In WAL mode FULL syncs the log at each commit, so a finished write survives a power cut; with
  // NORMAL the latest commits could be rolled back.
  if (!Exec(raw, "PRAGMA synchronous = FULL", &failure)) return failed("cannot set synchronous mode: " + failure);

  // Create the schema under a write lock, re-checking that the file is still
  // empty: another process may have created it since the probe. A store known
  // to be ours needs no setup, and so opens even while another program holds
  // its write lock (its writes then fail and are retried).
  if (ours) {
    // The connection passes from db to the store, whose destructor closes it, also when Prepare
    // fails and the store is dropped.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db.release(), path));
    if (!store->Prepare(&failure)) {
      message = where + ": " + failure;
      why = StoreTrouble::NotAStore;
      return nullptr;
    }
    return store;
  }
  if (!Exec(raw, "BEGIN IMMEDIATE", &failure)) return failed("cannot lock for setup: " + failure);
  int64_t appId = -1, objects = -1;
  if (!QueryInt(raw, "PRAGMA application_id", &appId) ||
      !QueryInt(raw, "SELECT count(*) FROM sqlite_master", &objects)) {
    const StoreTrouble t = Classify(raw);
    message = where +
              (t == StoreTrouble::NotAStore || t == StoreTrouble::Io ? std::string(" is not a valid store (")
                                                                     : std::string(" cannot be read (")) +
              sqlite3_errmsg(raw) + ")";
    why = t == StoreTrouble::Io ? StoreTrouble::NotAStore : t;
    Exec(raw, "ROLLBACK", &failure);
    return nullptr;
  }
  // If another process finished the setup in the meantime, the id is already ours: neither branch
  // runs and the COMMIT below merely releases the lock.
  if (objects == 0 && appId == 0) {
    const std::string setup = std::string(kCreateSchema) + "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (!Exec(raw, setup.c_str(), &failure)) {
      // Called for the message and cause it sets, ahead of the ROLLBACK that would replace the
      // connection's error.
      failed("cannot create the schema: " + failure);
      Exec(raw, "ROLLBACK", &failure);
      return nullptr;
    }
  } else if (appId != kApplicationId) {
    message = where + " changed while opening and is no longer a store; the file was left untouched";
    why = StoreTrouble::NotAStore;
    Exec(raw, "ROLLBACK", &failure);
    return nullptr;
  }
  // A failed COMMIT can leave the transaction open, hence the ROLLBACK.
  if (!Exec(raw, "COMMIT", &failure)) {
    failed("cannot finish setup: " + failure);
    Exec(raw, "ROLLBACK", &failure);
    return nullptr;
  }

  std::unique_ptr<SqliteStore> store(new SqliteStore(db.release(), path));
  if (!store->Prepare(&failure)) {
    message = where + ": " + failure;
    why = StoreTrouble::NotAStore;
    return nullptr;
  }
  return store;
}

namespace {

// Reads every well-formed row of our table into `found`; returns the error that stopped a scan.
std::string ReadRows(sqlite3* db, std::map<std::string, KeyValueStore::Entry>& found) {
  using Entry = KeyValueStore::Entry;
  // Stays empty only if both scans reach their end; if both fail, the second one's error is kept.
  std::string lastError;
  // A damaged page ends a scan; reading from both ends gets the rows on either side of it.
  for (const char* sql :
       {"SELECT key, kind, value FROM zv_kv ORDER BY key", "SELECT key, kind, value FROM zv_kv ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      lastError = sqlite3_errmsg(db);
      sqlite3_finalize(stmt);
      continue;
    }
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt, 0) != SQLITE_BLOB || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) continue;
      Entry e;
      e.key = ColumnBytes(stmt, 0);
      const int64_t kind = sqlite3_column_int64(stmt, 1);
      const int type = sqlite3_column_type(stmt, 2);
      const int64_t v = sqlite3_column_int64(stmt, 2);
      // The CHECK is not relied on here, since a damaged file may hold anything. Without the range
      // test 2147483648 would be cast to -2147483648 and pass for a real value.
      if (kind == kInt && type == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX) {
        e.kind = Entry::Kind::Int;
        e.i = static_cast<int32_t>(v);
      } else if (kind == kFloat && type == SQLITE_INTEGER && v >= 0 && v <= UINT32_MAX) {
        e.kind = Entry::Kind::Float;
        e.f = std::bit_cast<float>(static_cast<uint32_t>(v));
      } else if (kind == kText && type == SQLITE_BLOB) {
        e.kind = Entry::Kind::Text;
        e.s = ColumnBytes(stmt, 2);
      } else {
        continue;
      }
      // A key already found is kept, so the second scan only adds what the first one missed. The
      // map's key is copied before the entry is moved, as a pair builds its first member first.
      found.emplace(e.key, std::move(e));
    }
    if (step != SQLITE_DONE) lastError = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  return lastError;
}

// A truncated file reads as malformed as a whole. A copy in memory, padded to whole pages and
// with the page count in its header set to what is there, gives back the pages that remain.
std::string ReadPaddedCopy(const std::string& path, std::map<std::string, KeyValueStore::Entry>& found) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The header of an SQLite file alone takes 100 bytes. The upper limit of 64 MiB is there because
  // the whole file is held in memory, for a while twice.
  if (ec || size < 100 || size > (64u << 20)) return "no copy to read";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot be read";
  std::string bytes(size, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, size, f);
  std::fclose(f);
  // The signature is 15 characters and a zero byte; the explicit length 16 keeps that zero in the
  // comparison.
  if (got != size || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return "not a database";
  // The page size is stored high byte first: 0x10 0x00 gives 4096. 65536 does not fit into two
  // bytes and is written as 1.
  const unsigned raw = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const std::size_t page = raw == 1 ? 65536 : raw;
  if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "no page size";
  // Rounds up: 10000 bytes with pages of 4096 make (10000 + 4095) / 4096 = 3 pages, and the copy
  // grows to 12288 bytes with zeros at the end.
  const std::size_t pages = (bytes.size() + page - 1) / page;
  bytes.resize(pages * page, '\0');
  // Bytes 28 to 31 hold the page count, high byte first: 3 pages are written as 0, 0, 0, 3.
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((pages >> (24 - 8 * i)) & 0xFF);
  // These are the write and read versions; a WAL store has 2 in both, and SQLite cannot use a
  // deserialized database in that mode.
  bytes[18] = bytes[19] = 1;  // read it as a plain file, not through a log
  sqlite3* raw_db = nullptr;
  if (sqlite3_open_v2(":memory:", &raw_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(raw_db);
    return "no memory database";
  }
  Connection db(raw_db);
  // Must come from SQLite's allocator: with FREEONCLOSE SQLite frees the buffer itself, at close
  // and also when deserializing fails, so it is not freed here on either path.
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (!buffer) return "out of memory";
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (sqlite3_deserialize(raw_db, "main", buffer, bytes.size(), bytes.size(),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return sqlite3_errmsg(raw_db);
  sqlite3_db_config(raw_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return ReadRows(raw_db, found);
}

}  // namespace

// Reports no failure as such: a file that gives nothing yields an empty list, and `note`, which
// may be null, says where reading stopped. The map puts the entries in key order, each key once.
std::vector<KeyValueStore::Entry> SqliteStore::Recover(const std::string& path, std::string* note) {
  std::string scratch;
  std::string& said = note ? *note : scratch;
  std::map<std::string, Entry> found;
  std::string lastError;
  {
    // The inner block closes this connection before the padded copy is read from the same file.
    sqlite3* raw = nullptr;
    const int rc = OpenReadOnly(path, &raw);
    Connection db(raw);
    if (rc != SQLITE_OK) {
      lastError = std::string("cannot be read: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    } else {
      sqlite3_extended_result_codes(raw, 1);
      sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      lastError = ReadRows(raw, found);
    }
  }
  // Only adds keys the direct read did not reach. Its own error is dropped, so the note tells why
  // the file itself could not be read to the end.
  if (!lastError.empty()) ReadPaddedCopy(path, found);
  said = lastError.empty() ? "every value was read" : "reading stopped at: " + lastError;
  std::vector<Entry> out;
  out.reserve(found.size());
  for (auto& [key, e] : found) out.push_back(std::move(e));
  return out;
}

// Also sets how long Apply waits at its BEGIN for another program's write lock.
void SqliteStore::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

// Saves all the changes or none: they share one transaction, and the first failure rolls it back.
// Only None means that everything is on disk. Changes run in order, so the last one for a key
// wins.
StoreTrouble SqliteStore::Apply(const std::vector<Change>& changes, std::string* error) {
  std::string failure;
  const auto fail = [&](StoreTrouble t, const std::string& what) {
    // None is the answer for success, so a failure without a known cause is returned as Io.
    if (t == StoreTrouble::None) t = StoreTrouble::Io;
    if (error) *error = "store file " + Quote(path_) + ": saving failed: " + what;
    lastError_ = "store file " + Quote(path_) + ": saving failed: " + what;
    lastTrouble_ = t;
    return t;
  };
  if (Injected() != StoreTrouble::None) return fail(Injected(), InjectedMessage(Injected()));
  // Takes the write lock before the first row, so a lock held elsewhere shows up here and not
  // halfway through the batch.
  if (!Exec(db_, "BEGIN IMMEDIATE", &failure)) return fail(Classify(db_), failure);
  for (const Change& c : changes) {
    sqlite3_stmt* stmt = c.value ? upsert_ : erase_;
    // Ends with each pass, because a statement must be reset before it can be bound again for the
    // next change.
    StatementScope scope(stmt);
    BindBytes(stmt, 1, c.key);
    if (c.value) {
      const Entry& e = *c.value;
      switch (e.kind) {
        case Entry::Kind::Int:
          sqlite3_bind_int(stmt, 2, kInt);
          sqlite3_bind_int64(stmt, 3, e.i);
          break;
        case Entry::Kind::Float:
          sqlite3_bind_int(stmt, 2, kFloat);
          // Goes through uint32_t so the stored number is never negative: -1.0f has the bits
          // 0xBF800000 and is stored as 3212836864, within the range the CHECK allows for floats.
          sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(e.f));
          break;
        case Entry::Kind::Text:
          sqlite3_bind_int(stmt, 2, kText);
          BindBytes(stmt, 3, e.s);
          break;
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      // Cause and message are taken before the ROLLBACK, which would replace the connection's
      // error.
      const StoreTrouble t = Classify(db_);
      const std::string what = std::string("key ") + Printable(c.key) + ": " + sqlite3_errmsg(db_);
      Exec(db_, "ROLLBACK", &failure);
      return fail(t, what);
    }
  }
  if (!Exec(db_, "COMMIT", &failure)) {
    const StoreTrouble t = Classify(db_);
    Exec(db_, "ROLLBACK", &failure);
    return fail(t, failure);
  }
  return StoreTrouble::None;
}

// Takes ownership of db; the path serves only for messages. Prepare must succeed before any other
// method is used.
SqliteStore::SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteStore::~SqliteStore() {
  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (sqlite3_stmt* stmt : {lookup_, upsert_, erase_, eraseAll_, list_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// Compiling the statements also tests the schema: a missing table or column makes it fail here,
// while the store is being opened, and not at the first save. The numbers ?1 to ?3 must match the
// indexes bound in Lookup, Write and Apply.
bool SqliteStore::Prepare(std::string* error) {
  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } const statements[] = {
      {&lookup_, "SELECT kind, value FROM zv_kv WHERE key = ?1"},
      {&upsert_, "INSERT OR REPLACE INTO zv_kv(key, kind, value) VALUES (?1, ?2, ?3)"},
      {&erase_, "DELETE FROM zv_kv WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM zv_kv"},
      {&list_, "SELECT key, kind, value FROM zv_kv ORDER BY key"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) {
      *error = std::string("unexpected schema: ") + sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// Keeps the failure for later, since getters and setters have no way to return one. It must follow
// the failed step directly, before another call on db_ replaces the error.
void SqliteStore::Fail(const std::string& what, std::string_view key) const {
  lastTrouble_ = Classify(db_);
  lastError_ =
      "store file " + Quote(path_) + ": " + what + " key " + Printable(key) + " failed: " + sqlite3_errmsg(db_);
}

// The caller must hold a StatementScope on lookup_. On true the row is still current, with the
// kind in column 0 and the value in column 1. A missing key and a failed read both give false, but
// only the failure is recorded.
bool SqliteStore::Lookup(std::string_view key) const {
  BindBytes(lookup_, 1, key);
  const int rc = sqlite3_step(lookup_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Fail("reading", key);
  return false;
}

bool SqliteStore::HasKey(std::string_view key) const {
  StatementScope scope(lookup_);
  return Lookup(key);
}

int32_t SqliteStore::GetInt(std::string_view key, int32_t fallback) const {
  StatementScope scope(lookup_);
  // A value of another kind is not converted: asking for an int where a float was saved gives the
  // fallback. The columns may be read only after Lookup has found a row, so the order of the tests
  // matters.
  if (!Lookup(key) || sqlite3_column_int(lookup_, 0) != kInt) return fallback;
  return static_cast<int32_t>(sqlite3_column_int64(lookup_, 1));
}

float SqliteStore::GetFloat(std::string_view key, float fallback) const {
  StatementScope scope(lookup_);
  if (!Lookup(key) || sqlite3_column_int(lookup_, 0) != kFloat) return fallback;
  return std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(lookup_, 1)));
}

std::string SqliteStore::GetString(std::string_view key, std::string_view fallback) const {
  StatementScope scope(lookup_);
  if (!Lookup(key) || sqlite3_column_int(lookup_, 0) != kText) return std::string(fallback);
  // The copy is made before the scope resets the statement and SQLite's bytes go away.
  return ColumnBytes(lookup_, 1);
}

// Outside a transaction each call commits by itself. isText chooses between the two values,
// because an empty text is a valid value and cannot stand for "none".
void SqliteStore::Write(std::string_view key, int kind, int64_t integer, std::string_view text, bool isText) {
  if (Injected() != StoreTrouble::None) {
    lastTrouble_ = Injected();
    lastError_ =
        "store file " + Quote(path_) + ": writing key " + Printable(key) + " failed: " + InjectedMessage(Injected());
    return;
  }
  StatementScope scope(upsert_);
  BindBytes(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, kind);
  if (isText) {
    BindBytes(upsert_, 3, text);
  } else {
    sqlite3_bind_int64(upsert_, 3, integer);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE) Fail("writing", key);
}

void SqliteStore::SetInt(std::string_view key, int32_t value) { Write(key, kInt, value, {}, false); }

void SqliteStore::SetFloat(std::string_view key, float value) {
  Write(key, kFloat, std::bit_cast<uint32_t>(value), {}, false);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) { Write(key, kText, 0, value, true); }

void SqliteStore::DeleteKey(std::string_view key) {
  StatementScope scope(erase_);
  BindBytes(erase_, 1, key);
  // Deleting a key that is not there also ends in SQLITE_DONE and is no failure.
  if (sqlite3_step(erase_) != SQLITE_DONE) Fail("deleting", key);
}

void SqliteStore::DeleteAll() {
  StatementScope scope(eraseAll_);
  if (sqlite3_step(eraseAll_) != SQLITE_DONE) {
    lastError_ = "store file " + Quote(path_) + ": deleting all keys failed: " + sqlite3_errmsg(db_);
  }
}

// Lists the entries in byte order of their keys. If the scan breaks off, the rows read so far are
// returned and the error is kept in lastError_.
std::vector<KeyValueStore::Entry> SqliteStore::Entries() const {
  std::vector<Entry> out;
  StatementScope scope(list_);
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    Entry e;
    e.key = ColumnBytes(list_, 0);
    switch (sqlite3_column_int(list_, 1)) {
      case kInt:
        e.kind = Entry::Kind::Int;
        e.i = static_cast<int32_t>(sqlite3_column_int64(list_, 2));
        break;
      case kFloat:
        e.kind = Entry::Kind::Float;
        e.f = std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(list_, 2)));
        break;
      // The CHECK admits no kind but the three, so in a table made by this schema only text gets
      // here.
      default:
        e.kind = Entry::Kind::Text;
        e.s = ColumnBytes(list_, 2);
        break;
    }
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) {
    lastError_ = "store file " + Quote(path_) + ": listing entries failed: " + sqlite3_errmsg(db_);
  }
  return out;
}

}  // namespace zv
