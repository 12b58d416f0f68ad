// The daily level: the calendar it counts days with, the streak, and the level a date makes — the
// same bytes for the same date, inside the day's band, checked and solved before it is offered,
// and won in the game by its solution from a cold launch; the shipped fallback when no try fits.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/content/Daily.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// FNV-1a, 64 bits: a hash any build (and a page's script) computes alike.
std::uint64_t Fnv(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(DailyCalendar, CountsDaysAndWeekdaysOverLeapYearsAndCenturies) {
  struct Case {
    CalendarDate date;
    long days;
    int weekday;
  };
  for (const Case& c : {Case{{1970, 1, 1}, 0, 3}, Case{{2000, 2, 29}, 11016, 1}, Case{{2024, 12, 31}, 20088, 1},
                        Case{{2026, 12, 24}, 20811, 3}, Case{{2100, 3, 1}, 47541, 0}}) {
    EXPECT_EQ(DaysFromCivil(c.date), c.days) << c.date.Number();
    EXPECT_EQ(Weekday(c.date), c.weekday) << c.date.Number();
    EXPECT_EQ(CivilFromDays(c.days).Number(), c.date.Number());
  }
  for (long d = 10950; d < 10950 + 3 * 366; ++d) ASSERT_EQ(DaysFromCivil(CivilFromDays(d)), d);
}

TEST(DailyStreak, GrowsOnConsecutiveDaysAndStartsOverAfterAGap) {
  struct Case {
    Streak before;
    CalendarDate win;
    int lastWon, days;
  };
  for (const Case& c : {Case{{0, 0}, {2026, 12, 24}, 20261224, 1},          // the first
                        Case{{20261223, 4}, {2026, 12, 24}, 20261224, 5},   // the next day
                        Case{{20261224, 5}, {2026, 12, 24}, 20261224, 5},   // again the same day
                        Case{{20261222, 5}, {2026, 12, 24}, 20261224, 1},   // after a gap
                        Case{{20261231, 2}, {2027, 1, 1}, 20270101, 3},     // over the new year
                        Case{{20240228, 2}, {2024, 3, 1}, 20240301, 1}}) {  // 29 February missed
    const Streak s = AfterDailyWin(c.before, c.win);
    EXPECT_EQ(s.lastWon, c.lastWon) << c.before.lastWon;
    EXPECT_EQ(s.days, c.days) << c.before.lastWon;
  }
  EXPECT_EQ(StreakToday({20261223, 4}, {2026, 12, 24}), 4);  // still today's to win
  EXPECT_EQ(StreakToday({20261222, 4}, {2026, 12, 24}), 0);  // lost
}

struct Made {
  DailyLevel level;
  Checked checked;
};

Made MakeAndCheck(CalendarDate d, int attempts) {
  const Checked standard = CheckFile(kContent + "/daily/fallback.json", kContent);
  EXPECT_TRUE(standard.ok()) << "the shipped fallback must be a good level";
  const DailyLevel level = MakeDaily(d, *standard.lot, ReadAll(kContent + "/daily/fallback.json"), attempts);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zv-daily-" + std::to_string(d.Number()) + "-" +
                                                 std::to_string(attempts) + "-" + std::to_string(::getpid()) + ".json"))
          .string();
  std::ofstream(path, std::ios::binary) << level.text;
  Made m{level, CheckFile(path, kContent)};
  std::filesystem::remove(path);
  return m;
}

void ExpectWonInTheGame(const std::string& text, const Lot& lot, const std::vector<int>& order,
                        const std::string& what) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zv-daily-play-" + what + "-" + std::to_string(::getpid()) + ".json"))
          .string();
  std::ofstream(path, std::ios::binary) << text;
  std::istringstream in(SimScript(lot, order));
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--levels", path, "--trace"}, in, out, err, kContent), 0) << err.str();
  EXPECT_NE(out.str().find("] win\n"), std::string::npos) << what;
  std::filesystem::remove(path);
}

TEST(DailyLevel, ADateMakesOneLevelInsideItsBandThatTheGameWins) {
  // The hashes of the levels these dates make: the generator draws from its own portable random
  // numbers, so every build must make these very bytes.
  struct Case {
    CalendarDate date;
    std::uint64_t hash;
  };
  for (const Case& c : {Case{{2026, 12, 21}, 0x711be66ed3d1218full}, Case{{2026, 12, 24}, 0x8c403299bf5f3383ull},
                        Case{{2026, 12, 26}, 0x15bdb2a49843023dull}}) {
    const std::string what = std::to_string(c.date.Number());
    const Made m = MakeAndCheck(c.date, 32);
    ASSERT_TRUE(m.checked.ok()) << what;
    EXPECT_FALSE(m.level.fallback) << what;
    const DailyBand& band = BandOf(c.date);
    EXPECT_GE(m.level.rating.score, band.minScore) << what;
    EXPECT_LE(m.level.rating.score, band.maxScore) << what;
    EXPECT_EQ(Fnv(m.level.text), c.hash) << what << ": " << std::hex << Fnv(m.level.text);
    EXPECT_EQ(MakeDaily(c.date, *m.checked.lot, "", 32).text, m.level.text)
        << what << ": the same date, the same bytes";
    ExpectWonInTheGame(m.level.text, m.checked.model, m.level.order, what);
  }
  EXPECT_NE(MakeAndCheck({2026, 12, 24}, 32).level.text, MakeAndCheck({2026, 12, 25}, 32).level.text);
}

TEST(DailyLevel, NoTryInsideTheBandOffersTheShippedFallbackSolved) {
  const Made m = MakeAndCheck({2026, 12, 24}, 0);
  EXPECT_TRUE(m.level.fallback);
  ASSERT_TRUE(m.checked.ok());
  EXPECT_EQ(m.level.text, ReadAll(kContent + "/daily/fallback.json"));
  ASSERT_FALSE(m.level.order.empty());
  ExpectWonInTheGame(m.level.text, m.checked.model, m.level.order, "fallback");
}

}  // namespace
}  // namespace zorvane::levels
