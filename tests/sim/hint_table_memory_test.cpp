// The hint's table is taken whole when the level is set up, but only the part a search writes may
// cost resident memory: a level that offers the hint must not hold its room from the start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/assembly/Hint.h"
#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

// A line of /proc/self/status in KiB, or -1.
long StatusKiB(const std::string& name) {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// Starts the peak resident size over from what is resident now.
bool ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  return f.good();
}

TEST(HintTableMemory, AReservedTableIsResidentOnlyWhereTheSearchWrote) {
  constexpr std::size_t kRoom = std::size_t{256} << 20;
  if (StatusKiB("VmHWM") < 0 || !ResetPeak()) GTEST_SKIP() << "no peak resident size to read here";
  const long before = StatusKiB("VmRSS");
  ASSERT_GT(before, 0);
  ASSERT_TRUE(ResetPeak());

  assembly::HintController::tableBytes = kRoom;
  // From a cold launch into level 98 (which offers the hint), then the hint asked and followed.
  std::istringstream in(
      "wait 2\nclick PlayButton\nclick LevelButton 98\nclick Play\nwait 1\nclick StartGame\nidle\n"
      "click hintButton\nidle\ndump\n");
  std::ostringstream out, err;
  const int status = sim::Run({"--set", "Level no=98", "--set", "Current Level=98", "--set", "Coin=1000"}, in, out, err,
                              kRoot + "/content");
  assembly::HintController::tableBytes = assembly::HintController::kTableBytes;
  const long peak = StatusKiB("VmHWM");
  ASSERT_EQ(status, 0) << err.str();
  const std::string t = out.str();
  const std::size_t hint = t.rfind("\"hint\": {");
  ASSERT_NE(hint, std::string::npos) << t;
  EXPECT_NE(t.find("\"state\": \"shown\"", hint), std::string::npos) << "the hint still answers: " << t.substr(hint);

  // The whole run, content load and scenes included, stays far below the table's room.
  EXPECT_LT(peak - before, static_cast<long>(kRoom >> 10) / 4)
      << "peak grew by " << (peak - before) / 1024 << " MiB with a table of " << (kRoom >> 20) << " MiB";
}

}  // namespace
}  // namespace zorvane::sim
