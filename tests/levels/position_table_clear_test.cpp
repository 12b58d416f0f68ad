// The table of positions forgets every key it held and keeps working, reserved or grown.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

// Takes four tables, reserved or grown, with or without values, through two rounds of fill, clear
// and check, so the second round fills a table already cleared once.
TEST(PositionTableClear, ForgetsEveryKeyAndTakesThemAgain) {
  struct Case {
    const char* name;
    bool reserved;
    bool values;
  };
  for (const Case c : {Case{"reserved, keys only", true, false}, Case{"reserved, with values", true, true},
                       Case{"grown, keys only", false, false}, Case{"grown, with values", false, true}}) {
    SCOPED_TRACE(c.name);
    PositionTable t(2, c.values);
    constexpr std::size_t kRoom = std::size_t{1} << 20;
    if (c.reserved) t.Reserve(kRoom);
    // The second word is the same nonzero value throughout, so key 0 is not all zeros.
    auto key = [](int i) { return std::array<std::uint64_t, 2>{std::uint64_t(i) * 0x9E37u, std::uint64_t{1} << 63}; };
    for (int round = 0; round < 2; ++round) {
      bool added = false;
      for (int i = 0; i < 5000; ++i) {
        // Values shift by one each round: key 77 goes in with 77, then 78, so a leftover would
        // show.
        ASSERT_EQ(t.Find(key(i).data(), i + round, added, kRoom), i + round);
        ASSERT_TRUE(added) << i;
      }
      EXPECT_EQ(t.Size(), 5000u);
      // Without values a held key reads 0, still distinct from the -1 of an absent one.
      EXPECT_EQ(t.Get(key(77).data()), c.values ? 77 + round : 0);
      t.Clear();
      EXPECT_EQ(t.Size(), 0u);
      for (int i = 0; i < 5000; ++i) ASSERT_FALSE(t.Contains(key(i).data())) << "key " << i << " kept";
      EXPECT_EQ(t.Get(key(77).data()), -1);
    }
  }
}

}  // namespace
}  // namespace zorvane::levels
