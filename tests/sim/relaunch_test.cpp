// A relaunch inside one process (the simulator's "relaunch") must leave the game exactly as a
// fresh start of the program on the same saved progress: nothing that lives outside the world
// (the classes' shared counters, flags and controller references) may carry over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim/SimDumps.h"

#ifdef ZV_SIM_BIN

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the simulator program (a new process: every static as the program starts) on a script.
std::string RunProgram(const std::vector<std::string>& args, const std::string& script, const fs::path& dir) {
  static int n = 0;
  const fs::path file = dir / ("script" + std::to_string(n++) + ".sim");
  std::ofstream(file) << script;
  std::string cmd = std::string(ZV_SIM_BIN) + " --content " + ZV_SOURCE_DIR + "/content";
  for (const auto& a : args) cmd += " " + a;
  cmd += " " + file.string() + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
    EXPECT_EQ(pclose(p), 0) << out;
  }
  return out;
}

using zorvane::sim::testing::Dumps;

// The state without what only counts the process's own frames; the services' call logs keep
// only what this launch asked for (they outlive the runs and hold the earlier one's too).
json Comparable(json s, std::size_t adsBefore, std::size_t analyticsBefore) {
  s.erase("frame");
  s.erase("time");
  auto ad = s["ads"].begin() + static_cast<long>(adsBefore);
  // The old world's ads say goodbye as it goes, which a process that ends does unseen.
  while (ad != s["ads"].end() && ad->get<std::string>().find(".Destroy(") != std::string::npos) ++ad;
  s["ads"] = json(std::vector<json>(ad, s["ads"].end()));
  s["analytics"] =
      json(std::vector<json>(s["analytics"].begin() + static_cast<long>(analyticsBefore), s["analytics"].end()));
  return s;
}

TEST(Relaunch, LeavesTheGameAsAFreshStartOnTheSameProgress) {
  const fs::path dir = fs::temp_directory_path() / ("zv_relaunch_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Half a level, online: the ads and analytics have started, cars are parked and boarding, the
  // input gate is open, coins are counted.
  const std::string play = "wait 2\ntap red2\nidle\ntap red1\nwait 1.5\n";
  const std::string after = "wait 2\nframes 30\ndump\n";
  const std::vector<std::string> online{"--online", "--ads", "fill"};

  auto args = online;
  args.insert(args.end(), {"--save", (dir / "relaunched.db").string()});
  const auto relaunched = Dumps(RunProgram(args, play + "quit\ndump\nrelaunch\n" + after, dir));
  args = online;
  args.insert(args.end(), {"--save", (dir / "fresh.db").string()});
  RunProgram(args, play + "quit\n", dir);
  const auto fresh = Dumps(RunProgram(args, after, dir));
  ASSERT_EQ(relaunched.size(), 2u);
  ASSERT_EQ(fresh.size(), 1u);

  const json& before = relaunched[0];
  ASSERT_EQ(before["cars"][1]["state"], "gone") << "the half level played";
  ASSERT_TRUE(before["isTouch"]);
  ASSERT_FALSE(before["ads"].empty());
  const json a = Comparable(relaunched[1], before["ads"].size(), before["analytics"].size());
  const json b = Comparable(fresh[0], 0, 0);
  EXPECT_EQ(a, b) << "differences (relaunch to fresh start): " << json::diff(b, a).dump(1);
  fs::remove_all(dir);
}

}  // namespace

#endif
