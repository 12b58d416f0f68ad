#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv {

// A civil (calendar) date and time, proleptic Gregorian, at some UTC offset.
struct LocalDateTime {
  int32_t year = 1970;  // 1..9999
  int32_t month = 1;    // 1..12
  int32_t day = 1;      // 1..days in month
  int32_t hour = 0;     // 0..23
  int32_t minute = 0;   // 0..59
  int32_t second = 0;   // 0..59; leap seconds are not represented
  int32_t millisecond = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The instants of 0001-01-01T00:00:00.000 and 9999-12-31T23:59:59.999 (UTC).
inline constexpr int64_t kMinCivilUnixMillis = -62135596800000;
inline constexpr int64_t kMaxCivilUnixMillis = 253402300799999;

// The civil date-time `utcOffsetSeconds` ahead of UTC at that instant. A
// local time before year 1 or after year 9999 clamps to the nearest end.
LocalDateTime CivilFromUnixMillis(int64_t unixMillis, int32_t utcOffsetSeconds);

// The instant at which the clock `utcOffsetSeconds` ahead of UTC shows
// `local`. A field out of range (including 30 February) gives nullopt and,
// if `error` is given, a message naming the field.
std::optional<int64_t> UnixMillisFromCivil(const LocalDateTime& local, int32_t utcOffsetSeconds,
                                           std::string* error = nullptr);

class Clock {
 public:
  virtual ~Clock() = default;
  // Now, in milliseconds since 1970-01-01T00:00:00Z.
  virtual int64_t UnixMillis() const = 0;
  // Local time minus UTC at that instant, e.g. +7200 two hours ahead of UTC.
  // Takes the instant because summer time makes it vary.
  virtual int32_t UtcOffsetSecondsAt(int64_t unixMillis) const = 0;

  LocalDateTime LocalNow() const {
    const int64_t now = UnixMillis();
    return CivilFromUnixMillis(now, UtcOffsetSecondsAt(now));
  }
};

// The device clock and the user's time zone, through the C library.
class SystemClock final : public Clock {
 public:
  int64_t UnixMillis() const override;
  // Re-reads the zone when TZ or the instant asked about changes, and at least
  // once a second, so a changed zone is picked up without a restart. Returns 0
  // if the C library cannot convert the instant. For the game's thread.
  int32_t UtcOffsetSecondsAt(int64_t unixMillis) const override;

 private:
  struct Cached {
    bool valid = false;
    int64_t second = 0;  // the instant asked about
    int64_t wall = 0;    // the wall clock's second when it was asked
    bool hasTz = false;
    std::string tz;
    int32_t offset = 0;
  };
  mutable Cached cached_;
};

// A clock that only moves when told to, at a fixed UTC offset.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t unixMillis = 0, int32_t utcOffsetSeconds = 0);
  // Starts at the instant the wall clock shows `local` at that offset. Throws
  // std::invalid_argument for an impossible date: a fixture typo should stop
  // the test, not start it at some other time.
  FakeClock(const LocalDateTime& local, int32_t utcOffsetSeconds);

  int64_t UnixMillis() const override;
  int32_t UtcOffsetSecondsAt(int64_t) const override { return offset_; }

  void SetUnixMillis(int64_t unixMillis);
  void SetUtcOffsetSeconds(int32_t seconds) { offset_ = seconds; }
  // Moves by any amount, backwards too. Time is kept in microseconds, so many
  // frame-sized steps add up without millisecond rounding drift. Non-finite
  // amounts are ignored.
  void Advance(double seconds);

 private:
  int64_t micros_ = 0;
  int32_t offset_ = 0;
};

}  // namespace zv
