/*
 * Runs the progress store, the SQLite store under it and the side-file format against real files
 * in a temporary folder. Tests set values through a store, then read the file separately with
 * OnDisk, so what the game sees and what was saved are checked apart. A failed write stays pending
 * in memory and is retried; what still fails at Close goes to a side file that the next open folds
 * back. The injected write fault is static state shared by all stores in the process, so it has to
 * be cleared. A store must be destroyed before its path is reopened for writing.
 */
#include "platform/store/ProgressStore.h"
#include "platform/store/UnsavedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Owns a fresh directory for one test and deletes it at scope end. Declare it before any store
// that uses it, so that the store closes before its files go.
class Folder {
 public:
  Folder() {
    static int counter = 0;
    // The process id separates test processes running at once, and the counter separates folders
    // within one process. Clearing the path first drops leftovers from an earlier process that had
    // the same id.
    path_ = fs::temp_directory_path() / ("zv_progress_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    // With an error_code, a failed removal is reported there instead of throwing filesystem_error
    // out of a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Only builds the path. Nothing is created, and the name may contain subfolders that do not
  // exist.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// Gives an empty string when the file cannot be opened, the same as for an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream closes on return, so the bytes are flushed before the caller opens the path again.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a key straight from the file (read-only, so even while writes are made to fail).
int32_t OnDisk(const std::string& path, const std::string& key, int32_t fallback = -1) {
  std::string note;
  for (const auto& e : SqliteStore::Recover(path, &note))
    if (e.key == key && e.kind == KeyValueStore::Entry::Kind::Int) return e.i;
  // Also reached when the key exists but is not an Int. The default of -1 keeps a missing key
  // distinct from a stored 0.
  return fallback;
}

// Short retries keep the tests quick, and the fixed stamp makes the names of moved-aside copies
// predictable, as in progress.damaged-20250101-120000.db.
ProgressStore::Options Quick() {
  ProgressStore::Options o;
  o.retryEvery = 10ms;
  o.stamp = [] { return std::string("20250101-120000"); };
  return o;
}

// Polls for up to 300 * 10 ms, about 3 s, then asks once more so that a change during the last
// sleep still counts.
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

// Clears an injected fault however a test ends.
struct FaultGuard {
  // Declared first in a test, the guard is destroyed last, so a store still open at an early
  // return closes with the fault in force.
  ~FaultGuard() { SqliteStore::InjectWriteFault(StoreTrouble::None); }
};

// A store with many rows, so that damage to one page leaves others readable.
void MakeBigStore(const std::string& path) {
  std::string error;
  auto s = SqliteStore::Open(path, &error);
  // A failed ASSERT returns only from this helper; the calling test carries on.
  ASSERT_TRUE(s) << error;
  s->SetInt("Coin", 150);
  s->SetInt("Level no", 7);
  // Starting at 1000 keeps every number four digits long, so the keys sort in numeric order.
  // Lowercase "row" sorts after "Coin" and "Level no", leaving those two at the front of the file.
  for (int i = 0; i < 200; ++i) s->SetString("row" + std::to_string(1000 + i), std::string(60, 'x'));
}

TEST(ProgressStore, AFailedWriteIsKeptShownAndRetriedUntilItLands) {
  FaultGuard guard;
  Folder dir;
  const std::string path = dir.File("progress.db");
  auto store = ProgressStore::Open(path, Quick());
  store->SetInt("Coin", 10);
  EXPECT_EQ(store->Report().problem, SaveProblem::None);

  SqliteStore::InjectWriteFault(StoreTrouble::DiskFull);
  const uint64_t before = store->ReportVersion();
  store->SetInt("Coin", 20);
  store->SetInt("Level", 3);
  EXPECT_EQ(store->GetInt("Coin"), 20);  // the game sees what it set
  EXPECT_EQ(store->Report().problem, SaveProblem::DiskFull);
  EXPECT_NE(store->ReportVersion(), before);
  // The 10 had already landed, so what waits is one change for "Coin" and one for "Level".
  EXPECT_EQ(store->PendingCount(), 2u);
  std::this_thread::sleep_for(50ms);  // retries keep failing while the disk is full
  EXPECT_EQ(OnDisk(path, "Coin"), 10);

  SqliteStore::InjectWriteFault(StoreTrouble::None);
  ASSERT_TRUE(WaitUntil([&] { return store->PendingCount() == 0; }));
  EXPECT_EQ(store->Report().problem, SaveProblem::None);
  // Two values landed but the count is 1: it goes up per recovery, not per value.
  EXPECT_EQ(store->Report().savedAgain, 1u);
  EXPECT_EQ(OnDisk(path, "Coin"), 20);
  EXPECT_EQ(OnDisk(path, "Level"), 3);
}

TEST(ProgressStore, ALockHeldElsewhereNeitherStallsTheGameNorLosesTheValue) {
  Folder dir;
  const std::string path = dir.File("progress.db");
  auto store = ProgressStore::Open(path, Quick());
  store->SetInt("Coin", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock but still admits readers, so the store's writes fail
  // while its file stays readable.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto start = std::chrono::steady_clock::now();
  store->SetInt("Coin", 2);
  store->SetInt("Coin", 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);  // was the 2 s busy timeout per write
  EXPECT_EQ(store->Report().problem, SaveProblem::Locked);
  EXPECT_EQ(store->GetInt("Coin"), 3);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(WaitUntil([&] { return store->PendingCount() == 0; }));
  EXPECT_EQ(store->Report().problem, SaveProblem::None);
  // Both 2 and 3 were set under the lock; the later one must be what lands.
  EXPECT_EQ(OnDisk(path, "Coin"), 3);
}

TEST(ProgressStore, WhatStillFailsOnQuitGoesToASideFileThatTheNextStartFoldsBack) {
  FaultGuard guard;
  Folder dir;
  const std::string path = dir.File("progress.db");
  {
    auto store = ProgressStore::Open(path, Quick());
    store->SetInt("Coin", 5);
    SqliteStore::InjectWriteFault(StoreTrouble::DiskFull);
    store->SetInt("Coin", 400);
    store->SetString("TimeStartRegenerating", "-8584975036854775808");
    store->SetFloat("regenerationTimer", 12.5f);
    // The three values set since the fault are pending here. The message must give their number
    // and the side file's path, so the player can be told both.
    const std::string said = store->Close();
    EXPECT_NE(said.find("3 values could not be saved"), std::string::npos) << said;
    EXPECT_NE(said.find(unsaved::PathFor(path)), std::string::npos) << said;
  }
  // Lifted only after the first store is destroyed, so its destructor cannot save the values late.
  // The main file still holds 5, and 400 can come only from the side file.
  SqliteStore::InjectWriteFault(StoreTrouble::None);
  EXPECT_EQ(OnDisk(path, "Coin"), 5);
  ASSERT_TRUE(fs::exists(unsaved::PathFor(path)));

  auto store = ProgressStore::Open(path, Quick());
  EXPECT_EQ(store->GetInt("Coin"), 400);
  EXPECT_EQ(store->GetString("TimeStartRegenerating"), "-8584975036854775808");
  EXPECT_EQ(store->GetFloat("regenerationTimer"), 12.5f);
  // Checked without waiting: folding back finishes inside Open, which also removes the side file
  // so that old values are not applied again on a later start.
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_FALSE(fs::exists(unsaved::PathFor(path)));
  EXPECT_EQ(OnDisk(path, "Coin"), 400);
}

TEST(ProgressStore, ASecondCopyOfTheGameIsToldAndLeavesTheFileAlone) {
  Folder dir;
  const std::string path = dir.File("progress.db");
  auto first = ProgressStore::Open(path, Quick());
  first->SetInt("Coin", 70);
  auto second = ProgressStore::Open(path, Quick());
  EXPECT_FALSE(second->Persistent());
  EXPECT_EQ(second->Report().problem, SaveProblem::AlreadyRunning);
  EXPECT_EQ(second->GetInt("Coin"), 70);  // the player's progress, to look at
  second->SetInt("Coin", 1);
  // The 1 lives only in the second store's memory. A side file here would be folded back at the
  // next start and replace the first copy's 70.
  EXPECT_EQ(second->Close(), "");
  EXPECT_FALSE(fs::exists(unsaved::PathFor(path)));
  EXPECT_EQ(OnDisk(path, "Coin"), 70);
  EXPECT_TRUE(first->Persistent());
  EXPECT_EQ(first->Report().problem, SaveProblem::None);
}

TEST(ProgressStore, AFolderThatCannotBeMadePlaysInMemoryAndSaysSo) {
  Folder dir;
  // A regular file stands where a parent folder is needed, so creating "plain/zorvane" must fail,
  // whatever the user's permissions.
  WriteBytes(dir.File("plain"), "a file, not a folder");
  auto store = ProgressStore::Open(dir.File("plain/zorvane/progress.db"), Quick());
  EXPECT_FALSE(store->Persistent());
  EXPECT_EQ(store->Report().problem, SaveProblem::FolderNotMade);
  // The detail names the folder that could not be made, not the database path inside it.
  EXPECT_EQ(store->Report().problemDetail, dir.File("plain/zorvane"));
  store->SetInt("Coin", 9);
  EXPECT_EQ(store->GetInt("Coin"), 9);
}

// Each file the game cannot use is moved to a dated copy with its bytes intact, what can be read
// from it is recovered into a fresh store, and the player is told what happened and where the copy is.
TEST(ProgressStore, ABadSaveFileIsMovedAsideAndWhatCanBeReadIsRecovered) {
  // One kind of unusable file and what opening it must lead to. The label is part of the copy's
  // file name, and keepsCoin also decides whether the recovered count must be above zero.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* label;  // in the copy's name
    SaveStartup tells;  // what the player is told
    bool keepsCoin;     // "Coin" (150) comes back
  };
  const auto sqliteWith = [](const char* sql) {
    // Captures the pointer, not the text, so the SQL must outlive the returned function; the
    // string literals passed below do.
    return [sql](const std::string& path) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    };
  };
  const Case cases[] = {
      {"text", [](const std::string& p) { WriteBytes(p, "level=12\n"); }, "not-a-store", SaveStartup::NotAStore, false},
      {"another program's database", sqliteWith("CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('a');"),
       "not-a-store", SaveStartup::NotAStore, false},
      {"a store from a newer build",
       sqliteWith("CREATE TABLE t(x); PRAGMA application_id = 1515604822; PRAGMA user_version = 9;"), "not-a-store",
       SaveStartup::NotAStore, false},
      {"a damaged page",
       [](const std::string& p) {
         MakeBigStore(p);
         std::string bytes = ReadBytes(p);
         // Guarantees that the fifth page, overwritten below from byte 16484 up to 20380, exists
         // and is not the last one.
         ASSERT_GE(bytes.size(), 6u * 4096);
         // A leaf in the middle; "Coin" sorts first and lives in the first leaf.
         for (std::size_t i = 4 * 4096 + 100; i < 5 * 4096 - 100; ++i) bytes[i] = 'U';
         WriteBytes(p, bytes);
       },
       "damaged", SaveStartup::Damaged, true},
      {"truncated",
       [](const std::string& p) {
         MakeBigStore(p);
         const std::string bytes = ReadBytes(p);
         // Cuts 5096 bytes: the whole last page and the final 1000 bytes of the page before it.
         // The front of the file, with "Coin", stays intact.
         WriteBytes(p, bytes.substr(0, bytes.size() - 4096 - 1000));
       },
       "damaged", SaveStartup::Damaged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    const std::string path = dir.File("progress.db");
    c.make(path);
    // Taken before the open, since afterwards the path holds the fresh store.
    const std::string before = ReadBytes(path);

    auto store = ProgressStore::Open(path, Quick());
    const std::string aside = dir.File(std::string("progress.") + c.label + "-20250101-120000.db");
    EXPECT_EQ(store->AsideCopy(), aside);
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print the contents of
    // both files.
    EXPECT_TRUE(ReadBytes(aside) == before) << "the copy differs from the file";
    const SaveReport r = store->Report();
    EXPECT_EQ(r.startup, c.tells);
    EXPECT_EQ(r.recovered > 0, c.keepsCoin) << r.recovered;
    EXPECT_EQ(r.asideName, fs::path(aside).filename().string());
    EXPECT_EQ(r.asideFolder, fs::path(aside).parent_path().string());
    EXPECT_EQ(r.problem, SaveProblem::None);
    EXPECT_EQ(store->GetInt("Coin", -1), c.keepsCoin ? 150 : -1);
    store->SetInt("Level no", 8);
    // Closes the store first, so the checks below read the finished file.
    store.reset();
    EXPECT_EQ(OnDisk(path, "Level no"), 8);  // a fresh, working store took its place
    EXPECT_EQ(OnDisk(path, "Coin"), c.keepsCoin ? 150 : -1);
  }
}

TEST(ProgressStore, AReadOnlyFileIsCopiedToAWritableOne) {
  // Root ignores the permission bits, so the chmod below would not make the file read-only.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only files";
  Folder dir;
  const std::string path = dir.File("progress.db");
  MakeBigStore(path);
  ::chmod(path.c_str(), 0444);
  auto store = ProgressStore::Open(path, Quick());
  EXPECT_EQ(store->AsideCopy(), dir.File("progress.read-only-20250101-120000.db"));
  EXPECT_EQ(store->Report().startup, SaveStartup::CopiedReadOnly);
  EXPECT_GT(store->Report().recovered, 0u);
  EXPECT_EQ(store->GetInt("Coin"), 150);
  store->SetInt("Coin", 151);
  EXPECT_EQ(store->Report().problem, SaveProblem::None);
  store.reset();
  EXPECT_EQ(OnDisk(path, "Coin"), 151);
}

TEST(ProgressStore, AFileLockedAtStartIsLeftInPlaceAndUsedOnceItIsFree) {
  Folder dir;
  const std::string path = dir.File("progress.db");
  {
    auto s = ProgressStore::Open(path, Quick());
    s->SetInt("Coin", 33);
  }
  std::error_code ec;
  fs::remove(path + ".lock", ec);
  // Exclusive locking mode keeps even readers out until the connection closes.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  auto store = ProgressStore::Open(path, Quick());
  EXPECT_EQ(store->AsideCopy(), "");
  // A lock is a passing trouble, so unlike a damaged file it causes no copy. New values wait in
  // memory until the file can be opened.
  EXPECT_EQ(store->Report().problem, SaveProblem::Locked);
  store->SetInt("Level no", 4);
  sqlite3_close(other);
  ASSERT_TRUE(WaitUntil([&] { return store->PendingCount() == 0; }));
  EXPECT_EQ(store->Report().problem, SaveProblem::None);
  store.reset();
  EXPECT_EQ(OnDisk(path, "Level no"), 4);
  // The 33 was saved before the lock, so the late opening must add to the old contents, not
  // replace them.
  EXPECT_EQ(OnDisk(path, "Coin"), 33);
}

// The store's own messages name the cause: a lock or a full disk is not a damaged file, and a
// refused file gets nothing written beside it.
TEST(StoreSqliteCauses, OpenNamesTheRealCauseAndTheProbeLeavesNoFilesBeside) {
  FaultGuard guard;
  Folder dir;
  const std::string path = dir.File("progress.db");
  { ASSERT_TRUE(SqliteStore::Open(path, nullptr)); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string error;
  StoreTrouble cause = StoreTrouble::None;
  EXPECT_EQ(SqliteStore::Open(path, &error, &cause), nullptr);
  EXPECT_EQ(cause, StoreTrouble::Locked);
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  // Guards against a lock being reported as a bad file, which could lead a caller to set a good
  // save aside.
  EXPECT_EQ(error.find("not a valid store"), std::string::npos) << error;
  sqlite3_close(other);

  SqliteStore::InjectWriteFault(StoreTrouble::DiskFull);
  EXPECT_EQ(SqliteStore::Open(dir.File("new.db"), &error, &cause), nullptr);
  // The variable still held Locked from the first attempt, so this also shows that each failure
  // sets its own cause.
  EXPECT_EQ(cause, StoreTrouble::DiskFull);
  EXPECT_NE(error.find("disk full"), std::string::npos) << error;
  SqliteStore::InjectWriteFault(StoreTrouble::None);

  // A foreign database in WAL mode, closed cleanly: probing it must not make a -wal or -shm.
  const std::string foreign = dir.File("foreign.db");
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Closing the last connection removes the -wal and -shm files, but the header still marks the
  // database as WAL. An ordinary read would create them again, and the listing taken next would no
  // longer match.
  sqlite3_close(other);
  const auto names = dir.Names();
  EXPECT_EQ(SqliteStore::Open(foreign, &error, &cause), nullptr);
  EXPECT_EQ(cause, StoreTrouble::NotAStore);
  EXPECT_NE(error.find("left untouched"), std::string::npos);
  EXPECT_EQ(dir.Names(), names);
}

TEST(UnsavedFile, ValuesComeBackBitForBitAndBadLinesAreNamed) {
  std::vector<SqliteStore::Change> changes;
  const auto add = [&](std::string key, KeyValueStore::Entry::Kind kind, int32_t i, float f, std::string s) {
    KeyValueStore::Entry e;
    e.key = key;
    e.kind = kind;
    e.i = i;
    e.f = f;
    e.s = std::move(s);
    changes.push_back({std::move(key), e});
  };
  using Kind = KeyValueStore::Entry::Kind;
  // Written as a subtraction because 2147483648 does not fit in an int before the minus sign
  // applies.
  add("Level no", Kind::Int, -2147483647 - 1, 0, "");
  // An empty key together with a NaN carrying extra bits. NaN never equals itself, so the loop
  // below compares floats as raw bits.
  add("", Kind::Float, 0, std::bit_cast<float>(0x7FC01234u), "");
  // The explicit lengths carry the key past its embedded zero byte, where a plain C string would
  // stop at "a". The value's 18 counts the literal's closing zero, so it ends in a zero byte too.
  add(std::string("a\0%\n b", 6), Kind::Text, 0, 0, std::string("line\nwith % and \xff", 18));
  add("empty", Kind::Text, 0, 0, "");
  // A change without a value must stay distinct from "empty", which has a value of zero length.
  changes.push_back({"gone", std::nullopt});

  std::vector<std::string> errors;
  const auto back = unsaved::Parse(unsaved::Format(changes), "x.unsaved", &errors);
  // The message is evaluated only on failure, when there is a first error to show.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(back.size(), changes.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].key, changes[i].key) << i;
    ASSERT_EQ(back[i].value.has_value(), changes[i].value.has_value()) << i;
    if (!back[i].value) continue;
    EXPECT_EQ(back[i].value->kind, changes[i].value->kind) << i;
    // Compared for all kinds: fields a kind does not use were set to zero above and must come back
    // as zero.
    EXPECT_EQ(back[i].value->i, changes[i].value->i) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(back[i].value->f), std::bit_cast<uint32_t>(changes[i].value->f)) << i;
    EXPECT_EQ(back[i].value->s, changes[i].value->s) << i;
  }

  // Only the second and ninth lines are valid entries. The six between fail on range, digit count,
  // escape, kind and, twice, an extra field, and none of them stops the reading of "Lives".
  const std::string text =
      "zorvane-unsaved 1\n"
      "i Coin 12\n"
      "i Coin 99999999999\n"
      "f t 3f80\n"
      "s name %G1\n"
      "q k 1\n"
      "i Level 1 2\n"
      "x k extra\n"
      "i Lives 3\n";
  errors.clear();
  const auto read = unsaved::Parse(text, "x.unsaved", &errors);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].value->i, 3);
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0], "x.unsaved:3: expected a 32-bit integer");
  EXPECT_EQ(errors[1], "x.unsaved:4: expected 8 hex digits of a float");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(errors[3].rfind("x.unsaved:6: expected a kind", 0), 0u) << errors[3];

  errors.clear();
  // Without the header nothing is read, not even the well-formed "Coin" line, and there is one
  // error rather than one per line.
  EXPECT_TRUE(unsaved::Parse("not ours\ni Coin 1\n", "y", &errors).empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("y:1: expected the header", 0), 0u);
}

}  // namespace
}  // namespace zv
