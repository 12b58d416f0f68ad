// The menu's day streak is the streak of the day the device shows: a game left open or in the
// background over midnight, or whose clock is set back, shows the streak of the date it is now,
// as a fresh launch on that date does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

TEST(StreakShown, FollowsTheDateWhileTheGameStaysOpen) {
  // Three days in a row won, the last on the 24th; the game is opened on the 24th in the evening.
  const std::vector<std::string> args = {"--clock", "2026-12-24 22:00:00", "--set", "Daily last won=20261224",
                                         "--set",   "Daily streak=3"};
  struct Step {
    const char* lines;  // what happens before the look at the menu
    const char* shown;
  };
  const Step steps[] = {
      {"wait 2\n", "Day streak: 3"},
      {"clock +7200\nwait 1\n", "Day streak: 3"},                  // past midnight, on the menu: yesterday's win counts
      {"pause\nclock +86400\nresume\nwait 1\n", "Day streak: 0"},  // back a day later: a day was missed
      {"clock -100000\nwait 1\n", "Day streak: 3"},                // the clock set back to the 24th
      {"pause\nclock +259200\nresume\nwait 1\n", "Day streak: 0"},  // days skipped in the background
      {"relaunch\nwait 2\n", "Day streak: 0"},                      // and so says a fresh launch
  };
  std::string script;
  for (const Step& s : steps) script += std::string(s.lines) + "dump\n";
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run(args, in, out, err, kContent), 0) << err.str();
  const auto dumps = testing::Dumps(out.str());
  ASSERT_EQ(dumps.size(), std::size(steps));
  for (std::size_t i = 0; i < dumps.size(); ++i)
    EXPECT_EQ(dumps[i]["texts"]["dailyStreakText"], steps[i].shown) << "after step " << i << ": " << steps[i].lines;
}

}  // namespace
}  // namespace zorvane::sim
