/*
 * Checks on plain rectangles, with no scene running, where PlaceCallout puts the hand and the line
 * around a car. The named cases share one parameterised test, which compares the chosen side with
 * the expected one, then checks overlaps, screen bounds and the fingertip. A separate test tries a
 * corner car on a shorter screen.
 */
#include <gtest/gtest.h>

#include "app/assembly/TutorialCallout.h"

namespace zorvane::assembly {
namespace {

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// The 0.01 slack absorbs float rounding when a rectangle lies right on the border.
bool Inside(const zv::Rect& r, const zv::Rect& bounds) {
  return r.min.x >= bounds.min.x - 0.01f && r.max.x <= bounds.max.x + 0.01f && r.min.y >= bounds.min.y - 0.01f &&
         r.max.y <= bounds.max.y + 0.01f;
}

struct Case {
  const char* what;
  zv::Rect car;
  bool below;
};

// The reference screen, y up; cars of the first level's size (about 60 x 110 pixels).
const zv::Rect kScreen{{0, 0}, {1080, 1920}};
const zv::Vec2 kHand{140, 140}, kLine{620, 70};
constexpr float kGap = 16.0f;

class CalloutPlace : public ::testing::TestWithParam<Case> {};

TEST_P(CalloutPlace, SitsBesideTheCarNeverOnItAndStaysOnScreen) {
  const Case& c = GetParam();
  const Callout out = PlaceCallout(c.car, kScreen, kHand, kLine, kGap);
  EXPECT_EQ(out.below, c.below);
  EXPECT_FALSE(Overlap(out.hand, c.car)) << "the hand covers the car";
  EXPECT_FALSE(Overlap(out.line, c.car)) << "the line covers the car";
  EXPECT_FALSE(Overlap(out.line, out.hand)) << "the line runs under the hand";
  EXPECT_TRUE(Inside(out.hand, kScreen));
  // Centred on the left-edge car at x 70, the 620-wide line would start at -240, so it has to
  // shift inwards to pass.
  EXPECT_TRUE(Inside(out.line, kScreen));
  // The finger touches the middle of the hand's edge by the car, a gap off the car, within its width.
  const float edge = out.below ? c.car.min.y : c.car.max.y;
  // For the mid-screen car, 830 - 16 puts the fingertip at y 814, which must also be the top of
  // the hand.
  EXPECT_NEAR(std::abs(out.fingertip.y - edge), kGap, 0.01f);
  EXPECT_GE(out.fingertip.x, c.car.min.x);
  EXPECT_LE(out.fingertip.x, c.car.max.x);
  EXPECT_NEAR(out.fingertip.y, out.below ? out.hand.max.y : out.hand.min.y, 0.01f);
  EXPECT_NEAR(out.fingertip.x, out.hand.Center().x, 0.01f);
}

// The bottom car has 40 units under it, too few for the 140-high hand; the low one has 260, enough
// for gap, hand and line stacked (226).
INSTANTIATE_TEST_SUITE_P(Cars, CalloutPlace,
                         ::testing::Values(Case{"mid-screen", {{480, 830}, {540, 940}}, true},
                                           Case{"at the bottom: over it", {{480, 40}, {540, 150}}, false},
                                           Case{"at the left edge", {{40, 830}, {100, 940}}, true},
                                           Case{"at the right edge", {{980, 830}, {1040, 940}}, true},
                                           Case{"low, but room below", {{480, 260}, {540, 370}}, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must stay unique once the rest is dropped.
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A car right in the bottom corner of a short screen still gets its hand and line beside it.
TEST(CalloutPlace, ACarInTheCornerOfAShortScreen) {
  const zv::Rect screen{{0, 0}, {1080, 700}};
  const zv::Rect car{{980, 10}, {1050, 120}};
  const Callout out = PlaceCallout(car, screen, kHand, kLine, kGap);
  EXPECT_FALSE(out.below);
  EXPECT_FALSE(Overlap(out.hand, car));
  EXPECT_FALSE(Overlap(out.line, car));
  EXPECT_TRUE(Inside(out.line, screen));
}

}  // namespace
}  // namespace zorvane::assembly
