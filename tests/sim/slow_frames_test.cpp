// A slow device: frames of a fifteenth of a second or longer. Cars on the road still stop at their
// parking spot and at the boarding spot, so the solver's order still wins the level.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

// The level's winning taps (its scenario less the first wait, which passes the loading screen).
std::string Taps(int level) {
  std::ifstream f(kRoot + "/tests/scenarios/level" + std::to_string(level) + ".sim");
  std::string line, taps;
  bool first = true;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (first && line.rfind("wait", 0) == 0) {
      first = false;
      continue;
    }
    taps += line + "\n";
  }
  return taps;
}

TEST(SlowFrames, TheWinningOrderWinsAtLowFrameRates) {
  // Each of these lost a boarding at that rate: a car drove past the boarding spot, and the level
  // could be neither won nor lost.
  const struct { int fps, level; } cases[] = {{18, 16}, {15, 13}, {9, 13}, {9, 70}};
  for (const auto& c : cases) {
    const std::string n = std::to_string(c.level);
    std::istringstream in("wait 2\nclick PlayButton\nidle\nclick LevelButton " + n + "\nidle\nclick Play\nidle\n" +
                          "click StartGame\n" + Taps(c.level) + "dump\n");
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run({"--fps", std::to_string(c.fps), "--set", "Level no=" + n}, in, out, err, kRoot + "/content"), 0)
        << err.str();
    const auto dumps = testing::Dumps(out.str());
    ASSERT_EQ(dumps.size(), 1u);
    const auto& d = dumps[0];
    EXPECT_TRUE(testing::Shows(d, "levelCompletePanel")) << c.fps << " fps, level " << n;
    EXPECT_EQ(d["prefs"]["Level no"], c.level + 1) << c.fps << " fps, level " << n;
    EXPECT_EQ(d["currentLevelCars"], d["totalLevelCars"]) << c.fps << " fps, level " << n;
  }
}

}  // namespace
}  // namespace zorvane::sim
