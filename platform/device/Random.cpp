#include "platform/device/Random.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

constexpr float kBelowOne = 1.0f - 1.0f / 16777216.0f;  // largest Value01 result

}  // namespace

int SeededRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Width fits 32 bits even for the full int range.
  const uint32_t width = static_cast<uint32_t>(int64_t{maxExclusive} - int64_t{minInclusive});
  // Reject the lowest (2^32 mod width) outputs so every residue is equally
  // likely; plain modulo would favour the small ones.
  const uint32_t threshold = (0u - width) % width;
  uint32_t r;
  do {
    r = static_cast<uint32_t>(engine_());
  } while (r < threshold);
  return static_cast<int>(int64_t{minInclusive} + int64_t{r % width});
}

float SeededRandom::Value01() {
  return static_cast<float>(static_cast<uint32_t>(engine_()) >> 8) * (1.0f / 16777216.0f);
}

int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
  if (ranges_.empty()) return fallback_.Range(minInclusive, maxExclusive);
  const int queued = ranges_.front();
  ranges_.pop_front();
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::clamp(queued, minInclusive, maxExclusive - 1);
}

float ScriptedRandom::Value01() {
  if (values_.empty()) return fallback_.Value01();
  const float queued = values_.front();
  values_.pop_front();
  return std::isnan(queued) ? 0.0f : std::clamp(queued, 0.0f, kBelowOne);
}

}  // namespace zv
