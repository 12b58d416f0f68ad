/*
 * Runs the same key-value expectations against an in-memory backend and an SQLite one, then checks
 * what holds only for a database file. The shared tests are parameterised over a factory that gets
 * a temporary directory, so each test starts with a new store and reaches it through the
 * KeyValueStore interface. The SQLite tests open their files themselves, often more than once, to
 * check persistence, commits, lock failures and refused files. Comparisons go down to raw bytes
 * and float bits, because ordinary equality would miss some of the changes a backend could make.
 */
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;
using Kind = KeyValueStore::Entry::Kind;

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  // The process id keeps parallel test processes apart and the counter keeps directories within
  // one process apart. An earlier process may have had the same id and left files behind, hence
  // the removal before creating.
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("zv_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  // The error_code overload is used because an exception leaving a destructor would end the whole
  // test run. A directory that can't be removed is just left.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Builds a path only and creates nothing, so tests can also name files that must not exist yet.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names come in directory iteration order, which is unspecified.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

// A file that can't be opened reads as an empty string, so a caller that needs content must check
// for that itself.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are written out before a store opens the file. Empty
// input still creates a zero-byte file.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ASSERT_TRUE can't be used in a function that returns a value, so a failed open is recorded and a
// null pointer comes back. A caller must check the result before using it.
std::unique_ptr<SqliteStore> OpenOrFail(const std::string& path) {
  std::string error;
  auto store = SqliteStore::Open(path, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

// Behaviour both backends must share.
struct Backend {
  // Becomes the last part of the test name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(const TempDir&)> make;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failure would show the
// parameter as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class StoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, which is why the bodies dereference
  // store_ without a check.
  void SetUp() override {
    store_ = GetParam().make(dir_);
    ASSERT_TRUE(store_);
  }
  // Declared before store_ so that it is destroyed after it: the database is closed before its
  // directory is removed.
  TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

// Floats whose bits a careless backend would change.
const std::vector<float>& AwkwardFloats() {
  static const std::vector<float> values = {
      0.0f,
      -0.0f,
      1.0f / 3.0f,
      -123456.789f,
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(0x7FC00001u),  // quiet NaN, payload
      std::bit_cast<float>(0xFFA00000u),  // negative NaN
  };
  return values;
}

TEST_P(StoreContract, EveryKindRoundTrips) {
  KeyValueStore& s = *store_;
  // The fallback 7 is not among the values, so a lost write can't pass as a correct read.
  for (int32_t v : {0, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    s.SetInt("int", v);
    EXPECT_EQ(s.GetInt("int", 7), v);
  }
  for (float v : AwkwardFloats()) {
    s.SetFloat("float", v);
    // Compared as bits, since NaN never equals itself and -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat("float", 7.0f)), std::bit_cast<uint32_t>(v)) << v;
  }
  // The explicit length 10 keeps the part after the NUL, which a plain literal would lose on
  // conversion. The empty text must come back as a stored value, not as the fallback.
  const std::string texts[] = {"",
                               "plain",
                               "caf\xC3\xA9 \xF0\x9F\x9A\x97",
                               std::string("nul\0inside", 10),
                               "\xFF\xFE not utf-8",
                               "'; DROP TABLE zv_kv; --",
                               std::string(100000, 'x')};
  for (const std::string& v : texts) {
    s.SetString("text", v);
    EXPECT_EQ(s.GetString("text", "fallback"), v);
  }
  // Keys are bytes too, including the empty key and embedded NULs.
  const std::string keys[] = {"", std::string("a\0b", 3), std::string("a\0c", 3), "\xC3\xA9", "' OR 1=1 --"};
  // All keys are written before one is read. If keys were cut at the NUL, "a\0b" and "a\0c" would
  // both become "a", and the first would read 102 instead of 101.
  for (std::size_t i = 0; i < std::size(keys); ++i) s.SetInt(keys[i], static_cast<int32_t>(i) + 100);
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_TRUE(s.HasKey(keys[i]));
    EXPECT_EQ(s.GetInt(keys[i]), static_cast<int32_t>(i) + 100);
  }
  // The two keys beginning with "a" and a NUL must not answer for their shared prefix.
  EXPECT_FALSE(s.HasKey("a"));
}

TEST_P(StoreContract, AKeyHoldsOneKindAndOtherKindsReadAsFallback) {
  KeyValueStore& s = *store_;
  s.SetInt("k", 5);
  s.SetString("k", "five");
  EXPECT_EQ(s.GetString("k"), "five");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  s.SetFloat("k", 5.5f);
  EXPECT_EQ(s.GetFloat("k"), 5.5f);
  EXPECT_EQ(s.GetString("k", "none"), "none");
  // Three writes of three kinds under one key leave one entry, holding the last kind.
  ASSERT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(s.Entries()[0].kind, Kind::Float);

  // Each row reads one key as all three kinds. Only the getter matching the stored kind may return
  // the value: "i" holds an int, so it gives 3, then the fallbacks -9.5 and "fb". "k" still holds
  // the 5.5 written above.
  struct Case {
    const char* key;
    int32_t intFallback;
    float floatFallback;
    const char* textFallback;
    int32_t wantInt;
    float wantFloat;
    const char* wantText;
  };
  s.SetInt("i", 3);
  s.SetString("t", "text");
  const Case cases[] = {
      {"missing", -9, -9.5f, "fb", -9, -9.5f, "fb"},
      {"i", -9, -9.5f, "fb", 3, -9.5f, "fb"},
      {"k", -9, -9.5f, "fb", -9, 5.5f, "fb"},
      {"t", -9, -9.5f, "fb", -9, -9.5f, "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s.GetInt(c.key, c.intFallback), c.wantInt);
    EXPECT_EQ(s.GetFloat(c.key, c.floatFallback), c.wantFloat);
    EXPECT_EQ(s.GetString(c.key, c.textFallback), c.wantText);
  }
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetFloat("missing"), 0.0f);
  EXPECT_EQ(s.GetString("missing"), "");
}

TEST_P(StoreContract, DeletingRemovesKeys) {
  KeyValueStore& s = *store_;
  s.SetInt("a", 1);
  s.SetFloat("b", 2.0f);
  s.SetString("c", "3");
  s.DeleteKey("b");
  // Deleting an absent key must change nothing, which the count of two entries below confirms.
  s.DeleteKey("never-set");
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_EQ(s.GetFloat("b", -1.0f), -1.0f);
  EXPECT_TRUE(s.HasKey("a"));
  EXPECT_EQ(s.Entries().size(), 2u);
  s.DeleteAll();
  EXPECT_TRUE(s.Entries().empty());
  EXPECT_FALSE(s.HasKey("a"));
  s.SetInt("a", 4);  // still usable afterwards
  EXPECT_EQ(s.GetInt("a"), 4);
}

TEST_P(StoreContract, EntriesAreSortedByKeyBytes) {
  KeyValueStore& s = *store_;
  // Insertion order differs from byte order; bytes >= 0x80 sort after ASCII.
  s.SetString("\xC3\xA9", "e-acute");
  s.SetInt("b", 2);
  s.SetInt("aa", 11);
  s.SetFloat("a", 1.5f);
  s.SetInt("B", 20);
  s.SetInt("", 0);
  const auto entries = s.Entries();
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  // Bytes compare as unsigned: "B" (0x42) precedes "a" (0x61), and a prefix precedes the longer
  // key. With signed chars, 0xC3 would be negative and its key would sort before "B".
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "aa", "b", "\xC3\xA9"}));
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2].kind, Kind::Float);
  EXPECT_EQ(entries[2].f, 1.5f);
  EXPECT_EQ(entries[3].kind, Kind::Int);
  EXPECT_EQ(entries[3].i, 11);
  EXPECT_EQ(entries[5].kind, Kind::Text);
  EXPECT_EQ(entries[5].s, "e-acute");
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         ::testing::Values(Backend{"Memory",
                                                   [](const TempDir&) -> std::unique_ptr<KeyValueStore> {
                                                     return std::make_unique<MemoryStore>();
                                                   }},
                                           Backend{"Sqlite",
                                                   [](const TempDir& dir) -> std::unique_ptr<KeyValueStore> {
                                                     return OpenOrFail(dir.File("save.db"));
                                                   }}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

TEST(StoreSqlite, ValuesSurviveCloseAndReopen) {
  TempDir dir;
  const std::string path = dir.File("progress.db");
  {
    // The inner scope destroys the store, so the reads further down come from the file and not
    // from this object.
    auto store = OpenOrFail(path);
    ASSERT_TRUE(store);
    store->SetInt("level", 37);
    store->SetString("name", std::string("Pat\0ty", 6));
    for (std::size_t i = 0; i < AwkwardFloats().size(); ++i)
      store->SetFloat("f" + std::to_string(i), AwkwardFloats()[i]);
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // Setters return nothing, so a failed write shows up only here.
    EXPECT_EQ(store->LastError(), "");
  }
  auto store = OpenOrFail(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("level"), 37);
  EXPECT_EQ(store->GetString("name"), std::string("Pat\0ty", 6));
  for (std::size_t i = 0; i < AwkwardFloats().size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
              std::bit_cast<uint32_t>(AwkwardFloats()[i]))
        << "float " << i;
  }
  EXPECT_FALSE(store->HasKey("gone"));
  // The level, the name and one entry per float; the deleted key must not come back.
  EXPECT_EQ(store->Entries().size(), 2 + AwkwardFloats().size());
}

TEST(StoreSqlite, AWriteIsCommittedWhenTheCallReturns) {
  // A second connection sees the value while the first is still open: the
  // write was not left in an open transaction.
  TempDir dir;
  const std::string path = dir.File("save.db");
  auto writer = OpenOrFail(path);
  ASSERT_TRUE(writer);
  writer->SetInt("coins", 250);
  auto reader = OpenOrFail(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->GetInt("coins"), 250);
  // The reader has already read the key once, so this also shows that it keeps no old value or
  // snapshot between calls.
  writer->SetInt("coins", 300);
  EXPECT_EQ(reader->GetInt("coins"), 300);
}

TEST(StoreSqlite, AFailedWriteIsReportedWithFileAndKey) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  auto store = OpenOrFail(path);
  ASSERT_TRUE(store);
  store->SetInt("stars", 1);
  // Another connection holding the write lock makes our write give up after
  // the busy timeout.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. The table
  // stays unchanged, so the rollback only has to release the lock.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("stars", 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_NE(store->LastError().find(path), std::string::npos) << store->LastError();
  EXPECT_NE(store->LastError().find("'stars'"), std::string::npos) << store->LastError();
  EXPECT_EQ(store->GetInt("stars"), 1);
  // Cleared first, so that an error found below can come only from the next write.
  store->ClearError();
  store->SetInt("stars", 3);
  EXPECT_EQ(store->LastError(), "");
  EXPECT_EQ(store->GetInt("stars"), 3);
}

TEST(StoreSqlite, FilesThatAreNotOurStoresAreRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* mentions;
  };
  // Returns a maker that runs the given SQL on a new database. It keeps only the pointer, which is
  // enough because string literals live for the whole program.
  const auto sqliteWith = [](const char* sql) {
    return [sql](const std::string& path) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    };
  };
  std::string noise(8192, '\0');
  // A fixed formula instead of a random source, so a failure repeats with the same bytes.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The rows get steadily closer to a real store: no database, a valid 16-byte header only, a
  // foreign database, the right table name without the marker, then the marker with a different
  // version or table. Each must be refused for its own reason, which the last column looks for in
  // the error text.
  const Case cases[] = {
      {"short text", [](const std::string& p) { WriteBytes(p, "level=12\n"); }, "not a valid store"},
      {"random bytes", [&](const std::string& p) { WriteBytes(p, noise); }, "not a valid store"},
      {"sqlite header then noise",
       [&](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + noise); }, "store"},
      {"another program's database",
       sqliteWith("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"),
       "another program"},
      {"our table name without our marker",
       sqliteWith("CREATE TABLE zv_kv(key BLOB PRIMARY KEY, kind INTEGER, value);"), "another program"},
      {"our marker from a newer schema",
       sqliteWith("CREATE TABLE t(x); PRAGMA application_id = 1515604822; PRAGMA user_version = 9;"), "version 9"},
      {"our marker with a wrong table",
       sqliteWith("CREATE TABLE t(x); PRAGMA application_id = 1515604822; PRAGMA user_version = 1;"), "schema"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("save.db");
    c.make(path);
    const std::string before = ReadBytes(path);
    // Guards against a maker that wrote nothing: a zero-byte file is accepted as a new store, so
    // the case would test something else.
    ASSERT_FALSE(before.empty());
    const auto namesBefore = dir.Names();

    std::string error;
    EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(dir.Names(), namesBefore);  // no journal or log left beside it
  }
}

TEST(StoreSqlite, OpenCreatesMissingFilesAndReportsUnusablePaths) {
  TempDir dir;
  // A zero-byte file holds nothing to lose and becomes a store.
  const std::string empty = dir.File("empty.db");
  WriteBytes(empty, "");
  auto store = OpenOrFail(empty);
  ASSERT_TRUE(store);
  store->SetInt("x", 1);
  EXPECT_EQ(store->GetInt("x"), 1);

  // The first path has a missing parent directory, which opening must not create. The second ends
  // in a separator and so can't be a file.
  for (const std::string& bad : {dir.File("no/such/dir/save.db"), dir.File("")}) {  // "" names the directory
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_EQ(SqliteStore::Open(bad, &error), nullptr);
    EXPECT_NE(error.find("'" + bad + "'"), std::string::npos) << error;
  }
  EXPECT_EQ(SqliteStore::Open(dir.File("none/x.db"), nullptr), nullptr);  // null error sink is fine
}

}  // namespace
}  // namespace zv
