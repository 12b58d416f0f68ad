// A broken level among the shipped ones stops the launch with its file, the place in it and what
// was expected, whichever way its text was read; no frame of the game runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

namespace fs = std::filesystem;
// The build has to define ZV_SOURCE_DIR as a string, the root of the source tree.
const std::string kRoot = ZV_SOURCE_DIR;

// Binary mode keeps line endings as they are. A file that can't be opened gives an empty string,
// which Replaced then reports as text not found.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Replaces the first match only. A missing match fails the test, since the level would otherwise
// stay unbroken and the case would prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ContentLaunchErrors, ABrokenLevelIsNamedWithItsPlaceAndNothingStarts) {
  const std::string dir = ::testing::TempDir() + "/broken-content";
  // A folder left from an earlier run would make the copy fail, as copying doesn't overwrite
  // existing files by default.
  fs::remove_all(dir);
  fs::copy(kRoot + "/content", dir, fs::copy_options::recursive);
  const std::string file = dir + "/levels/50.json";
  const std::string good = ReadFile(file);
  // Has to match the level file exactly, including the line break and the indentation.
  const std::string queueCar = "\"id\": \"q1-1\",\n     \"color\": 2";
  struct Case {
    const char* what;
    std::string text, says;
  };
  // Each text is made from the good level, so faults don't add up. The misspelt name yields two
  // lines: the unknown field and the required one now missing. In the repeated name, 2 is valid
  // and 2000000 isn't, so the error proves the last value counts.
  const Case cases[] = {
      {"a mistyped field", Replaced(good, queueCar, "\"id\": \"q1-1\",\n     \"color\": \"red\""),
       file + ": /queues/0/cars/0/color: expected an integer, got a string\n"},
      {"the last of a repeated name counts", Replaced(good, queueCar, queueCar + ", \"color\": 2000000"),
       file + ": /queues/0/cars/0/color: integer out of range\n"},
      {"a misspelt name in a file with a \\u escape",
       Replaced(good, "\"template\": \"standard\",", "\"name\": \"Caf\\u00e9\", \"templat\": \"standard\","),
       file + ": /templat: unknown field \"templat\"\n" + file + ": /template: missing required field \"template\"\n"},
      {"a number beyond a double", Replaced(good, "\"fieldOfView\": 60", "\"fieldOfView\": 1e400"),
       file + ": /camera/fieldOfView: expected a number within the range of a double: number overflow parsing "
              "'1e400'\n"},
      {"a missing comma", Replaced(good, "\"template\": \"standard\",", "\"template\": \"standard\""),
       file + ": (top): not valid JSON at line 4, column 9: syntax error while parsing object - unexpected string "
              "literal; expected '}'\n"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the simulator reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    std::istringstream in("wait 2\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(sim::Run({"--content", dir, "--trace"}, in, out, err, kRoot + "/content"), 2) << c.what;
    std::string want, line;
    // Every line of the message carries the program's prefix, so the expected text is built line
    // by line.
    for (std::istringstream lines(c.says); std::getline(lines, line);) want += "zorvane-sim: " + line + "\n";
    EXPECT_EQ(err.str(), want) << c.what;
    // The script asks for a dump, so empty output shows that it never ran.
    EXPECT_EQ(out.str(), "") << c.what << ": the game must not start";
  }
  // The same folder with the level mended plays.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  std::istringstream in("wait 2\n");
  std::ostringstream out, err;
  EXPECT_EQ(sim::Run({"--content", dir}, in, out, err, kRoot + "/content"), 0) << err.str();
}

}  // namespace
}  // namespace zorvane::sim
