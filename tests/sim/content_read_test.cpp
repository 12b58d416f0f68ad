// Level files are read whole at launch, however long, and a file that cannot be read is named with
// what went wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

// Returns an empty string when the file cannot be opened, so a caller that needs the text has to
// check for that.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Result {
  int status;
  std::string out, err;
};
// Plays the script in-process against the shipped content, keeping trace output and error messages
// apart so each can be searched alone.
Result RunSim(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, kRoot + "/content");
  return {status, out.str(), err.str()};
}

TEST(ContentRead, ALongLevelFileIsReadWholeAndItsScriptWinsIt) {
  // Far longer than one read: the level's own text, then a comment field and trailing blanks.
  const std::string text = ReadFile(kRoot + "/content/levels/01.json");
  ASSERT_FALSE(text.empty());
  const std::size_t open = text.find('{');
  ASSERT_NE(open, std::string::npos);
  // The field goes in right after the opening brace and ends in a comma, so the level's own first
  // key must follow it. The result is over 120000 characters and still valid JSON.
  const std::string padded = text.substr(0, open + 1) + "\"comment\": \"" + std::string(70000, 'x') + "\"," +
                             text.substr(open + 1) + std::string(50000, '\n');
  const std::string file = ::testing::TempDir() + "/long-level.json";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the run
  // opens it.
  std::ofstream(file, std::ios::binary) << padded;
  const auto r = RunSim({"--levels", file, "--trace"}, ReadFile(kRoot + "/tests/scenarios/level01.sim"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("] win\n"), std::string::npos) << r.out.substr(0, 2000);
}

TEST(ContentRead, AFileThatCannotBeReadIsNamedAtLaunch) {
  const std::string dir = ::testing::TempDir() + "/a-folder.json";
  // A folder exists at its path but has no text to read, which separates "cannot read" from
  // "cannot open".
  std::filesystem::create_directories(dir);
  const std::string cut = ::testing::TempDir() + "/cut-level.json";
  {
    const std::string text = ReadFile(kRoot + "/content/levels/01.json");
    // Half the text loses at least the outer closing brace, so the parser must fail.
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
  }
  struct Case {
    std::string file, says;
  };
  for (const Case& c :
       {Case{dir, dir + ": (top): cannot read file"}, Case{cut, cut + ": (top): not valid JSON at line"},
        Case{kRoot + "/no/such/level.json", "level.json: (top): cannot open file"}}) {
    const auto r = RunSim({"--levels", c.file}, "wait 2\n");
    EXPECT_EQ(r.status, 2) << c.file;
    // A substring match, so the missing file's case can leave out the folders before level.json.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << r.err;
  }
}

}  // namespace
}  // namespace zorvane::sim
