/*
 * Checks the two ways to build a road path, a sampled Bezier curve and a plain polyline, and the
 * queries made on the result. Build and Polyline turn points into a path and report the builder's
 * error if it comes back empty; the tests then ask for points, directions, rotations or closest
 * distances and compare them with values worked out by hand. Near and SameRotation do the
 * comparing for vectors and quaternions. Distances run along the path from its first vertex, and a
 * PathEnd rule settles those outside it. The last tests cover refused input and the fixed answers
 * of an empty path.
 */
#include "platform/path/RoadPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kPi = 3.14159265358979f;
// Distance of a control point from its anchor, per unit of radius, that keeps a cubic Bezier close
// to a quarter circle. For r = 2 the controls sit 1.1046 from their anchors.
constexpr float kCircleFactor = 0.5523f;

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  const float d = glm::distance(actual, expected);
  // A NaN distance fails this comparison, so a broken result lands in the failure branch.
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                       << " from (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(glm::quat actual, glm::quat expected) {
  const float dot = std::abs(glm::dot(actual, expected));
  // The dot of two unit quaternions is the cosine of half the angle between them, so this lets
  // through about half a degree of difference. NaN fails here too.
  if (dot > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "quaternions differ, |dot| = " << dot;
}

// Quarter circle in the XZ plane, centre at the origin, from (r,0,0) to (0,0,r).
std::vector<glm::vec3> QuarterCircle(float r) {
  // The first control lies straight along +Z from the start and the second straight along +X from
  // the end, so the curve leaves heading +Z and arrives heading -X.
  return {{r, 0, 0}, {r, 0, r * kCircleFactor}, {r * kCircleFactor, 0, r}, {0, 0, r}};
}

RoadPath Build(const std::vector<glm::vec3>& points, bool closed = false, float spacing = 0.05f) {
  std::string error;
  RoadPath path = RoadPath::FromBezier(points, closed, spacing, &error);
  // EXPECT rather than ASSERT, because a gtest ASSERT needs a function returning void. After a
  // failure the caller therefore goes on with an empty path.
  EXPECT_FALSE(path.Empty()) << error;
  return path;
}

RoadPath Polyline(const std::vector<glm::vec3>& vertices, bool closed = false) {
  std::string error;
  RoadPath path = RoadPath::FromPolyline(vertices, closed, &error);
  EXPECT_FALSE(path.Empty()) << error;
  return path;
}

TEST(RoadPathBezier, StraightSegmentIsSampledEvenlyDespiteUnevenControls) {
  // Controls bunched near the start make the curve's parameter speed very
  // uneven; the vertices must still be evenly spaced along the road.
  const RoadPath path = Build({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {10, 0, 0}});
  // 10 long at spacing 0.05 is 200 gaps, and an open path has one vertex more than it has gaps.
  ASSERT_EQ(path.Vertices().size(), 201u);
  EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
  // Compared exactly: the ends must be the given anchors, not samples that land near them.
  EXPECT_EQ(path.Vertices().front(), glm::vec3(0, 0, 0));
  EXPECT_EQ(path.Vertices().back(), glm::vec3(10, 0, 0));
  for (std::size_t i = 1; i < path.Vertices().size(); ++i) {
    const float gap = glm::distance(path.Vertices()[i - 1], path.Vertices()[i]);
    ASSERT_NEAR(gap, 0.05f, 1e-4f) << "gap before vertex " << i;
  }
  EXPECT_TRUE(Near(path.PointAtDistance(3.3f, PathEnd::Stop), {3.3f, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(7.0f, PathEnd::Stop), {1, 0, 0}, 1e-5f));
}

TEST(RoadPathBezier, SpacingIsAdjustedSoTheLastGapIsNotShort) {
  // 1.03 long at spacing 0.1: ten steps of 0.103, not ten of 0.1 and a stub.
  const RoadPath path = Build({{0, 0, 0}, {0, 0, 0.3f}, {0, 0, 0.7f}, {0, 0, 1.03f}}, false, 0.1f);
  const auto& v = path.Vertices();
  ASSERT_EQ(v.size(), 11u);
  EXPECT_NEAR(glm::distance(v[0], v[1]), 0.103f, 1e-5f);
  // The last gap is where a leftover stub would show, so it is measured as well as the first.
  EXPECT_NEAR(glm::distance(v[9], v[10]), 0.103f, 1e-5f);
}

TEST(RoadPathBezier, QuarterCircleHasTheArcLengthAndStaysOnTheCircle) {
  const float r = 2.0f;
  const RoadPath path = Build(QuarterCircle(r));
  EXPECT_NEAR(path.Length(), kPi * r / 2.0f, 2e-3f);
  for (const glm::vec3& v : path.Vertices()) {
    // The Bezier only approximates a circle, so the radius may be off by a thousandth, here 0.002.
    ASSERT_NEAR(glm::length(v), r, 1e-3f * r);
    ASSERT_EQ(v.y, 0.0f);
  }
  // Halfway round, the point is at 45 degrees and the road heads along -X+Z.
  const float half = path.Length() / 2.0f;
  const float c = r * std::sqrt(0.5f);
  EXPECT_TRUE(Near(path.PointAtDistance(half, PathEnd::Stop), {c, 0, c}, 2e-3f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(half, PathEnd::Stop), glm::normalize(glm::vec3(-1, 0, 1)), 2e-3f));
  // Ends use the curve's own tangent, not the first chord's.
  EXPECT_TRUE(Near(path.DirectionAtDistance(0.0f, PathEnd::Stop), {0, 0, 1}, 1e-3f));
  // With gaps of about 0.05 on a radius of 2, the last chord is some 0.0125 rad off the tangent.
  // That is over ten times the tolerance, so a chord's direction would fail.
  EXPECT_TRUE(Near(path.DirectionAtDistance(path.Length(), PathEnd::Stop), {-1, 0, 0}, 1e-3f));
}

TEST(RoadPathBezier, DirectionTurnsSmoothlyAlongACurve) {
  // The coarse spacing is deliberate: neighbouring chords differ by about 0.2 rad, so a heading
  // held constant along each segment would jump far past the 0.03 limit at a vertex. A step of
  // 0.01 on a unit circle should turn it by about 0.01.
  const RoadPath path = Build(QuarterCircle(1.0f), false, 0.2f);
  // Between two vertices the heading must not jump: compare small steps.
  glm::vec3 previous = path.DirectionAtDistance(0.0f, PathEnd::Stop);
  for (float d = 0.01f; d <= path.Length(); d += 0.01f) {
    const glm::vec3 dir = path.DirectionAtDistance(d, PathEnd::Stop);
    ASSERT_NEAR(glm::length(dir), 1.0f, 1e-5f);
    // Rounding can push the dot of two unit vectors just above 1, where acos gives NaN; hence the
    // min.
    ASSERT_LT(std::acos(std::min(1.0f, glm::dot(dir, previous))), 0.03f) << "at " << d;
    previous = dir;
  }
}

TEST(RoadPathBezier, ClosedCircleJoinsUpWithoutDuplicatingTheStart) {
  const float r = 3.0f, k = r * kCircleFactor;
  // Four anchors, each followed by its segment's two controls; the last two
  // controls belong to the segment that returns to the first anchor.
  const std::vector<glm::vec3> points = {{r, 0, 0},  {r, 0, k},   {k, 0, r},   {0, 0, r},  {-k, 0, r}, {-r, 0, k},
                                         {-r, 0, 0}, {-r, 0, -k}, {-k, 0, -r}, {0, 0, -r}, {k, 0, -r}, {r, 0, -k}};
  const RoadPath path = Build(points, true);
  EXPECT_TRUE(path.IsClosed());
  EXPECT_NEAR(path.Length(), 2.0f * kPi * r, 5e-3f);
  const auto& v = path.Vertices();
  // A closed path has as many gaps as vertices, the closing one included, so that gap must equal
  // the average. A repeated start vertex would make it zero.
  EXPECT_NEAR(glm::distance(v.back(), v.front()), path.Length() / v.size(), 1e-4f);
  // Crossing the seam is continuous, and so is the heading.
  EXPECT_TRUE(Near(path.PointAtDistance(-0.01f, PathEnd::Loop), {r, 0, -0.01f}, 1e-3f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(-0.01f, PathEnd::Loop), {0, 0, 1}, 1e-2f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(0.0f, PathEnd::Loop), {0, 0, 1}, 1e-3f));
  // Points just outside the ring, either side of the seam.
  const float out = r + 0.01f, z = 0.02f * out / r;
  // z is scaled by out / r so that the line from the centre through the query meets the ring 0.02
  // of arc from the seam. Just before the seam the answer is near the full length, just after it
  // near zero.
  EXPECT_NEAR(path.ClosestDistance({out, 0, -z}), path.Length() - 0.02f, 1e-3f);
  EXPECT_NEAR(path.ClosestDistance({out, 0, z}), 0.02f, 1e-3f);
}

// L-shaped road: 4 along +X, then 3 along +Z.
class RoadPathLShape : public ::testing::Test {
 protected:
  // The vertices lie at distances 0, 4 and 7. gtest makes a new fixture for each test, so each
  // gets its own path.
  RoadPath path = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}});
};

TEST_F(RoadPathLShape, LengthPointsAndSharpCorner) {
  EXPECT_FLOAT_EQ(path.Length(), 7.0f);
  EXPECT_FALSE(path.IsClosed());
  EXPECT_TRUE(Near(path.PointAtDistance(5.5f, PathEnd::Stop), {4, 0, 1.5f}, 1e-6f));
  // Unlike a sampled curve, a polyline does not blend its heading near a vertex: 0.01 either side
  // of the corner it is already the leg's own direction.
  EXPECT_TRUE(Near(path.DirectionAtDistance(3.99f, PathEnd::Stop), {1, 0, 0}, 1e-6f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(4.01f, PathEnd::Stop), {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(6.0f, PathEnd::Stop), {0, 0, 1}, 1e-6f));
}

TEST_F(RoadPathLShape, ClosestPointOnSegmentsAndBeyondTheEnds) {
  struct Case {
    const char* name;
    glm::vec3 query, point;
    float along;
  };
  // From inside the corner, (3.5, 0, 1) is 1 from the first leg and 0.5 from the second, so the
  // answer is (4, 0, 1) at 4 + 1 = 5. From outside it, both legs clamp to the shared corner, which
  // is at 4 whichever is chosen.
  const Case cases[] = {
      {"beside first leg", {2, 0, -1}, {2, 0, 0}, 2.0f},
      {"above first leg", {1.5f, 5, 0}, {1.5f, 0, 0}, 1.5f},
      {"beside second leg", {5, 0, 1.5f}, {4, 0, 1.5f}, 5.5f},
      {"inside the corner, nearer the second leg", {3.5f, 0, 1}, {4, 0, 1}, 5.0f},
      {"outside the corner", {6, 0, -2}, {4, 0, 0}, 4.0f},
      {"before the start", {-3, 0, 0.5f}, {0, 0, 0}, 0.0f},
      {"past the end", {4, 1, 10}, {4, 0, 3}, 7.0f},
      {"on the path", {4, 0, 2}, {4, 0, 2}, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(path.ClosestPoint(c.query), c.point, 1e-5f));
    EXPECT_NEAR(path.ClosestDistance(c.query), c.along, 1e-5f);
  }
}

TEST(RoadPathEnds, DistancesOutsideTheRoadFollowTheEndRule) {
  const RoadPath path = Polyline({{0, 0, 0}, {10, 0, 0}});
  struct Case {
    PathEnd end;
    float d, x;
  };
  // On this road of length 10, Loop repeats every 10: -23 + 30 = 7, and exactly 10 is already the
  // start again. Reverse repeats every 20 and mirrors the second half: 35 becomes 15, then 20 - 15
  // = 5. Stop clamps, infinities included, while the NaN and infinite cases under the other two
  // rules must give the start.
  const Case cases[] = {
      {PathEnd::Loop, 3, 3},           {PathEnd::Loop, 13, 3},        {PathEnd::Loop, 33, 3},
      {PathEnd::Loop, -3, 7},          {PathEnd::Loop, -23, 7},       {PathEnd::Loop, 10, 0},
      {PathEnd::Reverse, 3, 3},        {PathEnd::Reverse, 10, 10},    {PathEnd::Reverse, 13, 7},
      {PathEnd::Reverse, 20, 0},       {PathEnd::Reverse, 23, 3},     {PathEnd::Reverse, 35, 5},
      {PathEnd::Reverse, -3, 3},       {PathEnd::Reverse, -13, 7},    {PathEnd::Stop, 3, 3},
      {PathEnd::Stop, -3, 0},          {PathEnd::Stop, 13, 10},       {PathEnd::Stop, 47, 10},
      {PathEnd::Stop, INFINITY, 10},   {PathEnd::Stop, -INFINITY, 0}, {PathEnd::Loop, NAN, 0},
      {PathEnd::Reverse, INFINITY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.end) << ", d = " << c.d);
    EXPECT_TRUE(Near(path.PointAtDistance(c.d, c.end), {c.x, 0, 0}, 1e-5f));
    // The road's own direction, whichever way a Reverse walk is going.
    EXPECT_TRUE(Near(path.DirectionAtDistance(c.d, c.end), {1, 0, 0}, 1e-6f));
  }
}

TEST(RoadPathEnds, LoopOnAClosedPathWrapsThroughTheClosingSegment) {
  // Square 4x4; the closing segment runs from (0,0,4) back to the origin.
  const RoadPath path = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}}, true);
  EXPECT_EQ(path.Vertices().size(), 4u);  // repeated start dropped
  EXPECT_FLOAT_EQ(path.Length(), 16.0f);
  // -1 wraps to 15, which is 3 into the closing side that begins at 12, so z = 4 - 3 = 1.
  EXPECT_TRUE(Near(path.PointAtDistance(-1.0f, PathEnd::Loop), {0, 0, 1}, 1e-5f));
  // 53 is three laps of 16 and 5 more: 1 past the corner at 4.
  EXPECT_TRUE(Near(path.PointAtDistance(16.0f * 3 + 5.0f, PathEnd::Loop), {4, 0, 1}, 1e-4f));
  EXPECT_TRUE(Near(path.DirectionAtDistance(15.0f, PathEnd::Loop), {0, 0, -1}, 1e-6f));
  EXPECT_NEAR(path.ClosestDistance({-1, 0, 2}), 14.0f, 1e-5f);
  // The origin is both the start and the end of the closing side; it must be reported as 0, not
  // 16.
  EXPECT_NEAR(path.ClosestDistance({0, 0, 0}), 0.0f, 1e-6f);
}

TEST(RoadPathRotation, FacesAlongTheRoadWithWorldUp) {
  struct Case {
    const char* name;
    glm::vec3 to;
    glm::quat expected;
  };
  const glm::vec3 yAxis(0, 1, 0);
  // Each expected turn carries +Z onto the road's heading; glm::quat takes w first, so the +Z case
  // is the identity.
  const Case cases[] = {
      {"+Z", {0, 0, 5}, glm::quat(1, 0, 0, 0)},
      {"+X", {5, 0, 0}, glm::angleAxis(glm::radians(90.0f), yAxis)},
      {"-X", {-5, 0, 0}, glm::angleAxis(glm::radians(-90.0f), yAxis)},
      {"-Z", {0, 0, -5}, glm::angleAxis(glm::radians(180.0f), yAxis)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting away from the origin shows that position has no part in the rotation.
    const RoadPath path = Polyline({{1, 2, 3}, glm::vec3(1, 2, 3) + c.to});
    const glm::quat q = path.RotationAtDistance(2.0f, PathEnd::Stop);
    EXPECT_TRUE(SameRotation(q, c.expected));
    EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(c.to), 1e-5f));
    EXPECT_TRUE(Near(q * glm::vec3(0, 1, 0), yAxis, 1e-5f));
  }
}

TEST(RoadPathRotation, SlopesKeepUpTowardsTheSkyAndVerticalsStayFinite) {
  // A 3-4-5 slope: forward is (0.6, 0.8, 0), and the perpendicular nearest to world up is (-0.8,
  // 0.6, 0).
  const RoadPath ramp = Polyline({{0, 0, 0}, {3, 4, 0}});
  const glm::quat q = ramp.RotationAtDistance(1.0f, PathEnd::Stop);
  const glm::vec3 up = q * glm::vec3(0, 1, 0);
  EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), {0.6f, 0.8f, 0}, 1e-5f));
  EXPECT_TRUE(Near(up, {-0.8f, 0.6f, 0}, 1e-5f));  // tilted back, still above the horizon

  // A vertical heading is parallel to world up, so their cross product is zero and normalising it
  // would give NaN. Both ways must instead keep +X as the sideways axis.
  for (float dy : {5.0f, -5.0f}) {
    SCOPED_TRACE(dy);
    const RoadPath shaft = Polyline({{0, 0, 0}, {0, dy, 0}});
    const glm::quat v = shaft.RotationAtDistance(1.0f, PathEnd::Stop);
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w));
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(v * glm::vec3(0, 0, 1), {0, dy > 0 ? 1.0f : -1.0f, 0}, 1e-5f));
    EXPECT_TRUE(Near(v * glm::vec3(1, 0, 0), {1, 0, 0}, 1e-5f));  // a pure pitch
  }
}

TEST(RoadPathInput, BadInputIsRefusedWithAMessage) {
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
  struct Case {
    const char* name;
    std::vector<glm::vec3> points;
    bool closed;
    float spacing;
    // Text that must appear in the error, so that a case refused for some other reason fails.
    const char* mentions;
  };
  // An open curve needs 3k+1 points and a closed one 3k, with k at least 1: a lone anchor fits
  // 3k+1 with k = 0 and is still refused. The last case would need about a billion steps for a
  // length of 1000.
  const Case bezier[] = {
      {"no points", {}, false, 0.05f, "got 0"},
      {"one anchor", {a}, false, 0.05f, "3k+1"},
      {"open with 5 points", {a, b, c, d, a}, false, 0.05f, "got 5"},
      {"closed with 4 points", {a, b, c, d}, true, 0.05f, "3k points"},
      {"closed with 2 points", {a, b}, true, 0.05f, "got 2"},
      {"NaN coordinate", {a, b, {2, NAN, 0}, d}, false, 0.05f, "point 2"},
      {"infinite coordinate", {a, b, c, {INFINITY, 0, 0}}, false, 0.05f, "point 3"},
      {"zero spacing", {a, b, c, d}, false, 0.0f, "spacing"},
      {"negative spacing", {a, b, c, d}, false, -1.0f, "spacing"},
      {"NaN spacing", {a, b, c, d}, false, NAN, "spacing"},
      {"all points equal", {b, b, b, b}, false, 0.05f, "zero length"},
      {"spacing far too small", {a, b, c, {1000, 0, 0}}, false, 1e-6f, "limit"},
  };
  for (const Case& k : bezier) {
    SCOPED_TRACE(k.name);
    std::string error;
    const RoadPath path = RoadPath::FromBezier(k.points, k.closed, k.spacing, &error);
    EXPECT_TRUE(path.Empty());
    EXPECT_NE(error.find("FromBezier"), std::string::npos) << error;
    EXPECT_NE(error.find(k.mentions), std::string::npos) << error;
  }

  // FromPolyline takes no spacing, so that field is just a filler here. Equal neighbours count
  // once, which leaves three copies of b as a single vertex.
  const Case polyline[] = {
      {"empty", {}, false, 0, "at least 2"},
      {"single vertex", {a}, false, 0, "got 1"},
      {"repeated vertex only", {b, b, b}, false, 0, "got 1 (of 3"},
      {"closed with two", {a, b}, true, 0, "at least 3"},
      {"NaN vertex", {a, {NAN, 0, 0}}, false, 0, "vertex 1"},
  };
  for (const Case& k : polyline) {
    SCOPED_TRACE(k.name);
    std::string error;
    const RoadPath path = RoadPath::FromPolyline(k.points, k.closed, &error);
    EXPECT_TRUE(path.Empty());
    EXPECT_NE(error.find("FromPolyline"), std::string::npos) << error;
    EXPECT_NE(error.find(k.mentions), std::string::npos) << error;
  }
}

TEST(RoadPathInput, EmptyPathAnswersQueriesWithoutCrashing) {
  const RoadPath path = RoadPath::FromPolyline({});  // no error sink: must not crash either
  EXPECT_TRUE(path.Empty());
  EXPECT_EQ(path.Length(), 0.0f);
  EXPECT_EQ(path.ClosestPoint({1, 2, 3}), glm::vec3(0));
  EXPECT_EQ(path.ClosestDistance({1, 2, 3}), 0.0f);
  // Each rule is tried because wrapping or folding by a length of zero could give NaN. The
  // fallbacks agree with each other: the identity rotation faces +Z, the fallback direction.
  for (PathEnd end : {PathEnd::Loop, PathEnd::Reverse, PathEnd::Stop}) {
    EXPECT_EQ(path.PointAtDistance(5.0f, end), glm::vec3(0));
    EXPECT_EQ(path.DirectionAtDistance(5.0f, end), glm::vec3(0, 0, 1));
    EXPECT_TRUE(SameRotation(path.RotationAtDistance(5.0f, end), glm::quat(1, 0, 0, 0)));
  }
}

}  // namespace
}  // namespace zv
