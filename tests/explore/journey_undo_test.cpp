// The journey's reckoning after an undo: the undo brings back a car that had freed a black car,
// which stays free in the game. The journey must not take the freed car's drive for a fault.
#include <gtest/gtest.h>

#include "tools/explore/Journey.h"

namespace zorvane::explore {
namespace {

TEST(JourneyUndo, ABlackCarFreedBeforeAnUndoMayDriveOut) {
  JourneyConfig c;
  c.content = std::string(ZV_SOURCE_DIR) + "/content";
  ASSERT_TRUE(ProfileNamed("offline", c.profile));
  c.junk = true;
  c.skip = {"slow-load"};  // timings are not what this asks (and run long under the sanitizers)
  // This seed buys an undo pack on level 68 and sends back the car that freed c5, then taps c5.
  c.levels = 68;
  const JourneyReport r = Journey(6608, c);
  ASSERT_FALSE(r.finding) << r.finding->check << ": " << r.finding->detail;
  EXPECT_EQ(r.levelsWon, 68);
  EXPECT_GT(r.undos, 0);
}

}  // namespace
}  // namespace zorvane::explore
