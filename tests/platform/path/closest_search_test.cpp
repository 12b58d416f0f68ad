// The path's searches take short cuts: the closest point skips runs of segments that cannot hold
// the answer, and a distance finds its segment from a guess. Each must give exactly what the plain
// search gives: trying every segment in path order (ties to the earliest), a binary search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/path/RoadPath.h"

namespace zv {
namespace {

// Distance along the path of each vertex, as the path's own tables measure it.
std::vector<float> Cumulative(const RoadPath& path) {
  const std::vector<glm::vec3>& v = path.Vertices();
  const std::size_t segments = path.IsClosed() ? v.size() : v.size() - 1;
  std::vector<float> cumulative(segments + 1, 0.0f);
  double s = 0.0;
  for (std::size_t i = 0; i < segments; ++i) {
    s += glm::distance(glm::dvec3(v[i]), glm::dvec3(v[(i + 1) % v.size()]));
    cumulative[i + 1] = static_cast<float>(s);
  }
  return cumulative;
}

// Every segment in path order.
void EverySegment(const RoadPath& path, glm::vec3 p, glm::vec3& point, float& along) {
  const std::vector<glm::vec3>& v = path.Vertices();
  const std::size_t segments = path.IsClosed() ? v.size() : v.size() - 1;
  const std::vector<float> cumulative = Cumulative(path);
  float best = INFINITY;
  for (std::size_t i = 0; i < segments; ++i) {
    const glm::vec3 a = v[i], ab = v[(i + 1) % v.size()] - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const glm::vec3 q = a + t * ab;
    const float d2 = glm::dot(p - q, p - q);
    if (d2 < best) {
      best = d2;
      point = q;
      along = cumulative[i] + t * (cumulative[i + 1] - cumulative[i]);
    }
  }
  if (path.IsClosed() && along >= path.Length()) along = 0.0f;
}

TEST(ClosestSearch, GivesWhatTryingEverySegmentGives) {
  std::string error;
  struct Case {
    const char* what;
    RoadPath path;
  };
  const Case cases[] = {
      // A long S of many runs, sampled finely as the roads are.
      {"long curve",
       RoadPath::FromBezier({{0, 0, 0}, {30, 0, 0}, {30, 0, 20}, {0, 0, 20}, {-30, 0, 20}, {-30, 0, 40}, {0, 0, 40}},
                            false, 0.05f, &error)},
      {"closed loop", RoadPath::FromBezier({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {-10, 0, 10}, {-10, 0, 0}},
                                           true, 0.05f, &error)},
      // Out and back two units apart: halfway between, both legs are equally near.
      {"hairpin",
       RoadPath::FromPolyline({{0, 0, 0},  {1, 0, 0},  {2, 0, 0},  {3, 0, 0},  {4, 0, 0},  {5, 0, 0},  {6, 0, 0},
                               {7, 0, 0},  {8, 0, 0},  {9, 0, 0},  {10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0},
                               {14, 0, 0}, {15, 0, 0}, {16, 0, 0}, {17, 0, 0}, {18, 0, 0}, {18, 0, 2}, {0, 0, 2}},
                              false, &error)},
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coord(-45.0f, 45.0f);
  for (const Case& c : cases) {
    ASSERT_FALSE(c.path.Empty()) << c.what << ": " << error;
    std::vector<glm::vec3> queries = c.path.Vertices();  // on the path, at the joints
    for (int i = 0; i < 2000; ++i) queries.push_back({coord(random), coord(random) * 0.1f, coord(random)});
    for (float x = -1; x <= 19; x += 0.25f) queries.push_back({x, 0, 1});  // the hairpin's middle line
    for (const glm::vec3 q : queries) {
      glm::vec3 point;
      float along = 0;
      EverySegment(c.path, q, point, along);
      ASSERT_EQ(c.path.ClosestPoint(q), point) << c.what << " at " << q.x << ", " << q.y << ", " << q.z;
      ASSERT_EQ(c.path.ClosestDistance(q), along) << c.what << " at " << q.x << ", " << q.y << ", " << q.z;
    }
  }
}

TEST(SegmentSearch, APointAtADistanceIsWhereABinarySearchPutsIt) {
  std::string error;
  const RoadPath curve = RoadPath::FromBezier({{0, 0, 0}, {30, 0, 0}, {30, 0, 20}, {0, 0, 20}}, false, 0.05f, &error);
  // Uneven: long and very short segments side by side.
  const RoadPath uneven = RoadPath::FromPolyline(
      {{0, 0, 0}, {10, 0, 0}, {10.001f, 0, 0}, {10.002f, 0, 0}, {10.002f, 0, 7}, {10.5f, 0, 7}, {30, 0, 7}}, false,
      &error);
  std::mt19937 random(9);
  for (const RoadPath* path : {&curve, &uneven}) {
    ASSERT_FALSE(path->Empty()) << error;
    const std::vector<glm::vec3>& v = path->Vertices();
    const std::vector<float> c = Cumulative(*path);
    std::vector<float> distances(c.begin(), c.end());  // exactly at the vertices
    std::uniform_real_distribution<float> along(-1.0f, path->Length() + 1.0f);
    for (int i = 0; i < 3000; ++i) distances.push_back(along(random));
    distances.push_back(std::nextafter(path->Length(), 0.0f));
    for (const float d : distances) {
      const float s = std::clamp(d, 0.0f, path->Length());
      const auto it = std::upper_bound(c.begin(), c.end(), s);
      const std::size_t i =
          std::min<std::size_t>(it == c.begin() ? 0 : static_cast<std::size_t>(it - c.begin()) - 1, c.size() - 2);
      const float width = c[i + 1] - c[i];
      const float f = width > 0.0f ? std::clamp((s - c[i]) / width, 0.0f, 1.0f) : 0.0f;
      ASSERT_EQ(path->PointAtDistance(d, PathEnd::Stop), glm::mix(v[i], v[i + 1], f)) << d;
    }
  }
}

}  // namespace
}  // namespace zv
