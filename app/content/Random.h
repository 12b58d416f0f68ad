#pragma once
// A random generator and distributions of our own. The standard library's distributions are
// free to differ between libraries (the browser build links another one), so a seed would make a
// different level there; these are defined bit for bit and give the same numbers everywhere.
#include <cstdint>
#include <utility>
#include <vector>

namespace zorvane::levels {

// PCG32 (64-bit state, XSH RR output): small, fast and fully specified.
class Random {
 public:
  explicit Random(std::uint64_t seed, std::uint64_t stream = 0x5851f42d4c957f2dULL) : inc_((stream << 1) | 1u) {
    Next();
    state_ += seed;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }

  // Uniform in [0, n), n > 0, without bias: draws below the largest multiple of n are kept.
  std::uint32_t Below(std::uint32_t n) {
    if (n <= 1) return 0;
    const std::uint32_t limit = static_cast<std::uint32_t>(-n) % n;  // 2^32 mod n
    for (;;) {
      const std::uint32_t r = Next();
      if (r >= limit) return r % n;
    }
  }

  // Uniform in [lo, hi]; lo when hi < lo.
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo) + 1u));
  }

  // True with chance num / den.
  bool Chance(std::uint32_t num, std::uint32_t den) { return Below(den) < num; }

  // Fisher-Yates from the back, each swap partner drawn with Below.
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) {
      const auto j = static_cast<std::size_t>(Below(static_cast<std::uint32_t>(i)));
      std::swap(v[i - 1], v[j]);
    }
  }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_;
};

}  // namespace zorvane::levels
