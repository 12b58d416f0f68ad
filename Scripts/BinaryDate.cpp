#include "Scripts/BinaryDate.h"

#include <charconv>

namespace zorvane {

namespace {
constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t kLocalKind = std::uint64_t{1} << 63;
}  // namespace

std::int64_t BinaryDate::ToBinary(std::int64_t utcUnixMillis) {
  // Clamped to the calendar's range before multiplying, so nothing can overflow.
  constexpr std::int64_t kMinMillis = -kUnixEpochTicks / kTicksPerMilli;
  constexpr std::int64_t kMaxMillis = (kMaxTicks - kUnixEpochTicks) / kTicksPerMilli;
  if (utcUnixMillis < kMinMillis) utcUnixMillis = kMinMillis;
  if (utcUnixMillis > kMaxMillis) utcUnixMillis = kMaxMillis;
  const std::int64_t ticks = utcUnixMillis * kTicksPerMilli + kUnixEpochTicks;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ticks) & kTickMask) | kLocalKind);
}

std::string BinaryDate::Encode(std::int64_t utcUnixMillis) { return std::to_string(ToBinary(utcUnixMillis)); }

std::optional<std::int64_t> BinaryDate::DecodeUtcMillis(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes an optional "-" and digits only: no "+", no spaces, no grouping.
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & kTickMask);
  if (ticks > kMaxTicks) return std::nullopt;
  // Floor division so instants before 1970 stay on the right millisecond.
  const std::int64_t sinceEpoch = ticks - kUnixEpochTicks;
  std::int64_t millis = sinceEpoch / kTicksPerMilli;
  if (sinceEpoch % kTicksPerMilli < 0) --millis;
  return millis;
}

}  // namespace zorvane
