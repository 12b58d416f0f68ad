#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zv {

// What a distance outside [0, Length()] means.
enum class PathEnd {
  Loop,     // wrap modulo the length
  Reverse,  // ping-pong: [L, 2L] walks back to the start
  Stop,     // clamp to the nearest end
};

// A road as an evenly spaced polyline in world space (Y up).
//
// Everything expensive happens when the path is built; the queries only read
// precomputed arrays and never allocate, so they are safe to call every frame.
//
// Bezier input layout, open path (3k+1 points, k >= 1):
//   A0 C C A1 C C A2 ... Ak
// Closed path (3k points, k >= 1): the same, but the last two points are the
// controls of the segment that runs from the last anchor back to A0:
//   A0 C C A1 C C ... A(k-1) C C      (segment k-1 ends at A0)
//
// Construction never fails loudly: on bad input the factories return an empty
// path and, if `error` is given, a message saying what was wrong and where.
// Queries on an empty path return the origin, +Z and the identity rotation.
class RoadPath {
 public:
  // Upper bound on sampled vertices; a tiny spacing on a long road is a data
  // mistake, not something to allocate gigabytes for.
  static constexpr std::size_t kMaxVertices = std::size_t{1} << 20;

  RoadPath();

  // Samples the curve at even arc-length steps. The step is adjusted a little
  // so the length divides evenly (no short last gap); the result is as close
  // to `spacing` as a whole number of steps allows.
  static RoadPath FromBezier(const std::vector<glm::vec3>& points, bool closed = false, float spacing = 0.05f,
                             std::string* error = nullptr);

  // Uses the vertices as given. Consecutive duplicates are dropped, and on a
  // closed path a last vertex equal to the first is dropped too (the loop
  // closes itself). Corners stay sharp: direction is constant per segment.
  static RoadPath FromPolyline(const std::vector<glm::vec3>& vertices, bool closed = false,
                               std::string* error = nullptr);

  bool Empty() const { return T().vertices.empty(); }
  float Length() const;
  bool IsClosed() const { return closed_; }
  const std::vector<glm::vec3>& Vertices() const { return T().vertices; }

  // Nearest point on the polyline's segments. On ties the earliest along the
  // path wins, so the answer is deterministic.
  glm::vec3 ClosestPoint(glm::vec3 p) const;
  // Distance along the path of ClosestPoint(p); in [0, Length()) when closed.
  float ClosestDistance(glm::vec3 p) const;

  // A non-finite distance is treated as 0, except that Stop clamps +/-inf to
  // the ends.
  glm::vec3 PointAtDistance(float d, PathEnd end) const;
  // Unit tangent of the road at that point, pointing the way distance grows.
  // It is not flipped on the way back under Reverse: the road's direction does
  // not change because something drives it backwards.
  glm::vec3 DirectionAtDistance(float d, PathEnd end) const;
  // Local +Z along DirectionAtDistance, local +Y as close to world up as
  // possible. A vertical tangent keeps world +X as its right axis.
  glm::quat RotationAtDistance(float d, PathEnd end) const;

 private:
  float MapDistance(float d, PathEnd end) const;
  std::size_t SegmentCount() const;
  std::size_t SegmentAt(float s) const;
  void ClosestOnPath(glm::vec3 p, glm::vec3& point, float& along) const;
  // Merges near-duplicate vertices and builds the lookup tables. Returns the
  // number of distinct vertices; leaves the path empty if too few remain.
  std::size_t Finish(bool closed, std::vector<glm::vec3> vertices, std::vector<glm::vec3> tangents);

  // The sampled path, never changed once made: copies of a path share it, so
  // every level on one template drives the same sampled roads.
  struct Tables {
    std::vector<glm::vec3> vertices;
    // cumulative[i] is the distance along the path of vertex i; one extra
    // entry at the end holds the total length (closing segment included).
    std::vector<float> cumulative;
    // Per-vertex tangents for smooth (Bezier) paths; empty for polylines,
    // whose corners are real.
    std::vector<glm::vec3> tangents;
    // Bounds of each run of kRun segments (a little larger than the points on them), so that a
    // closest-point search skips the runs that cannot hold the answer.
    std::vector<glm::vec3> runMin, runMax;
  };
  static constexpr std::size_t kRun = 16;
  // Asked several times by every query of every frame: inline, the empty table out of line.
  const Tables& T() const { return tables_ ? *tables_ : EmptyTables(); }
  static const Tables& EmptyTables();

  std::shared_ptr<const Tables> tables_;
  bool closed_ = false;
};

}  // namespace zv
