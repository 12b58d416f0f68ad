#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace zv {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
  // Uniform in [0, 1), in steps of 2^-24 so every value is an exact float.
  virtual float Value01() = 0;
};

// Mersenne Twister with our own reductions. std::mt19937's raw output is
// fixed by the standard, but the standard distributions are not, so the same
// seed would deal different levels under different standard libraries.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  int Range(int minInclusive, int maxExclusive) override;
  float Value01() override;

 private:
  std::mt19937 engine_;
};

// Hands out queued values first, then continues as SeededRandom(seed).
// Range and Value01 have separate queues. A queued value outside the range of
// the call that takes it is clamped into it, so code under test never sees an
// impossible result.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(uint32_t seed = 0) : fallback_(seed) {}
  void QueueRange(int value) { ranges_.push_back(value); }
  void QueueValue01(float value) { values_.push_back(value); }
  bool Exhausted() const { return ranges_.empty() && values_.empty(); }

  int Range(int minInclusive, int maxExclusive) override;
  float Value01() override;

 private:
  std::deque<int> ranges_;
  std::deque<float> values_;
  SeededRandom fallback_;
};

}  // namespace zv
