#pragma once
// The saved form of a moment: a 64-bit value whose low 62 bits count 100 ns ticks since
// 0001-01-01 00:00:00 UTC and whose top two bits give the kind (binary 10 = local time), kept
// as signed decimal text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

class BinaryDate {
 public:
  static constexpr std::int64_t kTicksPerMilli = 10000;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
  // Last tick of 9999-12-31; larger tick counts are not calendar dates.
  static constexpr std::int64_t kMaxTicks = 3155378975999999999;

  // The local-time kind value of a UTC instant.
  static std::int64_t ToBinary(std::int64_t utcUnixMillis);
  // Its decimal text; always begins with "-" because the kind bit is the sign bit.
  static std::string Encode(std::int64_t utcUnixMillis);
  // The UTC instant of a saved text, or nothing when the text is empty, is not a signed 64-bit
  // decimal number, or names no calendar date.
  static std::optional<std::int64_t> DecodeUtcMillis(std::string_view text);
};

}  // namespace zorvane
