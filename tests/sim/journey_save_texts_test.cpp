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
    words["save.start.alreadyRunning"] = "Play on; the other window keeps the progress.";
    words["save.start.folderNotMade"] = "{0} is not a folder ({1}).";
    words["save.start.notAStoreNothing"] = "That file was not ours.";
    words["save.start.keptAs"] = "See {1} in {0}.";
    std::ofstream(dir / "content" / "strings" / "en.json") << words.dump(2);
  }
  ~Reworded() { fs::remove_all(dir); }
};

// The notice once `script` has run on `save`.
std::string NoticeAtEnd(const Reworded& r, const std::string& save, const std::string& script) {
  std::istringstream in(script + "dump\n");
  std::ostringstream out, err;
  const int status = Run({"--save", save}, in, out, err, (r.dir / "content").string());
  EXPECT_EQ(status, 0) << err.str();
  const auto dumps = testing::Dumps(out.str());
  return dumps.empty() ? "(no dump)" : dumps.back()["notice"].get<std::string>();
}

TEST(SaveTextsJourney, TheNoticeSaysEachProblemInTheStringsFilesWords) {
  const Reworded r;
  const std::string save = (r.dir / "progress.db").string();
  std::ofstream(r.dir / "plain") << "a file where the folder should be";
  fs::create_directories(r.dir / "text");
  std::ofstream(r.dir / "text" / "progress.db") << "level=12\n";
  const std::string folder = (r.dir / "plain/zorvane").string();
  struct Case {
    const char* what;
    std::string save, script, notice;
    bool holdLock = false;
  };
  const Case cases[] = {
      {"a full disk", save, "wait 2\ndisk full\nset Coin 5\nwait 1\n", "The disk is full, nothing is saved"},
      {"a folder that cannot be made", folder + "/progress.db", "wait 2\n",
       "No folder " + folder + " for your progress\n" + folder + " is not a folder (Not a directory)."},
      {"a second copy", save, "wait 2\n",
       "Another copy of the game saves here\nPlay on; the other window keeps the progress.", true},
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
  // A file that is not a store is moved aside under a dated name: told with the table's words
  // and its placeholders in the table's order.
  const std::string moved = NoticeAtEnd(r, (r.dir / "text" / "progress.db").string(), "wait 2\n");
  EXPECT_EQ(moved.rfind("That file was not ours. See progress.not-a-store-", 0), 0u) << moved;
  EXPECT_TRUE(moved.ends_with(".db in " + (r.dir / "text").string() + ".")) << moved;
}

}  // namespace
}  // namespace zorvane::sim
