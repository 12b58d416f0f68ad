/*
 * Pins how SmallFunction copies, moves, empties and releases its captures, and how it treats empty
 * sources. Both capture sizes run through one loop, with a shared counter linking the calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/core/SmallFunction.h"

namespace zv {
namespace {

TEST(SmallFunction, SmallAndLargeCapturesCallCopyAndMoveAlike) {
  auto counter = std::make_shared<int>(0);
  std::array<int, 64> big{};  // 256 bytes: kept on the heap
  big[63] = 5;
  SmallFunction<int(int)> small = [counter](int x) { return ++*counter + x; };
  SmallFunction<int(int)> large = [counter, big](int x) { return ++*counter + x + big[63]; };
  for (SmallFunction<int(int)>* f : {&small, &large}) {
    SmallFunction<int(int)> copy = *f;
    SmallFunction<int(int)> moved = std::move(copy);
    EXPECT_FALSE(static_cast<bool>(copy));
    const int before = *counter;
    // Each call raises the counter by one, so small gives 1 + 10 = 11 and large adds big[63] = 5
    // for 16. The next call gives one more.
    EXPECT_EQ((*f)(10) - before, f == &large ? 16 : 11);
    EXPECT_EQ(moved(10) - before, f == &large ? 17 : 12);
    moved = nullptr;
    EXPECT_FALSE(static_cast<bool>(moved));
  }
  // Captures are released with the last holder.
  small = nullptr;
  large = nullptr;
  EXPECT_EQ(counter.use_count(), 1);
}

TEST(SmallFunction, EmptyStdFunctionsAndNullPointersStayEmpty) {
  // An empty std::function is still an object, so wrapping it unchecked would yield a non-empty
  // wrapper.
  SmallFunction<void()> fromEmpty = std::function<void()>();
  void (*none)() = nullptr;
  SmallFunction<void()> fromNull = none;
  EXPECT_FALSE(static_cast<bool>(fromEmpty));
  EXPECT_FALSE(static_cast<bool>(fromNull));
  int hits = 0;
  SmallFunction<void()> fromFull = std::function<void()>([&] { ++hits; });
  fromFull();
  EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace zv
