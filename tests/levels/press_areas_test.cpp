// The cars' press areas on small lots: grown to a finger where there is room, split halfway
// between close neighbours, leaning into free room, stopped by the road, never overlapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/PressAreas.h"

namespace zorvane::content {
namespace {

// A car 2 wide across world z and 4 long along world x (facing up the screen), centred at (x, z).
PressCar Upright(float x, float z, int queue = -1) { return {{{x - 2.0f, z - 1.0f}, {x + 2.0f, z + 1.0f}}, queue}; }

std::string Show(const GroundRect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

TEST(PressAreas, GrowToAFingerSplitBetweenNeighboursAndLeanIntoFreeRoom) {
  struct Case {
    const char* what;
    std::vector<PressCar> cars;
    std::vector<GroundRect> roads;
    std::vector<GroundRect> want;
  };
  const Case cases[] = {
      {"a lone car: a finger square round it", {Upright(0, 0)}, {}, {{{-2.5f, -2.5f}, {2.5f, 2.5f}}}},
      {"two side by side: they meet halfway and each leans out to a finger",
       {Upright(0, 0), Upright(0, 2.5f)},
       {},
       {{{-2.5f, -3.75f}, {2.5f, 1.25f}}, {{-2.5f, 1.25f}, {2.5f, 6.25f}}}},
      {"three side by side: the middle one is boxed in",
       {Upright(0, -2.5f), Upright(0, 0), Upright(0, 2.5f)},
       {},
       {{{-2.5f, -6.25f}, {2.5f, -1.25f}}, {{-2.5f, -1.25f}, {2.5f, 1.25f}}, {{-2.5f, 1.25f}, {2.5f, 6.25f}}}},
      {"next to the road: it stops at the edge and leans away",
       {Upright(0, 0)},
       {{{-20.0f, 1.5f}, {20.0f, 4.5f}}},
       {{{-2.5f, -3.5f}, {2.5f, 1.5f}}}},
      {"two cars of one queue wait on one spot: neither cuts the other",
       {Upright(0, 0, 0), Upright(0, 0, 0)},
       {},
       {{{-2.5f, -2.5f}, {2.5f, 2.5f}}, {{-2.5f, -2.5f}, {2.5f, 2.5f}}}},
  };
  for (const Case& c : cases) {
    const std::vector<GroundRect> got = PressAreas(c.cars, c.roads);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].min.x, c.want[i].min.x, 1e-4f) << c.what << ", car " << i << ": " << Show(got[i]);
      EXPECT_NEAR(got[i].min.y, c.want[i].min.y, 1e-4f) << c.what << ", car " << i << ": " << Show(got[i]);
      EXPECT_NEAR(got[i].max.x, c.want[i].max.x, 1e-4f) << c.what << ", car " << i << ": " << Show(got[i]);
      EXPECT_NEAR(got[i].max.y, c.want[i].max.y, 1e-4f) << c.what << ", car " << i << ": " << Show(got[i]);
    }
  }
}

}  // namespace
}  // namespace zorvane::content
