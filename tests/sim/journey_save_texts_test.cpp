// The save notice says what keeps progress from being saved in the words of the strings file:
// the store only names the trouble (and the folder), so a table with other wording shows it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
const std::string kRoot = ZV_SOURCE_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped content with the save problems worded anew, in a folder of its own.
struct Reworded {
  fs::path dir = fs::temp_directory_path() / ("zv-save-texts-" + std::to_string(::getpid()));
  Reworded() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(kRoot + "/content", dir / "content", fs::copy_options::recursive);
    json words = json::parse(ReadFile(kRoot + "/content/strings/en.json"));
    words["save.problem.diskFull"] = "The disk is full, nothing is saved";
    words["save.problem.folderNotMade"] = "No folder {0} for your progress";
    words["save.problem.alreadyRunning"] = "Another copy of the game saves here";
    std::ofstream(dir / "content" / "strings" / "en.json") << words.dump(2);
  }
  ~Reworded() { fs::remove_all(dir); }
};

// The first line of the notice once `script` has run on `save`.
std::string NoticeAtEnd(const Reworded& r, const std::string& save, const std::string& script) {
  std::istringstream in(script + "dump\n");
  std::ostringstream out, err;
  const int status = Run({"--save", save}, in, out, err, (r.dir / "content").string());
  EXPECT_EQ(status, 0) << err.str();
  const auto dumps = testing::Dumps(out.str());
  if (dumps.empty()) return "(no dump)";
  // The problem's line; what happened at start may follow it.
  const std::string notice = dumps.back()["notice"].get<std::string>();
  return notice.substr(0, notice.find('\n'));
}

TEST(SaveTextsJourney, TheNoticeSaysEachProblemInTheStringsFilesWords) {
  const Reworded r;
  const std::string save = (r.dir / "progress.db").string();
  std::ofstream(r.dir / "plain") << "a file where the folder should be";
  struct Case {
    const char* what;
    std::string save, script, notice;
    bool holdLock = false;
  };
  const Case cases[] = {
      {"a full disk", save, "wait 2\ndisk full\nset Coin 5\nwait 1\n", "The disk is full, nothing is saved"},
      {"a folder that cannot be made", (r.dir / "plain/zorvane/progress.db").string(), "wait 2\n",
       "No folder " + (r.dir / "plain/zorvane").string() + " for your progress"},
      {"a second copy", save, "wait 2\n", "Another copy of the game saves here", true},
  };
  for (const Case& c : cases) {
    int lock = -1;
    if (c.holdLock) {
      lock = ::open((c.save + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << c.what;
    }
    EXPECT_EQ(NoticeAtEnd(r, c.save, c.script), c.notice) << c.what;
    if (lock >= 0) ::close(lock);
  }
}

}  // namespace
}  // namespace zorvane::sim
