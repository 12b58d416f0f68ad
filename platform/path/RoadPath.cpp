#include "platform/path/RoadPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv {
namespace {

// Vertices closer than this are merged: their segment would have no usable
// direction, and float normalisation of such short vectors produces NaN.
constexpr float kMergeDistance = 1e-6f;

struct Cubic {
  glm::dvec3 p0, p1, p2, p3;

  glm::dvec3 At(double t) const {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
  }
  glm::dvec3 Derivative(double t) const {
    const double u = 1.0 - t;
    return 3.0 * u * u * (p1 - p0) + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (p3 - p2);
  }
  double NetLength() const { return glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2); }
};

// Fills out[0..steps] with the arc length (from s on) at t = j / steps of one cubic (only the
// length is kept: t is worked out again from j where it is needed, the same division). Most of a
// road's sampling is spent here, so two points are taken at a time, one in each lane of a vector;
// every lane does the operations of Cubic::At and glm::length in their order, so the sums are
// those of one point at a time, bit for bit.
using Pair = double __attribute__((vector_size(16)));

// Both square roots in one instruction where there is one (as correctly rounded as std::sqrt).
Pair Sqrt(Pair v) {
#if defined(__SSE2__)
  return _mm_sqrt_pd(v);
#else
  return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZV_ARC_TABLE_AVX 1
// Four points at a time where the processor has 256-bit vectors (no fused multiply-add: the
// lanes round as the scalar code does). Leaves `j` at the first point it did not take.
using Quad = double __attribute__((vector_size(32)));

__attribute__((target("avx"))) void ArcTableQuads(const Cubic& c, int steps, double& s, double* out,
                                                   glm::dvec3& previous, int& j) {
  const Quad n = {static_cast<double>(steps), static_cast<double>(steps), static_cast<double>(steps),
                  static_cast<double>(steps)};
  for (; j + 3 <= steps; j += 4) {
    const Quad t = Quad{static_cast<double>(j), static_cast<double>(j + 1), static_cast<double>(j + 2),
                        static_cast<double>(j + 3)} /
                   n;
    const Quad u = 1.0 - t;
    const Quad w0 = u * u * u, w1 = 3.0 * u * u * t, w2 = 3.0 * u * t * t, w3 = t * t * t;
    const Quad x = w0 * c.p0.x + w1 * c.p1.x + w2 * c.p2.x + w3 * c.p3.x;
    const Quad y = w0 * c.p0.y + w1 * c.p1.y + w2 * c.p2.y + w3 * c.p3.y;
    const Quad z = w0 * c.p0.z + w1 * c.p1.z + w2 * c.p2.z + w3 * c.p3.z;
    const Quad dx = x - Quad{previous.x, x[0], x[1], x[2]}, dy = y - Quad{previous.y, y[0], y[1], y[2]},
               dz = z - Quad{previous.z, z[0], z[1], z[2]};
    const Quad length = __builtin_ia32_sqrtpd256(dx * dx + dy * dy + dz * dz);
    for (int k = 0; k < 4; ++k) {
      s += length[k];
      out[j + k] = s;
    }
    previous = {x[3], y[3], z[3]};
  }
}
#endif

void ArcTable(const Cubic& c, int steps, double& s, double* out) {
  out[0] = s;
  glm::dvec3 previous = c.p0;
  const Pair n = {static_cast<double>(steps), static_cast<double>(steps)};
  int j = 1;
#if defined(ZV_ARC_TABLE_AVX)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ArcTableQuads(c, steps, s, out, previous, j);
#endif
  for (; j < steps; j += 2) {
    const Pair t = Pair{static_cast<double>(j), static_cast<double>(j + 1)} / n;
    const Pair u = 1.0 - t;
    const Pair w0 = u * u * u, w1 = 3.0 * u * u * t, w2 = 3.0 * u * t * t, w3 = t * t * t;
    const Pair x = w0 * c.p0.x + w1 * c.p1.x + w2 * c.p2.x + w3 * c.p3.x;
    const Pair y = w0 * c.p0.y + w1 * c.p1.y + w2 * c.p2.y + w3 * c.p3.y;
    const Pair z = w0 * c.p0.z + w1 * c.p1.z + w2 * c.p2.z + w3 * c.p3.z;
    const Pair dx = x - Pair{previous.x, x[0]}, dy = y - Pair{previous.y, y[0]}, dz = z - Pair{previous.z, z[0]};
    const Pair length = Sqrt(dx * dx + dy * dy + dz * dz);
    s += length[0];
    out[j] = s;
    s += length[1];
    out[j + 1] = s;
    previous = {x[1], y[1], z[1]};
  }
  if (j == steps) {
    const double t = static_cast<double>(j) / steps;
    s += glm::length(c.At(t) - previous);
    out[j] = s;
  }
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void SetError(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
}

std::string Describe(glm::vec3 v) {
  std::ostringstream out;
  out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return out.str();
}

bool CheckFinite(const char* where, const char* what, const std::vector<glm::vec3>& points, std::string* error) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!IsFinite(points[i])) {
      SetError(error,
               std::string(where) + ": " + what + " " + std::to_string(i) + " is not finite " + Describe(points[i]));
      return false;
    }
  }
  return true;
}

}  // namespace

RoadPath::RoadPath() = default;

const RoadPath::Tables& RoadPath::EmptyTables() {
  static const Tables kEmpty;
  return kEmpty;
}

RoadPath RoadPath::FromBezier(const std::vector<glm::vec3>& points, bool closed, float spacing, std::string* error) {
  constexpr const char* kWhere = "RoadPath::FromBezier";
  const std::size_t n = points.size();
  if (!(std::isfinite(spacing) && spacing > 0.0f)) {
    std::ostringstream out;
    out << kWhere << ": spacing must be a finite number > 0, got " << spacing;
    SetError(error, out.str());
    return {};
  }
  if (closed ? (n < 3 || n % 3 != 0) : (n < 4 || (n - 1) % 3 != 0)) {
    SetError(error, std::string(kWhere) +
                        (closed ? ": a closed path needs 3k points (k >= 1; the last two are the "
                                  "controls of the segment back to the first anchor), got "
                                : ": an open path needs 3k+1 points (anchor, control, control, "
                                  "anchor, ...; k >= 1), got ") +
                        std::to_string(n));
    return {};
  }
  if (!CheckFinite(kWhere, "point", points, error)) return {};

  const std::size_t segments = closed ? n / 3 : (n - 1) / 3;
  std::vector<Cubic> cubics(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    cubics[i] = {glm::dvec3(points[3 * i]), glm::dvec3(points[3 * i + 1]), glm::dvec3(points[3 * i + 2]),
                 glm::dvec3(points[(3 * i + 3) % n])};
  }

  // Fine table of arc length against (segment, t). The step count scales with
  // the control net (an upper bound of the arc length) so every output step
  // spans several table steps; bounded so a silly spacing cannot explode it.
  const auto stepsOf = [&](const Cubic& c) {
    const double wanted = std::ceil(8.0 * c.NetLength() / static_cast<double>(spacing));
    return static_cast<int>(std::clamp(wanted, 64.0, 4096.0));
  };
  // Segment i has entries first[i] .. first[i] + stepsIn[i] of the table.
  std::vector<int> stepsIn(segments);
  std::vector<std::size_t> first(segments);
  std::size_t tableSize = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    stepsIn[i] = stepsOf(cubics[i]);
    first[i] = tableSize;
    tableSize += static_cast<std::size_t>(stepsIn[i]) + 1;
  }
  // Only lengths, and not cleared first: the first growth of the heap is paid in page faults.
  const std::unique_ptr<double[]> table(new double[tableSize]);
  double s = 0.0;
  for (std::size_t i = 0; i < segments; ++i) ArcTable(cubics[i], stepsIn[i], s, &table[first[i]]);
  const double total = s;
  if (!(total > static_cast<double>(kMergeDistance))) {
    SetError(error, std::string(kWhere) + ": the curve has zero length (all points coincide)");
    return {};
  }
  if (!std::isfinite(total)) {
    SetError(error, std::string(kWhere) + ": the curve length overflows; coordinates too large");
    return {};
  }

  const double wantedSteps = std::round(total / static_cast<double>(spacing));
  if (wantedSteps + 1.0 > static_cast<double>(kMaxVertices)) {
    std::ostringstream out;
    out << kWhere << ": spacing " << spacing << " on a curve of length " << total << " needs " << wantedSteps + 1.0
        << " vertices, more than the limit of " << kMaxVertices;
    SetError(error, out.str());
    return {};
  }
  std::size_t steps = static_cast<std::size_t>(wantedSteps);
  steps = std::max<std::size_t>(steps, closed ? 3 : 1);
  const std::size_t count = closed ? steps : steps + 1;

  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> tangents;
  vertices.reserve(count);
  tangents.reserve(count);
  std::size_t k = 0, segment = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (!closed && j == steps) {
      // Land exactly on the last anchor instead of wherever rounding puts it.
      vertices.push_back(points.back());
      tangents.push_back(glm::vec3(cubics.back().Derivative(1.0)));
      break;
    }
    const double target = total * static_cast<double>(j) / static_cast<double>(steps);
    while (k + 2 < tableSize && table[k + 1] <= target) ++k;
    while (segment + 1 < segments && first[segment + 1] <= k) ++segment;
    const double as = table[k], bs = table[k + 1];
    const double width = bs - as;
    const double f = width > 0.0 ? std::clamp((target - as) / width, 0.0, 1.0) : 0.0;
    // k and k + 1 share a segment: a segment boundary is a zero-width pair the
    // loop above always steps over.
    const double n = static_cast<double>(stepsIn[segment]);
    const double at = static_cast<double>(static_cast<int>(k - first[segment])) / n;
    const double bt = static_cast<double>(static_cast<int>(k + 1 - first[segment])) / n;
    const double t = at + f * (bt - at);
    vertices.push_back(glm::vec3(cubics[segment].At(t)));
    tangents.push_back(glm::vec3(cubics[segment].Derivative(t)));
  }

  RoadPath path;
  path.Finish(closed, std::move(vertices), std::move(tangents));
  if (path.Empty()) {
    SetError(error, std::string(kWhere) + ": the curve has zero length after sampling");
  }
  return path;
}

RoadPath RoadPath::FromPolyline(const std::vector<glm::vec3>& vertices, bool closed, std::string* error) {
  constexpr const char* kWhere = "RoadPath::FromPolyline";
  if (!CheckFinite(kWhere, "vertex", vertices, error)) return {};
  RoadPath path;
  const std::size_t distinct = path.Finish(closed, vertices, {});
  if (path.Empty()) {
    const std::size_t needed = closed ? 3 : 2;
    SetError(error, std::string(kWhere) + ": " + (closed ? "a closed" : "an open") + " path needs at least " +
                        std::to_string(needed) + " distinct vertices, got " + std::to_string(distinct) + " (of " +
                        std::to_string(vertices.size()) + " given)");
    return {};
  }
  return path;
}

std::size_t RoadPath::Finish(bool closed, std::vector<glm::vec3> vertices, std::vector<glm::vec3> tangents) {
  const bool smooth = !tangents.empty();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (kept > 0 && glm::distance(vertices[i], vertices[kept - 1]) < kMergeDistance) continue;
    vertices[kept] = vertices[i];
    if (smooth) tangents[kept] = tangents[i];
    ++kept;
  }
  if (closed) {
    while (kept > 1 && glm::distance(vertices[kept - 1], vertices[0]) < kMergeDistance) --kept;
  }
  vertices.resize(kept);
  if (smooth) tangents.resize(kept);

  const std::size_t needed = closed ? 3 : 2;
  if (kept < needed) {
    *this = RoadPath();
    return kept;
  }

  const std::size_t segmentCount = closed ? kept : kept - 1;
  std::vector<float> cumulative(segmentCount + 1);
  double s = 0.0;
  cumulative[0] = 0.0f;
  for (std::size_t i = 0; i < segmentCount; ++i) {
    s += glm::distance(glm::dvec3(vertices[i]), glm::dvec3(vertices[(i + 1) % kept]));
    cumulative[i + 1] = static_cast<float>(s);
  }

  if (smooth) {
    // Derivatives vanish where a control sits on its anchor; fall back to the
    // direction of the neighbouring vertices there.
    for (std::size_t i = 0; i < kept; ++i) {
      glm::vec3 t = tangents[i];
      const float len = glm::length(t);
      if (!(std::isfinite(len) && len > 1e-6f)) {
        const std::size_t prev = (i == 0) ? (closed ? kept - 1 : 0) : i - 1;
        const std::size_t next = (i + 1 == kept) ? (closed ? 0 : i) : i + 1;
        t = vertices[next] - vertices[prev];
      }
      const float tl = glm::length(t);
      tangents[i] = tl > 1e-6f ? t / tl : glm::vec3(0.0f);
    }
  }

  auto tables = std::make_shared<Tables>();
  for (std::size_t first = 0; first < segmentCount; first += kRun) {
    glm::vec3 lo = vertices[first], hi = vertices[first];
    for (std::size_t i = first; i < std::min(first + kRun, segmentCount); ++i) {
      lo = glm::min(lo, vertices[(i + 1) % kept]);
      hi = glm::max(hi, vertices[(i + 1) % kept]);
    }
    // Room for the rounding of points placed on the segments.
    const glm::vec3 slack = 1e-5f * (glm::abs(lo) + glm::abs(hi)) + 1e-6f;
    tables->runMin.push_back(lo - slack);
    tables->runMax.push_back(hi + slack);
  }
  tables->vertices = std::move(vertices);
  tables->cumulative = std::move(cumulative);
  tables->tangents = std::move(tangents);
  tables_ = std::move(tables);
  closed_ = closed;
  return kept;
}

float RoadPath::Length() const { return T().cumulative.empty() ? 0.0f : T().cumulative.back(); }

std::size_t RoadPath::SegmentCount() const { return T().cumulative.empty() ? 0 : T().cumulative.size() - 1; }

std::size_t RoadPath::SegmentAt(float s) const {
  // The last entry at or below s, as a binary search finds it, from a guess: the vertices are
  // (nearly) evenly spaced, so the walk from there is a step or two.
  const std::vector<float>& c = T().cumulative;
  const std::size_t last = c.size() - 1;
  const float total = c[last];
  std::size_t i = 0;
  if (total > 0.0f && s > 0.0f)
    i = s >= total ? last : std::min(last, static_cast<std::size_t>(static_cast<double>(s) / total * last));
  while (i < last && c[i + 1] <= s) ++i;
  while (i > 0 && c[i] > s) --i;
  return std::min(i, SegmentCount() - 1);
}

float RoadPath::MapDistance(float d, PathEnd end) const {
  const float length = Length();
  if (std::isnan(d)) return 0.0f;
  switch (end) {
    case PathEnd::Stop:
      return std::clamp(d, 0.0f, length);
    case PathEnd::Loop: {
      if (!std::isfinite(d)) return 0.0f;
      float s = std::fmod(d, length);
      if (s < 0.0f) s += length;
      return s >= length ? 0.0f : s;  // -tiny + length can round up to length
    }
    case PathEnd::Reverse: {
      if (!std::isfinite(d)) return 0.0f;
      const float period = 2.0f * length;
      float m = std::fmod(d, period);
      if (m < 0.0f) m += period;
      if (m >= period) m = 0.0f;
      return m <= length ? m : period - m;
    }
  }
  return 0.0f;
}

glm::vec3 RoadPath::PointAtDistance(float d, PathEnd end) const {
  if (Empty()) return glm::vec3(0.0f);
  const float s = MapDistance(d, end);
  const std::size_t i = SegmentAt(s);
  const std::size_t j = (i + 1) % T().vertices.size();
  const float width = T().cumulative[i + 1] - T().cumulative[i];
  const float f = width > 0.0f ? std::clamp((s - T().cumulative[i]) / width, 0.0f, 1.0f) : 0.0f;
  return glm::mix(T().vertices[i], T().vertices[j], f);
}

glm::vec3 RoadPath::DirectionAtDistance(float d, PathEnd end) const {
  if (Empty()) return glm::vec3(0.0f, 0.0f, 1.0f);
  const float s = MapDistance(d, end);
  const std::size_t i = SegmentAt(s);
  const std::size_t j = (i + 1) % T().vertices.size();
  const glm::vec3 chord = glm::normalize(T().vertices[j] - T().vertices[i]);
  if (T().tangents.empty()) return chord;

  const float width = T().cumulative[i + 1] - T().cumulative[i];
  const float f = width > 0.0f ? std::clamp((s - T().cumulative[i]) / width, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 blended = glm::mix(T().tangents[i], T().tangents[j], f);
  const float len = glm::length(blended);
  // Opposite tangents (a cusp) cancel out; the chord is the honest answer.
  return len > 1e-3f ? blended / len : chord;
}

glm::quat RoadPath::RotationAtDistance(float d, PathEnd end) const {
  const glm::vec3 forward = DirectionAtDistance(d, end);
  const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
  glm::vec3 right = glm::cross(worldUp, forward);
  const float rightLength = glm::length(right);
  // Straight up or down: world up gives no right axis, keep world +X so the
  // rotation reads as a pure pitch.
  right = rightLength > 1e-5f ? right / rightLength : glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = glm::normalize(glm::cross(forward, right));
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

namespace {

// Squared distance from p to a box.
float BoxDistance2(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
  return glm::dot(d, d);
}

}  // namespace

void RoadPath::ClosestOnPath(glm::vec3 p, glm::vec3& point, float& along) const {
  const Tables& tb = T();
  point = tb.vertices.empty() ? glm::vec3(0.0f) : tb.vertices[0];
  along = 0.0f;
  const std::size_t segments = SegmentCount();
  const std::size_t count = tb.vertices.size();
  // Segment i: its nearest point to p and the squared distance.
  const auto nearest = [&](std::size_t i, glm::vec3& q, float& t) {
    const glm::vec3 a = tb.vertices[i];
    const glm::vec3 b = tb.vertices[i + 1 == count ? 0 : i + 1];
    const glm::vec3 ab = b - a;
    t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    q = a + t * ab;
    const glm::vec3 delta = p - q;
    return glm::dot(delta, delta);
  };
  const std::size_t runs = tb.runMin.size();
  // A bound on the answer from the run whose box is nearest; runs whose boxes are clearly
  // farther cannot hold it, nor a tie with it.
  float bound = INFINITY;
  if (runs > 1) {
    std::size_t nearestRun = 0;
    float nearestBox = INFINITY;
    for (std::size_t r = 0; r < runs; ++r) {
      const float d = BoxDistance2(p, tb.runMin[r], tb.runMax[r]);
      if (d < nearestBox) {
        nearestBox = d;
        nearestRun = r;
      }
    }
    for (std::size_t i = nearestRun * kRun; i < std::min((nearestRun + 1) * kRun, segments); ++i) {
      glm::vec3 q;
      float t;
      bound = std::min(bound, nearest(i, q, t));
    }
    bound = bound * 1.001f + 1e-6f;
  }
  // In path order, so that on ties the earliest segment wins.
  float best = INFINITY;
  for (std::size_t r = 0; r < std::max<std::size_t>(runs, 1); ++r) {
    if (runs > 1 && BoxDistance2(p, tb.runMin[r], tb.runMax[r]) > bound) continue;
    const std::size_t end = runs > 1 ? std::min((r + 1) * kRun, segments) : segments;
    for (std::size_t i = runs > 1 ? r * kRun : 0; i < end; ++i) {
      glm::vec3 q;
      float t;
      const float dist2 = nearest(i, q, t);
      if (dist2 < best) {
        best = dist2;
        point = q;
        along = tb.cumulative[i] + t * (tb.cumulative[i + 1] - tb.cumulative[i]);
      }
    }
  }
  if (closed_ && along >= Length()) along = 0.0f;
}

glm::vec3 RoadPath::ClosestPoint(glm::vec3 p) const {
  glm::vec3 point;
  float along;
  ClosestOnPath(p, point, along);
  return point;
}

float RoadPath::ClosestDistance(glm::vec3 p) const {
  glm::vec3 point;
  float along;
  ClosestOnPath(p, point, along);
  return along;
}

}  // namespace zv
