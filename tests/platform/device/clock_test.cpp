/*
 * Checks the conversion between local calendar times and Unix milliseconds, then a fake clock and
 * a system clock. Conversions are tried in both directions with hand-picked instants and a sweep
 * over years 1 to 9999, then with impossible dates and out-of-range instants. The fake clock test
 * drives one object through steps that build on each other, so their order matters. The system
 * clock tests change TZ, which is shared by the whole process, so a fixture restores it after each
 * one.
 */
#include "platform/device/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace zv {
namespace {

// Text allows comparison without an operator== on the struct, and impossible fields print as they
// stand, such as hour 24.
std::string Show(const LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

TEST(DeviceCivilTime, KnownInstantsConvertBothWays) {
  struct Case {
    LocalDateTime local;
    int32_t offset;
    int64_t unixMillis;
  };
  // The instant is the local time minus the offset: 12:00 at +7200 is 10:00 UTC, hence
  // 1704103200000. The row for -1 needs rounding down instead of toward zero, since one
  // millisecond before the epoch belongs to second 59 of 1969 with 999 ms.
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0, 0},
      {{2024, 1, 1, 12, 0, 0, 0}, 7200, 1704103200000},
      {{2000, 2, 29, 23, 59, 59, 999}, 0, 951868799999},
      {{1969, 12, 31, 23, 59, 59, 999}, 0, -1},
      {{1900, 3, 1, 0, 0, 0, 0}, 0, -2203891200000},         // 1900 is not a leap year
      {{2024, 3, 1, 1, 0, 0, 0}, 12600, 1709242200000},      // +03:30, back across a leap day
      {{2023, 12, 31, 20, 0, 0, 0}, -18000, 1704070800000},  // -05:00, forward across a year
      {{1, 1, 1, 0, 0, 0, 0}, 0, kMinCivilUnixMillis},
      {{9999, 12, 31, 23, 59, 59, 999}, 0, kMaxCivilUnixMillis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.local) + " at " + std::to_string(c.offset));
    std::string error;
    EXPECT_EQ(UnixMillisFromCivil(c.local, c.offset, &error), std::optional<int64_t>(c.unixMillis)) << error;
    EXPECT_EQ(Show(CivilFromUnixMillis(c.unixMillis, c.offset)), Show(c.local));
  }
}

TEST(DeviceCivilTime, AgreesWithTheCLibraryAndRoundTripsAcrossTheWholeRange) {
  const int32_t offsets[] = {-43200, -18000, 0, 3600, 19800, 50400};
  int checked = 0;
  // ~143-day steps with an odd millisecond part reach every month, weekday
  // and time of day over the 10,000 years.
  for (int64_t t = kMinCivilUnixMillis + 86400000; t < kMaxCivilUnixMillis - 86400000; t += 12345678901) {
    // The divisor must match the number of offsets. The loop stays a day away from both ends, more
    // than the largest offset of 14 hours, so clamping cannot break the round trip.
    const int32_t offset = offsets[checked % 6];
    const LocalDateTime local = CivilFromUnixMillis(t, offset);
    ASSERT_EQ(UnixMillisFromCivil(local, offset), std::optional<int64_t>(t)) << Show(local);

    // gmtime_r is an independent implementation of the same calendar.
    const int64_t localMs = t + int64_t{offset} * 1000;
    // Integer division truncates toward zero, so negative times need one second less to round
    // down: -1 ms gives 0 - 1 = -1 s, while -1000 ms has no remainder and stays -1 s.
    const std::time_t seconds = static_cast<std::time_t>(localMs / 1000 - (localMs % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    ASSERT_NE(gmtime_r(&seconds, &tm), nullptr);
    // The tm struct has no milliseconds, so that field is copied from the result and only the
    // round trip above checks it.
    const LocalDateTime expected{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,       tm.tm_hour,
                                 tm.tm_min,         tm.tm_sec,     local.millisecond};
    ASSERT_EQ(Show(local), Show(expected)) << "at " << t;
    ++checked;
  }
  EXPECT_GT(checked, 20000);
}

TEST(DeviceCivilTime, ImpossibleDatesAreRefusedNamingTheField) {
  struct Case {
    LocalDateTime local;
    const char* field;
  };
  const Case cases[] = {
      {{0, 1, 1}, "year"},
      {{10000, 1, 1}, "year"},
      {{2024, 0, 1}, "month"},
      {{2024, 13, 1}, "month"},
      {{2024, 1, 0}, "day"},
      {{2024, 4, 31}, "day"},
      {{2023, 2, 29}, "day"},
      {{2100, 2, 29}, "day"},
      {{2024, 1, 1, 24}, "hour"},
      {{2024, 1, 1, -1}, "hour"},
      {{2024, 1, 1, 0, 60}, "minute"},
      {{2024, 1, 1, 0, 0, 60}, "second"},
      {{2024, 1, 1, 0, 0, 0, 1000}, "millisecond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.local));
    std::string error;
    EXPECT_EQ(UnixMillisFromCivil(c.local, 0, &error), std::nullopt);
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  for (const LocalDateTime& ok : {LocalDateTime{2024, 2, 29}, LocalDateTime{2000, 2, 29}}) {
    EXPECT_TRUE(UnixMillisFromCivil(ok, 0).has_value()) << Show(ok);
  }
}

TEST(DeviceCivilTime, InstantsBeyondTheCalendarClampToItsEnds) {
  // Adding an offset to these limits would overflow int64_t, so the clamp cannot simply follow the
  // addition. The kMax and kMin cases are valid instants that leave the calendar only once the
  // offset is applied.
  const int64_t big = std::numeric_limits<int64_t>::max(), small = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(Show(CivilFromUnixMillis(big, 50400)), "9999-12-31 23:59:59.999");
  EXPECT_EQ(Show(CivilFromUnixMillis(kMaxCivilUnixMillis, 3600)), "9999-12-31 23:59:59.999");
  EXPECT_EQ(Show(CivilFromUnixMillis(small, -50400)), "0001-01-01 00:00:00.000");
  EXPECT_EQ(Show(CivilFromUnixMillis(kMinCivilUnixMillis, -1)), "0001-01-01 00:00:00.000");
}

TEST(DeviceFakeClock, StartsAtALocalTimeAndMovesOnlyWhenTold) {
  FakeClock clock(LocalDateTime{2024, 1, 1, 12, 0, 0, 0}, 7200);
  EXPECT_EQ(clock.UnixMillis(), 1704103200000);
  EXPECT_EQ(clock.UtcOffsetSecondsAt(0), 7200);
  EXPECT_EQ(Show(clock.LocalNow()), "2024-01-01 12:00:00.000");

  clock.Advance(1.5);
  EXPECT_EQ(clock.UnixMillis(), 1704103201500);
  clock.Advance(-86400.0);
  EXPECT_EQ(Show(clock.LocalNow()), "2023-12-31 12:00:01.500");

  // Sixty frames of 1/60 s are one second, not sixty rounded milliseconds.
  const int64_t before = clock.UnixMillis();
  // One frame is 16.67 ms: rounding each to 17 would give 1020 and truncating 960, so the clock
  // has to carry the fraction between calls. The five 0.4 ms steps below likewise add up to 2 ms.
  for (int i = 0; i < 60; ++i) clock.Advance(1.0 / 60.0);
  EXPECT_EQ(clock.UnixMillis() - before, 1000);
  for (int i = 0; i < 5; ++i) clock.Advance(0.0004);
  EXPECT_EQ(clock.UnixMillis() - before, 1002);

  const int64_t at = clock.UnixMillis();
  clock.Advance(std::numeric_limits<double>::quiet_NaN());
  clock.Advance(std::numeric_limits<double>::infinity());
  EXPECT_EQ(clock.UnixMillis(), at);

  // Travelling to another zone changes the wall clock, not the instant.
  clock.SetUtcOffsetSeconds(-3600);
  EXPECT_EQ(clock.UnixMillis(), at);
  EXPECT_EQ(clock.LocalNow().hour, 9);

  clock.SetUnixMillis(-1);
  EXPECT_EQ(clock.UnixMillis(), -1);
  EXPECT_THROW(FakeClock(LocalDateTime{2023, 2, 29}, 0), std::invalid_argument);
}

// Sets TZ for one test and puts the old value back.
class DeviceSystemClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setenv may invalidate the pointer from getenv. An empty
    // optional means TZ was unset, which TearDown restores as unset.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // No tzset() here, so the clock under test has to notice the new zone itself. A failed assertion
  // leaves only this helper, not the calling test.
  static void Zone(const char* tz) { ASSERT_EQ(setenv("TZ", tz, 1), 0); }

  std::optional<std::string> saved_;
};

TEST_F(DeviceSystemClock, OffsetFollowsTheZoneAndItsSummerTime) {
  SystemClock clock;
  // Mid-month noons lie far from any changeover. In the zone strings "CET-1" means one hour east,
  // so 3600 in January and 7200 in July.
  const int64_t january = *UnixMillisFromCivil({2024, 1, 15, 12}, 0);
  const int64_t july = *UnixMillisFromCivil({2024, 7, 15, 12}, 0);
  // POSIX zone strings, so no zone database is needed; their sign is west-positive.
  Zone("UTC0");
  EXPECT_EQ(clock.UtcOffsetSecondsAt(july), 0);
  Zone("IST-5:30");
  EXPECT_EQ(clock.UtcOffsetSecondsAt(january), 19800);
  Zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(clock.UtcOffsetSecondsAt(january), 3600);
  EXPECT_EQ(clock.UtcOffsetSecondsAt(july), 7200);
  Zone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(clock.UtcOffsetSecondsAt(january), -18000);
  EXPECT_EQ(clock.UtcOffsetSecondsAt(july), -14400);
}

TEST_F(DeviceSystemClock, ReadsTheCurrentTimeInMilliseconds) {
  SystemClock clock;
  const int64_t cSeconds = static_cast<int64_t>(std::time(nullptr));
  const int64_t ms = clock.UnixMillis();
  // The C library's value lacks the fraction of a second, so up to 1000 ms of difference is
  // normal; the rest of the tolerance covers delay between the two reads.
  EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(cSeconds) * 1000.0, 5000.0);
}

}  // namespace
}  // namespace zv
