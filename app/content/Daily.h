#pragma once
// The daily level: made from the calendar date alone, so every player with the same date gets the
// same lot. The date is the local calendar date of the device clock: the day changes at the
// player's own midnight, which is when a player expects a new daily level and when a streak day
// ends. The seed comes from year, month and day only, by integer arithmetic.
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/LevelData.h"
#include "app/content/Rating.h"

namespace zorvane::levels {

struct CalendarDate {
  int year = 2025, month = 1, day = 1;
  int Number() const { return year * 10000 + month * 100 + day; }  // yyyymmdd
};

// Days since 1970-01-01 (proleptic Gregorian), and back.
long DaysFromCivil(CalendarDate d);
CalendarDate CivilFromDays(long days);
// 0 Monday .. 6 Sunday.
int Weekday(CalendarDate d);

std::uint32_t DailySeed(CalendarDate d, int attempt);

// What the day's level must rate: the week rises from easy on Monday to hard at the weekend.
struct DailyBand {
  const char* name;
  int difficulty;  // for the generator
  double minScore, maxScore;
};
const DailyBand& BandOf(CalendarDate d);

struct DailyLevel {
  std::string text;       // the level file
  bool fallback = false;  // no generated try fitted: the shipped fallback level
  int attempt = -1;       // the try that fitted
  Rating rating;
  std::vector<int> order;  // a winning order, found before the level is offered
};

// Tries seeds of the date in turn; each candidate is read and checked as the game reads a level
// file, solved within a fixed number of positions (the same answer on every machine) and rated;
// the first inside the day's band is the level. None in `attempts` tries: the fallback.
DailyLevel MakeDaily(CalendarDate date, const content::LotTemplate& lot, const std::string& fallbackText,
                     int attempts = 32);

// Whether a level file reads and checks as MakeDaily's tries do and has a winning order within
// the same fixed budget. A fallback that has one means every date has a day's level, which tells
// whether to offer the daily level without making it.
bool HasWinningOrder(const std::string& levelText, const content::LotTemplate& lot);

// The streak of daily levels won on consecutive days: "Daily streak" days up to "Daily last won"
// (yyyymmdd). A win on the day after the last extends it, a second win the same day changes
// nothing, a win after a gap starts over at 1.
struct Streak {
  int lastWon = 0;  // yyyymmdd, 0 for never
  int days = 0;
};
Streak AfterDailyWin(Streak s, CalendarDate today);
// The streak as it stands today: kept while today's or yesterday's daily was won, else 0.
int StreakToday(Streak s, CalendarDate today);

}  // namespace zorvane::levels
