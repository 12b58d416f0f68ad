/*
 * Checks that seeded random numbers are repeatable, stay within half-open ranges and are evenly
 * spread, and that scripted values take precedence over a seeded sequence. The statistical tests
 * use fixed seeds, so their outcome is the same on each run and the tolerances guard against a
 * biased algorithm, not bad luck.
 */
#include "platform/device/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace zv {
namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

TEST(DeviceRandom, SequenceIsFixedByTheSeedOnEveryStandardLibrary) {
  // The first raw mt19937 output for seed 5489 is 3499211612 on every
  // conforming library. A power-of-two width needs no rejection, so Range
  // returns its low bits and Value01 its top 24 bits.
  SeededRandom a(5489);
  // Here 3499211612 - 3 * 2^30 = 277986140. Both generators start afresh because each call is
  // checked against the first raw output.
  EXPECT_EQ(a.Range(0, 1 << 30), 3499211612 % (1 << 30));
  SeededRandom b(5489);
  // A float holds 24 significant bits exactly, so dividing 13668795 by 2^24 loses nothing and
  // exact equality is fair.
  EXPECT_EQ(b.Value01(), static_cast<float>(3499211612u >> 8) / 16777216.0f);

  SeededRandom first(20240101), second(20240101), other(20240102);
  std::vector<int> x, y, z;
  for (int i = 0; i < 50; ++i) {
    x.push_back(first.Range(0, 1000));
    y.push_back(second.Range(0, 1000));
    z.push_back(other.Range(0, 1000));
  }
  EXPECT_EQ(x, y);
  EXPECT_NE(x, z);
}

TEST(DeviceRandom, RangeStaysInBoundsIncludingDegenerateAndExtremeRanges) {
  struct Case {
    int min, max;
  };
  // The full-range row has a width of 2^32 - 1, which does not fit in an int, so max - min in
  // plain int would overflow. Rows of width one can return only min.
  const Case cases[] = {
      {0, 1},       {-3, -2},    {-5, 5}, {kIntMax - 1, kIntMax}, {kIntMin, kIntMin + 1}, {kIntMin, kIntMax},
      {kIntMin, 0}, {0, kIntMax}};
  SeededRandom random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
  // Empty and reversed ranges have no valid result, so min comes back.
  for (const Case& empty : {Case{5, 5}, Case{5, 3}, Case{kIntMax, kIntMin}}) {
    EXPECT_EQ(random.Range(empty.min, empty.max), empty.min);
  }
}

TEST(DeviceRandom, RangeIsUniformWithoutModuloBias) {
  SeededRandom random(99);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) ++counts[static_cast<std::size_t>(random.Range(0, 6))];
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);  // about 4 standard deviations

  // Width 3 * 2^30: a plain modulo of 32 random bits would land in the first
  // third half of the time instead of a third.
  const int64_t quarter = int64_t{1} << 30;
  // The sums are done in 64 bits, as 3 * 2^30 exceeds int: hi is 2^30 and third is -2^30. Plain
  // modulo would map two of the four 2^30 blocks of raw values onto the first third.
  const int lo = kIntMin, hi = static_cast<int>(kIntMin + 3 * quarter), third = static_cast<int>(kIntMin + quarter);
  int inFirstThird = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) inFirstThird += random.Range(lo, hi) < third;
  EXPECT_NEAR(static_cast<double>(inFirstThird) / draws, 1.0 / 3.0, 0.015);
}

TEST(DeviceRandom, Value01IsInTheHalfOpenUnitInterval) {
  SeededRandom random(3);
  double sum = 0.0;
  int belowQuarter = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = random.Value01();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
    belowQuarter += v < 0.25f;
  }
  EXPECT_NEAR(sum / draws, 0.5, 0.005);
  EXPECT_NEAR(static_cast<double>(belowQuarter) / draws, 0.25, 0.005);
}

TEST(DeviceRandom, ScriptedValuesComeFirstThenTheSeededSequence) {
  ScriptedRandom scripted(42);
  scripted.QueueRange(3);
  // The range is known only when the value is drawn, so clamping happens then: 99 becomes 9
  // because the upper bound is exclusive, and -7 becomes 0.
  scripted.QueueRange(99);  // outside the range asked for: clamped
  scripted.QueueRange(-7);
  scripted.QueueValue01(0.75f);
  scripted.QueueValue01(1.0f);

  EXPECT_EQ(scripted.Range(0, 10), 3);
  EXPECT_EQ(scripted.Value01(), 0.75f);  // queues are independent
  EXPECT_EQ(scripted.Range(0, 10), 9);
  EXPECT_EQ(scripted.Range(0, 10), 0);
  EXPECT_LT(scripted.Value01(), 1.0f);
  EXPECT_TRUE(scripted.Exhausted());

  // Equality from the first draw shows that queued values used up none of the seeded sequence.
  // Both sides must alternate the calls in the same order, as they share one stream.
  SeededRandom reference(42);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(scripted.Range(0, 1000), reference.Range(0, 1000));
    EXPECT_EQ(scripted.Value01(), reference.Value01());
  }
}

}  // namespace
}  // namespace zv
