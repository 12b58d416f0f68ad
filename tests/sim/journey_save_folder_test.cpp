// A data folder that cannot be written (a folder made read-only, a share mounted so): the notice
// names the folder and the game plays on what was saved. It must not speak of a read-only save
// file, nor of moving a file that is not there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "platform/store/ProgressStore.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";
constexpr uid_t kNobody = 65534;

// The last dump of a run of `script` saving to `save`.
json LastDump(const std::string& save, const std::string& script) {
  std::istringstream in(script + "dump\n");
  std::ostringstream out, err;
  if (Run({"--save", save}, in, out, err, kContent) != 0) return json{{"error", err.str()}};
  const auto dumps = testing::Dumps(out.str());
  return dumps.empty() ? json{{"error", "no dump"}} : dumps.back();
}

// Runs `journey` in a child process as a user that folder permissions bind (root writes to any
// folder), and hands back what it wrote.
std::string AsPlayer(const fs::path& dir, const std::function<json()>& journey) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  if (::geteuid() == 0 && ::chown(dir.c_str(), kNobody, kNobody) != 0) return R"({"error":"chown"})";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) result = R"({"error":"setuid"})";
    else result = journey().dump();
    const char* p = result.data();
    for (std::size_t left = result.size(); left > 0;) {
      const ssize_t n = ::write(pipeFds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("zv-save-folder-" + std::to_string(::getpid()));
  Folder() {
    Clear();
    fs::create_directories(dir);
  }
  ~Folder() { Clear(); }
  void Clear() {
    std::error_code ec;
    if (fs::exists(dir, ec)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
};

TEST(SaveFolderJourney, AFolderThatCannotBeWrittenIsNamedAndWhatWasSavedPlaysOn) {
  const Folder f;
  const std::string save = (f.dir / "progress.db").string();
  const std::string folder = f.dir.string();
  const json r = json::parse(AsPlayer(f.dir, [&] {
    json out;
    // Saved progress first, then the folder made read-only.
    out["before"] = LastDump(save, "wait 2\nset Coin 77\nwait 1\n");
    ::chmod(folder.c_str(), 0555);
    out["kept"] = LastDump(save, "wait 2\nset Coin 90\nwait 1\n");
    ::chmod(folder.c_str(), 0755);
    out["after"] = LastDump(save, "wait 2\n");
    // No file at all, in a folder that cannot be written.
    std::remove(save.c_str());
    for (const char* part : {"-wal", "-shm", ".lock"}) std::remove((save + part).c_str());
    ::chmod(folder.c_str(), 0555);
    out["empty"] = LastDump(save, "wait 2\n");
    ::chmod(folder.c_str(), 0755);
    return out;
  }));
  ASSERT_FALSE(r.contains("error")) << r.dump();
  for (const char* run : {"before", "kept", "after", "empty"})
    ASSERT_FALSE(r[run].contains("error")) << run << ": " << r[run].dump();

  EXPECT_EQ(r["before"]["notice"], "");
  const std::string problem = "Progress not saved: the folder " + folder + " cannot be written";
  const std::string startup = "The folder for saved progress, " + folder +
                              ", cannot be written (Permission denied). You can play on what was saved; the game saves "
                              "again as soon as it can.";
  for (const char* run : {"kept", "empty"}) EXPECT_EQ(r[run]["notice"], problem + "\n" + startup) << run;
  // What was saved before is played on; what is set while the folder is shut is not on disk.
  EXPECT_EQ(r["kept"]["prefs"]["Coin"], 90);
  EXPECT_EQ(r["after"]["prefs"]["Coin"], 77);
  EXPECT_EQ(r["after"]["notice"], "");
  EXPECT_EQ(r["empty"]["prefs"]["Coin"], 0);
  // Nothing was moved aside: there was nothing wrong with the file.
  for (const auto& e : fs::directory_iterator(f.dir))
    EXPECT_EQ(e.path().filename().string().find("read-only"), std::string::npos) << e.path();
}

TEST(SaveFolderJourney, WhatIsSetWhileTheFolderIsShutLandsOnceItOpens) {
  const Folder f;
  const std::string save = (f.dir / "progress.db").string();
  const std::string folder = f.dir.string();
  const json r = json::parse(AsPlayer(f.dir, [&] {
    ::chmod(folder.c_str(), 0555);
    zv::ProgressStore::Options manual;
    manual.retryThread = false;
    auto store = zv::ProgressStore::Open(save, manual);
    store->SetInt("Coin", 12);
    json out;
    out["shut"] = static_cast<int>(store->Report().problem);
    out["retryShut"] = store->RetryNow();
    ::chmod(folder.c_str(), 0755);
    out["retryOpen"] = store->RetryNow();
    out["open"] = static_cast<int>(store->Report().problem);
    out["unsaved"] = store->Close();
    out["coin"] = zv::ProgressStore::Open(save, manual)->GetInt("Coin", -1);
    return out;
  }));
  ASSERT_FALSE(r.contains("error")) << r.dump();
  EXPECT_EQ(r["shut"], static_cast<int>(zv::SaveProblem::FolderReadOnly));
  EXPECT_EQ(r["retryShut"], false);
  EXPECT_EQ(r["retryOpen"], true);
  EXPECT_EQ(r["open"], static_cast<int>(zv::SaveProblem::None));
  EXPECT_EQ(r["unsaved"], "");
  EXPECT_EQ(r["coin"], 12);
}

}  // namespace
}  // namespace zorvane::sim
