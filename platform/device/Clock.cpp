/*
 * Converts between Unix milliseconds and calendar fields with integer arithmetic, and supplies a
 * device clock and a hand-driven one. Both directions shift by the UTC offset, then split time
 * into whole days and a rest within the day. Reading clamps instants outside years 1 to 9999,
 * while building an instant from fields rejects a bad field instead. Division rounds down
 * throughout, so times before 1970 land on the right day, second and millisecond.
 */
#include "platform/device/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace zv {
namespace {

constexpr int64_t kMillisPerDay = 86400000;

// C++ division truncates toward zero, so a negative inexact quotient is lowered by one.
// FloorDiv(-1, 86400000) gives -1, not 0: one millisecond before the epoch belongs to the day
// before it.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` indexes the table, so callers must have checked that it is 1..12.
int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a civil date. Counts in 400-year eras starting on
// 1 March, so the leap day is the last day of its "year".
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months 10 and 11 of the previous year.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;                                    // [0, 399]
  // (153 * m + 2) / 5 gives the days before each month counted from March: 0, 31, 61, 92 and so
  // on.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
  // The constant shifts day 0 from 0000-03-01 to 1970-01-01. That date becomes year 1969, so era
  // 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil; the two must keep the same era layout and shift.
void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. Day 1460 is the 29 February that ends year 3:
  // (1460 - 1) / 365 = 3, where plain division would give 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

}  // namespace

LocalDateTime CivilFromUnixMillis(int64_t unixMillis, int32_t utcOffsetSeconds) {
  // Clamp before adding the offset so nothing can overflow; any instant this
  // far out clamps to the ends of the range anyway.
  constexpr int64_t kFar = int64_t{1} << 50;
  const int64_t local = std::clamp(std::clamp(unixMillis, -kFar, kFar) + int64_t{utcOffsetSeconds} * 1000,
                                   kMinCivilUnixMillis, kMaxCivilUnixMillis);
  const int64_t days = FloorDiv(local, kMillisPerDay);
  // Rounding down keeps this in 0..86399999, so no field below can be negative. With offset 0, -1
  // ms gives day -1 and 86399999, which reads as 1969-12-31 23:59:59.999.
  int64_t ms = local - days * kMillisPerDay;
  LocalDateTime out;
  // The game asks every frame, nearly always for the day it asked before.
  thread_local int64_t lastDays = std::numeric_limits<int64_t>::min();
  thread_local int32_t lastYear = 0, lastMonth = 0, lastDay = 0;
  // The starting value of lastDays cannot match, because the clamp keeps `days` far above it; the
  // first call on each thread therefore computes the date.
  if (days != lastDays) {
    CivilFromDays(days, lastYear, lastMonth, lastDay);
    lastDays = days;
  }
  out.year = lastYear;
  out.month = lastMonth;
  out.day = lastDay;
  out.hour = static_cast<int32_t>(ms / 3600000);
  ms %= 3600000;
  out.minute = static_cast<int32_t>(ms / 60000);
  ms %= 60000;
  out.second = static_cast<int32_t>(ms / 1000);
  out.millisecond = static_cast<int32_t>(ms % 1000);
  return out;
}

// Fields are checked from year down to millisecond and the first bad one is reported, such as
// "date-time day 30 is outside 1..28 for 2023-2". On success `error` is left untouched.
std::optional<int64_t> UnixMillisFromCivil(const LocalDateTime& t, int32_t utcOffsetSeconds, std::string* error) {
  const auto bad = [&](const char* field, int32_t value, const std::string& range) -> std::optional<int64_t> {
    if (error) *error = std::string("date-time ") + field + " " + std::to_string(value) + " is outside " + range;
    return std::nullopt;
  };
  if (t.year < 1 || t.year > 9999) return bad("year", t.year, "1..9999");
  if (t.month < 1 || t.month > 12) return bad("month", t.month, "1..12");
  // Needs the year and month checks above, since the month indexes a table and the year decides on
  // 29 February.
  const int dim = DaysInMonth(t.year, t.month);
  if (t.day < 1 || t.day > dim) {
    return bad("day", t.day,
               "1.." + std::to_string(dim) + " for " + std::to_string(t.year) + "-" + std::to_string(t.month));
  }
  if (t.hour < 0 || t.hour > 23) return bad("hour", t.hour, "0..23");
  if (t.minute < 0 || t.minute > 59) return bad("minute", t.minute, "0..59");
  if (t.second < 0 || t.second > 59) return bad("second", t.second, "0..59");
  if (t.millisecond < 0 || t.millisecond > 999) return bad("millisecond", t.millisecond, "0..999");
  const int64_t local = DaysFromCivil(t.year, t.month, t.day) * kMillisPerDay + int64_t{t.hour} * 3600000 +
                        int64_t{t.minute} * 60000 + int64_t{t.second} * 1000 + t.millisecond;
  // Local time is ahead of UTC by the offset, so it is subtracted: midnight on 1970-01-01 at +7200
  // is -7200000.
  return local - int64_t{utcOffsetSeconds} * 1000;
}

int64_t SystemClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::UtcOffsetSecondsAt(int64_t unixMillis) const {
  // Rounded down, so -1 ms asks about second -1 rather than second 0.
  const int64_t second = FloorDiv(unixMillis, 1000);
  const char* tz = std::getenv("TZ");
  const std::time_t wall = std::time(nullptr);
  // The game asks every frame; the zone is read again (tzset takes a lock and looks at the zone
  // file) when the instant, TZ or the wall clock's second has changed.
  if (cached_.valid && cached_.second == second && cached_.wall == wall && cached_.hasTz == (tz != nullptr) &&
      (!tz || cached_.tz == tz))
    return cached_.offset;
  // localtime_r need not look at TZ again after the first call; tzset does.
  tzset();
  const std::time_t t = static_cast<std::time_t>(second);
  std::tm tm{};
  // A failure is not cached, so the next call tries the conversion again.
  if (localtime_r(&t, &tm) == nullptr) return 0;
  // TZ is copied as text because the environment's own string may change later. tm_gmtoff already
  // includes summer time.
  cached_ = {true, second, static_cast<int64_t>(wall), tz != nullptr, tz ? tz : "", static_cast<int32_t>(tm.tm_gmtoff)};
  return cached_.offset;
}

FakeClock::FakeClock(int64_t unixMillis, int32_t utcOffsetSeconds) : offset_(utcOffsetSeconds) {
  SetUnixMillis(unixMillis);
}

FakeClock::FakeClock(const LocalDateTime& local, int32_t utcOffsetSeconds) : offset_(utcOffsetSeconds) {
  std::string error;
  const std::optional<int64_t> at = UnixMillisFromCivil(local, utcOffsetSeconds, &error);
  if (!at) throw std::invalid_argument("FakeClock: " + error);
  SetUnixMillis(*at);
}

// Rounded down as well, so one microsecond before the epoch reads as -1 ms.
int64_t FakeClock::UnixMillis() const { return FloorDiv(micros_, 1000); }

void FakeClock::SetUnixMillis(int64_t unixMillis) {
  // Clamping to this limit first keeps the multiplication by 1000 from overflowing.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000;
  micros_ = std::clamp(unixMillis, -kLimit, kLimit) * 1000;
}

void FakeClock::Advance(double seconds) {
  // NaN would pass through the clamp below and has no integer value to round to.
  if (!std::isfinite(seconds)) return;
  constexpr double kLimit = 9.0e18;
  // The limit lies inside the int64_t range, so llround has a representable result even if the
  // product became infinite. A step of 1/60 s adds 16667 microseconds, and sixty of them read as
  // 1000 ms.
  const int64_t delta = std::llround(std::clamp(seconds * 1e6, -kLimit, kLimit));
  int64_t sum;
  // A sum can overflow only when both terms have the same sign, so the sign of `delta` tells which
  // end to stop at.
  if (__builtin_add_overflow(micros_, delta, &sum)) {
    sum = delta > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  micros_ = sum;
}

}  // namespace zv
