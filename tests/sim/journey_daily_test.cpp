// The daily level from a cold launch: the menu's button plays the level the local date makes, its
// solution wins it, a win counts for the streak and leaves the level progress alone, and the
// streak grows on the next day and starts over after a day missed.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content/Daily.h"
#include "app/content/Lot.h"
#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The taps of the day's winning order, as the game's own daily level is made.
std::string WinningTaps(levels::CalendarDate date) {
  const auto tpl = content::ReadTemplate(ReadAll(kContent + "/templates/standard.json"), "standard.json");
  EXPECT_TRUE(tpl.lot);
  const levels::DailyLevel daily = levels::MakeDaily(date, *tpl.lot, ReadAll(kContent + "/daily/fallback.json"));
  const auto level = content::ReadLevel(daily.text, "daily");
  EXPECT_TRUE(level.level);
  std::vector<content::ContentError> errors;
  const levels::Lot lot = levels::BuildLot(*level.level, *tpl.lot, errors);
  EXPECT_FALSE(daily.order.empty());
  std::string s;
  for (int car : daily.order) s += "tap " + lot.cars[static_cast<std::size_t>(car)].id + "\nidle\n";
  return s;
}

using testing::Dumps;

bool Shows(const json& state, const std::string& name) {
  for (const json& v : state["visible"])
    if (v == name) return true;
  return false;
}

TEST(DailyJourney, TheMenusDailyLevelIsWonAndCountsForTheStreak) {
  const std::string playDaily = "click DailyButton\nwait 1\nclick StartGame\nidle\n";
  const std::string afterWin = "wait 4\ndump\nclick countinuButton\nwait 1\n";
  std::string script = "wait 2\ndump\n" + playDaily + WinningTaps({2026, 12, 24}) + afterWin;
  // The next day: the streak shown, grown by the win.
  script += "clock +86400\nrelaunch\nwait 2\ndump\n" + playDaily + WinningTaps({2026, 12, 25}) + afterWin;
  // A day missed: the streak shows 0 and starts over at 1.
  script += "clock +172800\nrelaunch\nwait 2\ndump\n" + playDaily + WinningTaps({2026, 12, 27}) + afterWin;
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--clock", "2026-12-24 10:00:00", "--set", "Level no=7"}, in, out, err, kContent), 0)
      << err.str();
  const std::vector<json> d = Dumps(out.str());
  ASSERT_EQ(d.size(), 6u) << out.str();
  struct Expect {
    std::string menuStreak;
    int lastWon, streak;
  };
  const Expect days[] = {
      {"Day streak: 0", 20261224, 1}, {"Day streak: 1", 20261225, 2}, {"Day streak: 0", 20261227, 1}};
  for (int day = 0; day < 3; ++day) {
    const json& menu = d[static_cast<std::size_t>(2 * day)];
    const json& won = d[static_cast<std::size_t>(2 * day + 1)];
    EXPECT_EQ(menu["texts"]["dailyStreakText"], days[day].menuStreak) << day;
    EXPECT_TRUE(Shows(won, "levelCompletePanel")) << day;
    EXPECT_EQ(won["texts"]["levelText"], "Daily") << day;
    EXPECT_EQ(won["prefs"]["Daily last won"], days[day].lastWon) << day;
    EXPECT_EQ(won["prefs"]["Daily streak"], days[day].streak) << day;
    EXPECT_EQ(won["prefs"]["Level no"], 7) << day << ": the daily level is no step on the map";
  }
}

TEST(DailyJourney, TheSameDateGivesTheSameLevelAndAnotherDateAnother) {
  auto cars = [](const std::string& clock) {
    std::istringstream in("wait 2\nclick DailyButton\nwait 1\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(sim::Run({"--clock", clock}, in, out, err, kContent), 0) << err.str();
    const json s = Dumps(out.str()).back();
    json ids = json::array();
    for (const json& c : s["cars"]) ids.push_back({c["id"], c["color"], c["position"]});
    return ids;
  };
  // The local date counts: late evening and early morning of one day give one level.
  EXPECT_EQ(cars("2026-12-24 00:05:00"), cars("2026-12-24 23:55:00"));
  EXPECT_NE(cars("2026-12-24 12:00:00"), cars("2026-12-25 12:00:00"));
}

// A shipped fallback that is no good level stops the launch with its file and what is wrong, as
// any level file does.
TEST(DailyJourney, ABadFallbackIsRefusedAtLaunchWithItsFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("zv-daily-bad-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(kContent, dir, fs::copy_options::recursive);
  std::ofstream(dir / "daily" / "fallback.json", std::ios::trunc) << "{\"template\": \"standard\", \"cars\": 3}";
  std::istringstream in("wait 2\n");
  std::ostringstream out, err;
  EXPECT_NE(sim::Run({}, in, out, err, dir.string()), 0);
  EXPECT_NE(err.str().find("fallback.json"), std::string::npos) << err.str();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zorvane::sim
