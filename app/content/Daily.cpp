#include "app/content/Daily.h"

#include <algorithm>
#include <limits>

#include "app/content/Generator.h"
#include "app/content/Lot.h"
#include "app/content/Solver.h"

namespace zorvane::levels {

// The civil-calendar day count of H. Hinnant's algorithm: exact for every Gregorian date.
long DaysFromCivil(CalendarDate d) {
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int Weekday(CalendarDate d) {
  const long days = DaysFromCivil(d);  // 1970-01-01 was a Thursday
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::uint32_t DailySeed(CalendarDate d, int attempt) {
  // A fixed integer mix of the date number: nothing here depends on a library or a platform.
  std::uint32_t x =
      static_cast<std::uint32_t>(d.Number()) * 0x9E3779B1u + static_cast<std::uint32_t>(attempt) * 0x85EBCA77u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

const DailyBand& BandOf(CalendarDate d) {
  static const DailyBand kEasy{"easy", 5, 0.1, 3.0}, kMedium{"medium", 5, 1.0, 8.0}, kHard{"hard", 7, 3.0, 30.0};
  static const DailyBand* const kWeek[] = {&kEasy, &kEasy, &kMedium, &kMedium, &kMedium, &kHard, &kHard};
  return *kWeek[Weekday(d)];
}

namespace {

// The same reading as the game's, then the rules' model; false when anything fails.
bool Model(const std::string& text, const content::LotTemplate& tpl, Lot& out) {
  auto read = content::ReadLevel(text, "daily");
  if (!read.level || !read.errors.empty()) return false;
  std::vector<content::ContentError> errors = content::CheckLevelAgainstTemplate(*read.level, tpl);
  if (!errors.empty()) return false;
  out = BuildLot(*read.level, tpl, errors);
  return errors.empty();
}

Budget Fixed() {
  Budget b;
  b.nodes = 2'000'000;  // positions, not seconds: every machine gives the same answer
  b.seconds = 1e9;
  return b;
}

}  // namespace

bool HasWinningOrder(const std::string& levelText, const content::LotTemplate& tpl) {
  Lot lot;
  return Model(levelText, tpl, lot) && !Solve(lot, Fixed()).order.empty();
}

DailyLevel MakeDaily(CalendarDate date, const content::LotTemplate& tpl, const std::string& fallbackText,
                     int attempts) {
  const DailyBand& band = BandOf(date);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    GenerateOptions o;
    o.seed = DailySeed(date, attempt);
    o.difficulty = band.difficulty;
    o.maxSeconds = 10.0;  // the lots are small; the fixed budget below decides
    const auto text = Generate(o, tpl);
    if (!text) continue;
    Lot lot;
    if (!Model(*text, tpl, lot)) continue;
    const SolveResult solved = Solve(lot, Fixed());
    if (solved.verdict != Verdict::Won) continue;
    RateOptions ro;
    ro.solve = Fixed();
    ro.bytes = std::size_t{256} << 20;
    const Rating r = Rate(lot, ro);
    if (!r.exact || r.verdict != Verdict::Won || r.score < band.minScore || r.score > band.maxScore) continue;
    DailyLevel d;
    d.text = *text;
    d.attempt = attempt;
    d.rating = r;
    d.order = solved.order;
    return d;
  }
  DailyLevel d;
  d.text = fallbackText;
  d.fallback = true;
  Lot lot;
  if (Model(fallbackText, tpl, lot)) {
    const SolveResult solved = Solve(lot, Fixed());
    d.order = solved.order;
    RateOptions ro;
    ro.solve = Fixed();
    d.rating = Rate(lot, ro);
  }
  return d;
}

Streak AfterDailyWin(Streak s, CalendarDate today) {
  const int number = today.Number();
  if (s.lastWon == number) return s;
  const int yesterday = CivilFromDays(DaysFromCivil(today) - 1).Number();
  // A saved count edited by hand may be any int: a streak that runs is at least one day, and it
  // stops growing at the top of the range.
  const int days = std::max(1, s.days);
  s.days = s.lastWon == yesterday ? (days == std::numeric_limits<int>::max() ? days : days + 1) : 1;
  s.lastWon = number;
  return s;
}

int StreakToday(Streak s, CalendarDate today) {
  const bool runs = s.lastWon == today.Number() || s.lastWon == CivilFromDays(DaysFromCivil(today) - 1).Number();
  return runs ? std::max(1, s.days) : 0;
}

}  // namespace zorvane::levels
