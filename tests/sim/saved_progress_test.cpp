// Saved progress through the assembled game from a cold launch: bad save files, a disk that
// fills up, a lock held by another program, a second copy of the game, and a crash while saving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/sim/Simulator.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/UnsavedFile.h"

namespace zorvane::sim {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = ZV_SOURCE_DIR;

struct Result {
  int status;
  std::string out, err;
};

Result RunSim(std::vector<std::string> args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, kRoot + "/content");
  return {status, out.str(), err.str()};
}

nlohmann::json LastDump(const std::string& out) {
  const auto at = out.rfind("\n{");
  return nlohmann::json::parse(at == std::string::npos ? out : out.substr(at + 1));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Visible(const nlohmann::json& dump, const std::string& name) {
  for (const auto& v : dump["visible"])
    if (v == name) return true;
  return false;
}

std::string Notice(const nlohmann::json& dump) {
  return Visible(dump, "saveNotice") ? dump["texts"].value("saveNoticeText", "") : "";
}

// Reads an integer straight from the file, read-only.
int OnDisk(const std::string& path, const std::string& key) {
  std::string note;
  for (const auto& e : zv::SqliteStore::Recover(path, &note))
    if (e.key == key) return e.i;
  return -1;
}

class Folder {
 public:
  Folder() {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("zv_simsave_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

const std::string kLevel1 = kRoot + "/content/levels/01.json";
// Wins level 1, which writes "Level no" 2.
std::string WinLevel1() { return ReadFile(kRoot + "/tests/scenarios/level01.sim") + "wait 3\n"; }

// A store the game made, with many rows besides its own so that one damaged page leaves the rest.
void MakeSave(const std::string& path, int levelNo) {
  std::string script = "wait 2\n";
  for (int i = 0; i < 200; ++i) script += "set row" + std::to_string(1000 + i) + " \"" + std::string(60, 'x') + "\"\n";
  const auto r = RunSim({"--save", path, "--set", "Level no=" + std::to_string(levelNo), "--set", "Coin=150"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  fs::remove(path + ".lock");
}

TEST(SavedProgress, ABadSaveFileNeverStopsTheGame) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* tells;
    int levelShown;  // the level label after start: recovered, or a fresh game's 1
  };
  const Case cases[] = {
      {"text", [](const std::string& p) { WriteFile(p, "level=12\n"); }, "not one of this game's", 1},
      {"a damaged page",
       [](const std::string& p) {
         MakeSave(p, 3);
         std::string bytes = ReadFile(p);
         ASSERT_GE(bytes.size(), 6u * 4096);
         for (std::size_t i = 4 * 4096 + 100; i < 5 * 4096 - 100; ++i) bytes[i] = 'U';
         WriteFile(p, bytes);
       },
       "could be recovered", 3},
      {"truncated",
       [](const std::string& p) {
         MakeSave(p, 4);
         const std::string bytes = ReadFile(p);
         WriteFile(p, bytes.substr(0, bytes.size() - 5000));
       },
       "could be recovered", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    const std::string save = dir.File("progress.db");
    c.make(save);
    const std::string before = ReadFile(save);
    const auto r = RunSim({"--save", save, "--json"}, "wait 2\ndump\nclick saveNoticeOk\nframes 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto first = LastDump(r.out.substr(0, r.out.rfind("\n{")));
    const std::string notice = Notice(first);
    EXPECT_NE(notice.find(c.tells), std::string::npos) << notice;
    // The copy is named in the notice and holds the file as it was.
    std::string aside;
    for (const auto& n : dir.Names())
      if (n.find("progress.") == 0 && n.size() > 3 && n.ends_with(".db") && n != "progress.db") aside = dir.File(n);
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(notice.find("kept in " + dir.File("").substr(0, dir.File("").size() - 1) + " as " +
                          fs::path(aside).filename().string()),
              std::string::npos)
        << notice;
    EXPECT_TRUE(ReadFile(aside) == before);
    EXPECT_EQ(first["texts"].value("levelText", ""), std::to_string(c.levelShown));
    // Dismissed, it goes; the game is saving to a fresh file.
    EXPECT_EQ(Notice(LastDump(r.out)), "");
    EXPECT_EQ(OnDisk(save, "Level no"), c.levelShown);
  }
}

TEST(SavedProgress, AFullDiskShowsTheNoticeRetriesAndLosesNothing) {
  Folder dir;
  const std::string save = dir.File("progress.db");
  const auto r = RunSim({"--save", save, "--levels", kLevel1, "--json"},
                        "wait 2\ndisk full\n" + WinLevel1() + "dump\ndisk ok\nwait 1\ndump\nwait 5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto full = LastDump(r.out.substr(0, r.out.rfind("\n{", r.out.rfind("\n{") - 1)));
  EXPECT_EQ(Notice(full), "Progress not saved: disk full");
  EXPECT_EQ(full["prefs"].value("Level no", 0), 2);  // the game goes on with what it set
  const std::string dumps = r.out.substr(0, r.out.rfind("\n{"));
  EXPECT_EQ(Notice(LastDump(dumps)), "Progress saved again");
  EXPECT_EQ(Notice(LastDump(r.out)), "");  // and then it goes
  EXPECT_EQ(OnDisk(save, "Level no"), 2);
  EXPECT_FALSE(fs::exists(zv::unsaved::PathFor(save)));
}

TEST(SavedProgress, ALockHeldElsewhereKeepsWhatWasSetForTheNextStart) {
  Folder dir;
  const std::string save = dir.File("progress.db");
  ASSERT_EQ(RunSim({"--save", save}, "wait 2\n").status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto locked = RunSim({"--save", save, "--levels", kLevel1, "--json"}, WinLevel1());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(locked.status, 0) << locked.err;
  EXPECT_EQ(Notice(LastDump(locked.out)), "Progress not saved: locked by another program");
  EXPECT_EQ(OnDisk(save, "Level no"), 1);
  EXPECT_NE(locked.err.find(zv::unsaved::PathFor(save)), std::string::npos) << locked.err;

  const auto next = RunSim({"--save", save, "--levels", kLevel1, "--json"}, "wait 2\n");
  ASSERT_EQ(next.status, 0) << next.err;
  const auto dump = LastDump(next.out);
  EXPECT_EQ(dump["prefs"].value("Level no", 0), 2);
  EXPECT_EQ(Notice(dump), "");
  EXPECT_EQ(OnDisk(save, "Level no"), 2);
  EXPECT_FALSE(fs::exists(zv::unsaved::PathFor(save)));
}

TEST(SavedProgress, ASecondCopyAndAMissingFolderPlayInMemoryAndSaySo) {
  Folder dir;
  const std::string save = dir.File("progress.db");
  ASSERT_EQ(RunSim({"--save", save}, "wait 2\nset Coin 40\n").status, 0);
  const int lock = ::open((save + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const auto second = RunSim({"--save", save, "--levels", kLevel1, "--json"}, WinLevel1());
  ::close(lock);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(Notice(LastDump(second.out)).find("already running"), std::string::npos);
  EXPECT_EQ(OnDisk(save, "Level no"), 1);  // the other copy's progress stays as it was
  EXPECT_EQ(OnDisk(save, "Coin"), 40);

  WriteFile(dir.File("plain"), "a file where the folder should be");
  const auto nowhere = RunSim({"--save", dir.File("plain/zorvane/progress.db"), "--json"}, "wait 2\n");
  ASSERT_EQ(nowhere.status, 0) << nowhere.err;
  EXPECT_NE(Notice(LastDump(nowhere.out)).find("cannot be made"), std::string::npos);
}

TEST(SavedProgress, ANumberTooLargeForADoubleIsRefusedWithTheFileAndPlace) {
  Folder dir;
  std::string level = ReadFile(kLevel1);
  level.replace(level.find("[-2.5, 56, 1]"), 13, "[-2.5, 1e400, 1]");
  const std::string file = dir.File("01.json");
  WriteFile(file, level);
  const auto r = RunSim({"--levels", file}, "wait 2\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/camera/position/1"), std::string::npos) << r.err;
}

// kill -9 while the game saves, again and again: every value the simulator said was saved is
// there after the crash, and the file always opens as a store.
TEST(SavedProgress, EveryAcknowledgedValueSurvivesKillNine) {
  Folder dir;
  const std::string save = dir.File("progress.db");
  std::mt19937 random(14);
  int base = 0;
  // A few dozen cycles in the test command (fewer under AddressSanitizer, where each start takes
  // most of a second); ZV_CRASH_CYCLES=1000 for a long run.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kCycles = 8;
#else
  constexpr int kCycles = 30;
#endif
  const char* asked = std::getenv("ZV_CRASH_CYCLES");
  const int cycles = asked && std::atoi(asked) > 0 ? std::atoi(asked) : kCycles;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    std::string script = "wait 2\n";
    for (int i = 1; i <= 400; ++i) script += "set n " + std::to_string(base + i) + "\nframes 1\n";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::istringstream in(script);
      std::ostringstream err;
      zorvane::sim::Run({"--save", save, "--trace"}, in, std::cout, err, kRoot + "/content");
      std::cout.flush();
      ::_exit(0);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    // Killed at a random moment once it has begun saving (its first "set" said), however long
    // the start takes on a slow build.
    std::string seen;
    const auto start = std::chrono::steady_clock::now();
    auto killAt = start + std::chrono::seconds(20);
    bool saving = false;
    char buf[4096];
    while (std::chrono::steady_clock::now() < killAt) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
      else if (n == 0) break;
      else ::usleep(200);
      if (!saving && seen.find("] set n ") != std::string::npos) {
        saving = true;
        killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 60);
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);

    // The last "set n V" said whole, without "(not saved yet)".
    int acknowledged = base;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find("] set n ");
      if (at == std::string::npos || !lines || line.find("not saved") != std::string::npos) continue;
      acknowledged = std::stoi(line.substr(at + 8));
    }
    std::string error;
    auto store = zv::SqliteStore::Open(save, &error);
    ASSERT_TRUE(store) << error;
    const int found = store->GetInt("n", base);
    EXPECT_GE(found, acknowledged);
    EXPECT_LE(found, base + 400);
    // The game's own progress is whole too (absent only when killed before it first saved).
    EXPECT_EQ(store->GetInt("Level no", 1), 1);
    base = found;
  }
  EXPECT_GT(base, 0) << "no write was ever acknowledged";
}

}  // namespace
}  // namespace zorvane::sim
