// With every shipped level in the content, the game scene holds the level being played only:
// the largest level, chosen by saved progress, is still won by its script, and the next launch
// builds the level it replays.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

using testing::Dumps;

TEST(OneLevelScene, TheLastLevelChosenBySavedProgressIsWonThenTheNextOneLoads) {
  std::istringstream in(Slurp(kRoot + "/tests/scenarios/level100.sim") + "dump\nrelaunch\nwait 2\ndump\n");
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--set", "Level no=100", "--trace"}, in, out, err, kRoot + "/content"), 0) << err.str();
  const std::string o = out.str();
  ASSERT_NE(o.find("] win\n"), std::string::npos) << o;
  const auto dumps = Dumps(o);
  ASSERT_EQ(dumps.size(), 2u);
  const auto& won = dumps[0];
  EXPECT_EQ(won["levelIndex"], 99);
  EXPECT_EQ(won["cars"].size(), 18u);
  EXPECT_EQ(won["currentLevelCars"], won["totalLevelCars"]);
  // Past the last level the game replays one from the replay range, built in a scene of its own.
  const auto& next = dumps[1];
  EXPECT_EQ(next["prefs"]["Level no"], 101);
  EXPECT_GE(next["levelIndex"], 5);
  EXPECT_FALSE(next["cars"].empty());
}

}  // namespace
}  // namespace zorvane::sim
