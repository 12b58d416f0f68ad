#include "app/render/SceneGeometry.h"

#include <algorithm>
#include <cmath>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "platform/path/RoadPathObject.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Renderers.h"

namespace zorvane::render {

namespace {

constexpr float kPi = 3.14159265f;
const zv::Vec3 kLight = glm::normalize(zv::Vec3(0.35f, 1.0f, 0.55f));
const zv::Vec4 kAsphalt{0.25f, 0.26f, 0.29f, 1.0f};
const zv::Vec4 kKerb{0.78f, 0.78f, 0.76f, 1.0f};
const zv::Vec4 kKerbRed{0.80f, 0.22f, 0.20f, 1.0f};
const zv::Vec4 kWhite{0.96f, 0.96f, 0.94f, 1.0f};
const zv::Vec4 kInk{0.10f, 0.10f, 0.12f, 1.0f};
const zv::Vec4 kTyre{0.10f, 0.10f, 0.11f, 1.0f};
const zv::Vec4 kGold{0.98f, 0.78f, 0.20f, 1.0f};
const zv::Vec4 kHeadlight{1.0f, 0.97f, 0.80f, 1.0f};
const zv::Vec4 kTaillight{0.95f, 0.15f, 0.12f, 1.0f};
const zv::Vec4 kSkin{0.96f, 0.80f, 0.66f, 1.0f};
const zv::Vec4 kSpark{1.0f, 0.92f, 0.35f, 1.0f};

zv::Vec3 At(const zv::Mat4& m, zv::Vec3 p) { return zv::Vec3(m * zv::Vec4(p, 1.0f)); }

zv::Vec4 Shade(zv::Vec4 c, zv::Vec3 normal) {
  // Sun plus a little sky from above, so faces turned away still read.
  const float lit = 0.52f + 0.40f * std::max(0.0f, glm::dot(normal, kLight)) + 0.08f * std::max(0.0f, normal.y);
  return {std::min(1.0f, c.x * lit), std::min(1.0f, c.y * lit), std::min(1.0f, c.z * lit), c.w};
}

bool IsBlack(const zv::Vec4& c) { return c.x + c.y + c.z < 0.4f; }

zv::Vec4 Mix(zv::Vec4 a, zv::Vec4 b, float t) { return a + (b - a) * t; }

zv::Vec3 NormalOf(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 inside) {
  zv::Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return zv::kUp;
  n /= len;
  return glm::dot(n, a - inside) < 0.0f ? -n : n;
}

// A damped wobble that starts at 0 and dies out over `length` seconds.
float Wobble(double since, float length, float hz) {
  if (since < 0.0 || since > length) return 0.0f;
  const float t = static_cast<float>(since);
  return std::sin(t * hz * 2.0f * kPi) * (1.0f - t / length) * (1.0f - t / length);
}

}  // namespace

SceneGeometry::SceneGeometry() {
  tracks_.reserve(64);
  movers_.reserve(64);
}

zv::Vec4 SceneGeometry::Lit(zv::Vec4 colour, zv::Vec3 normal) { return Shade(colour, normal); }

zv::Vec4 SceneGeometry::FreeSpotColour() { return {0.32f, 0.34f, 0.38f, 1.0f}; }
zv::Vec4 SceneGeometry::ReservedSpotColour() { return {0.95f, 0.68f, 0.18f, 1.0f}; }
zv::Vec4 SceneGeometry::TakenSpotColour() { return {0.30f, 0.72f, 0.42f, 1.0f}; }

zv::Vec4 SceneGeometry::SymbolInk(zv::Vec4 paint) {
  const float luma = 0.2126f * paint.x + 0.7152f * paint.y + 0.0722f * paint.z;
  return luma > 0.5f ? kInk : kWhite;
}

void SceneGeometry::Build(zv::World& world, std::vector<SceneVertex>& out) {
  out.clear();
  translucent_.clear();
  out_ = &out;
  UpdateTracks(world);
  Roads(world);
  Spots(world);
  Meshes(world);
  BlockedHints(world);
  Particles(world);
  out.insert(out.end(), translucent_.begin(), translucent_.end());
  out_ = nullptr;
}

// ---- primitives

void SceneGeometry::Tri(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec4 colour) {
  std::vector<SceneVertex>& o = colour.w < 1.0f ? translucent_ : *out_;
  o.push_back({a, colour});
  o.push_back({b, colour});
  o.push_back({c, colour});
}

void SceneGeometry::Quad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 colour) {
  Tri(a, b, c, colour);
  Tri(a, c, d, colour);
}

void SceneGeometry::SoftQuad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 ca, zv::Vec4 cb, zv::Vec4 cc,
                             zv::Vec4 cd) {
  translucent_.push_back({a, ca});
  translucent_.push_back({b, cb});
  translucent_.push_back({c, cc});
  translucent_.push_back({a, ca});
  translucent_.push_back({c, cc});
  translucent_.push_back({d, cd});
}

void SceneGeometry::Box(const zv::Mat4& m, zv::Vec3 centre, zv::Vec3 half, zv::Vec4 colour) {
  zv::Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    const zv::Vec3 s{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    p[i] = At(m, centre + s * half);
  }
  const zv::Vec3 mid = At(m, centre);
  // No bottom face: the lot camera never looks up.
  static constexpr int faces[5][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    zv::Vec3 n = glm::cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]);
    const float len = glm::length(n);
    if (len < 1e-12f) continue;
    n /= len;
    if (glm::dot(n, p[f[0]] - mid) < 0.0f) n = -n;
    Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], Shade(colour, n));
  }
}

void SceneGeometry::Frustum(const zv::Mat4& m, float y0, float y1, zv::Vec2 bottom, zv::Vec2 top, float z0, float shift,
                            zv::Vec4 side, zv::Vec4 topColour) {
  zv::Vec3 lo[4], hi[4];
  static constexpr float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    lo[i] = At(m, {sx[i] * bottom.x, y0, z0 + sz[i] * bottom.y});
    hi[i] = At(m, {sx[i] * top.x, y1, z0 + shift + sz[i] * top.y});
  }
  const zv::Vec3 inside = At(m, {0, (y0 + y1) * 0.5f, z0 + shift * 0.5f});
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    Quad(lo[i], lo[j], hi[j], hi[i], Shade(side, NormalOf(lo[i], lo[j], hi[j], inside)));
  }
  Quad(hi[0], hi[1], hi[2], hi[3], Shade(topColour, NormalOf(hi[0], hi[1], hi[2], inside)));
}

void SceneGeometry::Lathe(const zv::Mat4& m, const float (*rings)[2], int count, int sides, zv::Vec4 colour) {
  const float step = 2.0f * kPi / static_cast<float>(sides);
  for (int r = 0; r + 1 < count; ++r) {
    const float r0 = rings[r][0], y0 = rings[r][1], r1 = rings[r + 1][0], y1 = rings[r + 1][1];
    const zv::Vec3 inside = At(m, {0, (y0 + y1) * 0.5f, 0});
    for (int i = 0; i < sides; ++i) {
      const float a0 = step * static_cast<float>(i), a1 = a0 + step;
      const zv::Vec3 p00 = At(m, {std::sin(a0) * r0, y0, std::cos(a0) * r0});
      const zv::Vec3 p01 = At(m, {std::sin(a1) * r0, y0, std::cos(a1) * r0});
      const zv::Vec3 p10 = At(m, {std::sin(a0) * r1, y1, std::cos(a0) * r1});
      const zv::Vec3 p11 = At(m, {std::sin(a1) * r1, y1, std::cos(a1) * r1});
      if (r0 <= 0.0f) {
        Tri(p00, p11, p10, Shade(colour, NormalOf(p00, p11, p10, inside)));
      } else if (r1 <= 0.0f) {
        Tri(p00, p01, p10, Shade(colour, NormalOf(p00, p01, p10, inside)));
      } else {
        Quad(p00, p01, p11, p10, Shade(colour, NormalOf(p00, p01, p11, inside)));
      }
    }
  }
}

void SceneGeometry::FlatPolygon(const zv::Mat4& m, zv::Vec3 centre, float radius, int sides, float turn,
                                zv::Vec4 colour) {
  const zv::Vec3 c = At(m, centre);
  const float step = 2.0f * kPi / static_cast<float>(sides);
  for (int i = 0; i < sides; ++i) {
    const float a0 = turn + step * static_cast<float>(i), a1 = a0 + step;
    Tri(c, At(m, centre + zv::Vec3(std::sin(a0), 0, std::cos(a0)) * radius),
        At(m, centre + zv::Vec3(std::sin(a1), 0, std::cos(a1)) * radius), Shade(colour, zv::kUp));
  }
}

// One shape per colour number, so matching never rests on telling hues apart. `radius` is the
// shape's reach from its centre; every shape fills most of the circle it sits in.
void SceneGeometry::Symbol(const zv::Mat4& m, zv::Vec3 centre, float radius, int colourNumber, zv::Vec4 colour) {
  const float t = radius * 0.04f;  // thickness, so the shape sits above what it lies on
  switch (((colourNumber % 8) + 8) % 8) {
    case 0:
      FlatPolygon(m, centre, radius * 0.9f, 18, 0.0f, colour);
      break;  // disc
    case 1:
      FlatPolygon(m, centre, radius, 4, kPi / 4, colour);
      break;  // square
    case 2:
      FlatPolygon(m, centre - zv::Vec3(0, 0, radius * 0.2f), radius * 1.25f, 3, 0.0f, colour);
      break;  // triangle
    case 3:   // tall diamond
      Quad(At(m, centre + zv::Vec3(0, 0, radius * 1.15f)), At(m, centre + zv::Vec3(radius * 0.85f, 0, 0)),
           At(m, centre - zv::Vec3(0, 0, radius * 1.15f)), At(m, centre - zv::Vec3(radius * 0.85f, 0, 0)),
           Shade(colour, zv::kUp));
      break;
    case 4:
      FlatPolygon(m, centre, radius, 6, kPi / 6, colour);
      break;  // hexagon
    case 5:   // star
      for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
        const float b0 = a - kPi / 5.0f, b1 = a + kPi / 5.0f;
        const float r = radius * 1.2f, ri = radius * 0.55f;
        Tri(At(m, centre), At(m, centre + zv::Vec3(std::sin(b0), 0, std::cos(b0)) * ri),
            At(m, centre + zv::Vec3(std::sin(a), 0, std::cos(a)) * r), Shade(colour, zv::kUp));
        Tri(At(m, centre), At(m, centre + zv::Vec3(std::sin(a), 0, std::cos(a)) * r),
            At(m, centre + zv::Vec3(std::sin(b1), 0, std::cos(b1)) * ri), Shade(colour, zv::kUp));
      }
      break;
    case 6:  // plus
      Box(m, centre, {radius, t, radius * 0.32f}, colour);
      Box(m, centre, {radius * 0.32f, t, radius}, colour);
      break;
    default:  // two bars
      Box(m, centre + zv::Vec3(0, 0, radius * 0.5f), {radius, t, radius * 0.25f}, colour);
      Box(m, centre - zv::Vec3(0, 0, radius * 0.5f), {radius, t, radius * 0.25f}, colour);
      break;
  }
}

void SceneGeometry::Padlock(const zv::Mat4& m, zv::Vec3 centre, float size, zv::Vec4 colour) {
  const float t = size * 0.04f;
  // Body, then the shackle as three bars behind it (toward -Z).
  Box(m, centre + zv::Vec3(0, 0, size * 0.25f), {size * 0.6f, t, size * 0.45f}, colour);
  Box(m, centre + zv::Vec3(-size * 0.38f, 0, -size * 0.35f), {size * 0.09f, t, size * 0.3f}, colour);
  Box(m, centre + zv::Vec3(size * 0.38f, 0, -size * 0.35f), {size * 0.09f, t, size * 0.3f}, colour);
  Box(m, centre + zv::Vec3(0, 0, -size * 0.62f), {size * 0.47f, t, size * 0.09f}, colour);
}

// Points along the frame's +Z, the way the car drives off when tapped.
void SceneGeometry::Arrow(const zv::Mat4& m, float y, float halfWidth, float back, float front, zv::Vec4 colour) {
  const zv::Vec4 c = Shade(colour, zv::kUp);
  const float stemHalf = halfWidth * 0.38f;
  const float neck = back + (front - back) * 0.5f;
  Quad(At(m, {-stemHalf, y, back}), At(m, {stemHalf, y, back}), At(m, {stemHalf, y, neck}), At(m, {-stemHalf, y, neck}),
       c);
  Tri(At(m, {-halfWidth, y, neck}), At(m, {halfWidth, y, neck}), At(m, {0, y, front}), c);
}

void SceneGeometry::Shadow(const zv::Mat4& m, zv::Vec2 half, float strength) {
  const zv::Vec4 dark{0.0f, 0.0f, 0.02f, strength}, clear{0.0f, 0.0f, 0.02f, 0.0f};
  static constexpr float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
  zv::Vec3 in[4], outer[4];
  for (int i = 0; i < 4; ++i) {
    in[i] = At(m, {sx[i] * half.x * 0.8f, 0, sz[i] * half.y * 0.85f});
    outer[i] = At(m, {sx[i] * half.x * 1.3f, 0, sz[i] * half.y * 1.15f});
    in[i].y = outer[i].y = 0.08f;
  }
  SoftQuad(in[0], in[1], in[2], in[3], dark, dark, dark, dark);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    SoftQuad(in[i], in[j], outer[j], outer[i], dark, dark, clear, clear);
  }
}

// A burst of rays at a contact, growing and fading over its first fraction of a second.
void SceneGeometry::Spark(zv::Vec3 at, float t) {
  if (t < 0.0f || t > 1.0f) return;
  const float reach = 0.8f + 1.6f * t;
  const zv::Vec4 c = Mix(kSpark, kWhite, t);
  for (int i = 0; i < 8; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f + 0.3f;
    const zv::Vec3 dir{std::cos(a), 0.0f, std::sin(a)};
    const zv::Vec3 side{-dir.z * 0.22f, 0.0f, dir.x * 0.22f};
    const float len = reach * (i % 2 ? 0.7f : 1.0f) * (1.0f - 0.6f * t);
    const zv::Vec3 base = at + dir * (0.3f + 0.6f * t) + zv::Vec3(0, 0.2f * static_cast<float>(i % 3), 0);
    Tri(base - side, base + side, base + dir * len, c);
  }
  FlatPolygon(glm::translate(zv::Mat4(1.0f), at), zv::Vec3(0.0f), 0.55f * (1.0f - t), 8, 0.0f, kWhite);
}

// ---- what the renderer remembers of cars

SceneGeometry::Track& SceneGeometry::TrackOf(const zv::GameObject& car) {
  for (Track& t : tracks_)
    if (t.car.get() == &car) return t;
  tracks_.push_back({});
  tracks_.back().car = zv::Ref<zv::GameObject>(const_cast<zv::GameObject&>(car));
  return tracks_.back();
}

void SceneGeometry::UpdateTracks(zv::World& world) {
  std::erase_if(tracks_, [](const Track& t) { return !t.car; });
  const double now = world.Time();
  const zv::GameObject* pressed = world.PressedObject();
  world.FindActive(movers_);
  for (CarMover* m : movers_) {
    Track& t = TrackOf(m->gameObject());
    const CarCollisionHandler* h = m->gameObject().Find<CarCollisionHandler>();
    const bool moving = (m->IsMoving() || (h && h->onRoad)) && !m->addToPointCheck;
    if (moving && !t.moving && !(h && h->onRoad)) t.setOffAt = now;
    if (m->addToPointCheck && !t.parked) t.parkedAt = now;
    if (m->IsBouncing() && !t.bouncing) t.bouncedAt = now;
    t.moving = moving;
    t.parked = m->addToPointCheck;
    t.bouncing = m->IsBouncing();
    if (pressed == &m->gameObject() && m->isBlockCar) t.pressedAt = now;
  }
}

// ---- the lot

void SceneGeometry::Roads(zv::World& world) {
  world.FindActive(paths_);
  for (zv::RoadPathObject* po : paths_) {
    const zv::RoadPath& path = po->path;
    const float len = path.Length();
    if (len <= 0.0f) continue;
    const bool main = po->gameObject().Name().rfind("Main", 0) == 0;
    const float half = main ? 1.8f : 1.3f;
    const float y = main ? 0.01f : 0.005f;
    const float step = 0.5f;
    zv::Vec3 prev = path.PointAtDistance(0.0f, zv::PathEnd::Stop);
    zv::Vec3 prevSide{0.0f};
    bool havePrev = false;
    for (float d = step;; d += step) {
      const float dd = std::min(d, len);
      const zv::Vec3 p = path.PointAtDistance(dd, zv::PathEnd::Stop);
      zv::Vec3 dir = p - prev;
      dir.y = 0.0f;
      const float l = glm::length(dir);
      if (l > 1e-5f) {
        dir /= l;
        const zv::Vec3 unit{dir.z, 0.0f, -dir.x};
        const zv::Vec3 side = unit * half;
        const zv::Vec3 ps = havePrev ? prevSide : side;
        const zv::Vec3 pu = ps / half;
        const zv::Vec3 a{prev.x, y, prev.z}, b{p.x, y, p.z};
        Quad(a - ps, a + ps, b + side, b - side, Shade(kAsphalt, zv::kUp));
        // Edge lines and kerbs stop where the ring turns sharply and where it bends into the bays.
        const bool edged = dd > 0.6f && dd < len - 3.0f && glm::dot(pu, unit) > 0.95f;
        if (main) {
          const zv::Vec3 lift{0.0f, 0.012f, 0.0f};
          // Dashed centre line, solid edge lines.
          if (static_cast<int>(d / 1.5f) % 2 == 0) {
            const zv::Vec3 s = unit * 0.07f, sp = pu * 0.07f;
            Quad(a - sp + lift, a + sp + lift, b + s + lift, b - s + lift, Shade({0.97f, 0.86f, 0.35f, 1}, zv::kUp));
          }
          for (float e : {-1.0f, 1.0f}) {
            if (!edged) break;
            const zv::Vec3 i0 = a + pu * (e * (half - 0.25f)), i1 = b + unit * (e * (half - 0.25f));
            const zv::Vec3 o0 = a + pu * (e * (half - 0.15f)), o1 = b + unit * (e * (half - 0.15f));
            Quad(i0 + lift, o0 + lift, o1 + lift, i1 + lift, Shade(kWhite, zv::kUp));
          }
          // Kerbs, raised a little, striped so the ring reads as a track.
          const zv::Vec4 kerb = static_cast<int>(d / 1.0f) % 2 == 0 ? kKerb : kKerbRed;
          for (float e : {-1.0f, 1.0f}) {
            if (!edged) break;
            const zv::Vec3 up{0.0f, 0.18f, 0.0f};
            const zv::Vec3 i0 = a + pu * (e * half), i1 = b + unit * (e * half);
            const zv::Vec3 o0 = a + pu * (e * (half + 0.35f)), o1 = b + unit * (e * (half + 0.35f));
            Quad(i0 + up, o0 + up, o1 + up, i1 + up, Shade(kerb, zv::kUp));
            Quad(i0, i1, i1 + up, i0 + up, Shade(kerb, unit * (-e)));
          }
        }
        prevSide = side;
        havePrev = true;
        prev = p;
      }
      if (dd >= len) break;
    }
  }
}

void SceneGeometry::Spots(zv::World& world) {
  // Spots fit the cars of the lot: take the size from any car in the scene.
  if (auto* car = world.FindFirstActive<zorvane::Car>()) {
    if (auto* col = car->gameObject().Find<zv::BoxCollider>()) {
      const zv::Vec3 s = car->transform().LossyScale();
      const zv::Vec3 size = col->size * s + zv::Vec3(0.2f, 0.4f, 0.2f);
      spotSize_ = {size.x + 0.8f, size.z + 1.0f};
    }
  }
  world.FindActive(points_);
  for (ParkingPoint* point : points_) {
    const zv::Vec3 p = point->transform().Position();
    zv::Vec4 fill = FreeSpotColour();
    if (point->car.get()) fill = TakenSpotColour();
    else if (!point->isnull) fill = ReservedSpotColour();
    // Parked cars point up the screen (world -X): the bay is long along X, open at the top.
    const zv::Vec3 half{spotSize_.y * 0.5f, 0.0f, spotSize_.x * 0.5f};
    const zv::Mat4 m = glm::translate(zv::Mat4(1.0f), zv::Vec3(p.x, 0.0f, p.z));
    Box(m, {0, 0.015f, 0}, {half.x + 0.1f, 0.015f, half.z + 0.1f}, kAsphalt);
    // Bay lines on both sides and across the back.
    Box(m, {0, 0.035f, -half.z}, {half.x, 0.02f, 0.1f}, kWhite);
    Box(m, {0, 0.035f, half.z}, {half.x, 0.02f, 0.1f}, kWhite);
    Box(m, {half.x, 0.035f, 0}, {0.1f, 0.02f, half.z}, kWhite);
    Box(m, {0.1f, 0.03f, 0}, {half.x - 0.35f, 0.025f, half.z - 0.35f}, fill);
  }
}

float SceneGeometry::DrawnLag(const CarMover& mover, const Track& track, double now) {
  const CarCollisionHandler* h = mover.gameObject().Find<CarCollisionHandler>();
  const bool onRoad = h && h->onRoad;
  // Setting off: drawn at v t (1 - t/T)^2 behind, so it starts from rest, runs a little faster
  // than the car and meets it at T with the car's speed.
  const double sinceOff = now - track.setOffAt;
  if (mover.IsMoving() && !onRoad && !mover.IsBouncing() && sinceOff >= 0.0 && sinceOff < kSetOffSeconds) {
    const float t = static_cast<float>(sinceOff), u = 1.0f - t / kSetOffSeconds;
    return mover._speed * t * u * u;
  }
  // Into the bay: over the last stretch of the bay's path the drawn car falls behind by up to a
  // quarter of that stretch (from full speed down to half), then, parked, covers that quarter
  // slowing to rest, in the time the stretch takes at full speed.
  const float speed = mover._pathSpeed;
  if (speed <= 0.0f) return 0.0f;
  const float stretch = std::min(kBaySlowDistance, speed * 0.5f);
  if (mover.addToPointCheck) {
    const double since = now - track.parkedAt;
    const float length = stretch / speed;
    if (mover.IsMoving() || since < 0.0 || since >= length) return 0.0f;
    const float u = 1.0f - static_cast<float>(since) / length;
    return stretch * 0.25f * u * u;
  }
  if (mover.pointPathCheck && mover.target) {
    const zv::RoadPathObject* road = mover._activePath.get();
    const ParkingPoint* point = mover.target->Find<ParkingPoint>();
    if (!road || !point || (road != point->leftPath.get() && road != point->rightPath.get())) return 0.0f;
    const float remaining = road->path.Length() - mover._distanceTraveled;
    if (remaining >= stretch || remaining < 0.0f) return 0.0f;
    const float u = 1.0f - remaining / stretch;
    return stretch * 0.25f * u * u;
  }
  return 0.0f;
}

void SceneGeometry::Car(const zv::GameObject& body, const zv::Vec4& paint, const zv::Vec4& glass, bool reserve,
                        double now) {
  const zv::GameObject* carObj = body.transform().Parent();
  if (!carObj) return;
  const zv::Vec3 scale = carObj->transform().LossyScale();
  const float s = std::max(1e-6f, std::abs(scale.x));
  zv::Vec3 size = zv::Vec3(2.0f, 1.4f, 4.0f) / s;
  if (auto* col = carObj->Find<zv::BoxCollider>()) size = col->size + zv::Vec3(0.2f, 0.4f, 0.2f) / s;
  const zv::Mat4 base = body.transform().LocalToWorld();
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const bool black = IsBlack(paint);
  const CarMover* mover = carObj->Find<CarMover>();
  const Track* track = nullptr;
  for (const Track& t : tracks_)
    if (t.car.get() == carObj) track = &t;

  // Drawn motion: a struck car shakes, a car squats as it sets off and dips into its bay, and it
  // speeds up and slows down where the game moves it at one speed. The easing only ever draws a
  // car behind where it is, along the way it came, and catches up within a fraction of a second.
  zv::Mat4 m = base;
  if (mover && track) {
    const zv::Vec3 forward = carObj->transform().Rotation() * zv::Vec3(0, 0, 1);
    const float lag = DrawnLag(*mover, *track, now);
    if (lag > 0.0f) m = glm::translate(zv::Mat4(1.0f), -forward * lag) * m;
  }
  const zv::Mat4 placed = m;  // where the car is drawn, before it shakes or pitches
  if (mover && mover->IsShaken()) {
    const float t = static_cast<float>(now);
    const zv::Vec3 jolt{std::sin(t * 71.0f) * 0.22f, 0.0f, std::sin(t * 53.0f + 1.0f) * 0.22f};
    m = glm::translate(zv::Mat4(1.0f), jolt) * m * glm::rotate(zv::Mat4(1.0f), std::sin(t * 61.0f) * 0.07f, zv::kUp);
  }
  if (track) {
    const float squat = -0.10f * Wobble(now - track->setOffAt, 0.45f, 1.1f);
    const float dip = 0.08f * Wobble(now - track->parkedAt, 0.5f, 2.0f);
    const float pitch = squat + dip;
    if (pitch != 0.0f) {
      const float pivot = squat != 0.0f ? -l * 0.6f : l * 0.1f;
      m = m * glm::translate(zv::Mat4(1.0f), {0, 0, pivot}) * glm::rotate(zv::Mat4(1.0f), pitch, zv::Vec3(1, 0, 0)) *
          glm::translate(zv::Mat4(1.0f), {0, 0, -pivot});
    }
  }

  Shadow(placed, {w * 1.05f, l * 1.02f}, kCarShadow);
  // Wheels.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      Box(m, {sx * w * 0.86f, h * 0.16f, sz * l * 0.62f}, {w * 0.16f, h * 0.16f, l * 0.17f}, kTyre);
    }
  const zv::Vec4 trim = black ? zv::Vec4(0.2f, 0.2f, 0.22f, 1) : Mix(paint, kInk, 0.45f);
  // Lower body: a sill in a darker shade, then the painted shell with a bevelled top.
  Frustum(m, h * 0.1f, h * 0.28f, {w * 0.94f, l * 0.96f}, {w, l}, 0, 0, trim, trim);
  Frustum(m, h * 0.28f, h * 0.55f, {w, l}, {w * 0.9f, l * 0.94f}, 0, 0, paint, paint);
  // Cabin: glass all round under a painted roof; the roof carries the colour's shape.
  const float cabinZ = -l * 0.1f;
  const zv::Vec2 roof{w * 0.78f, l * 0.44f};
  Frustum(m, h * 0.55f, h * 0.86f, {w * 0.9f, l * 0.58f}, roof, cabinZ, -l * 0.02f, glass, paint);
  const float roofY = h * 0.86f;
  const zv::Vec4 ink = SymbolInk(paint);
  if (black) {
    Padlock(m, {0, roofY + h * 0.01f, cabinZ}, std::min(roof.x, roof.y) * 1.0f, kWhite);
  } else if (auto* car = carObj->Find<zorvane::Car>()) {
    Symbol(m, {0, roofY + h * 0.01f, cabinZ - l * 0.02f}, std::min(roof.x, roof.y) * 0.95f, car->uniqueNumber, ink);
  }
  // The lane arrow on the bonnet.
  const float bonnetY = h * 0.55f + h * 0.01f;
  Arrow(m, bonnetY, w * 0.6f, l * 0.5f, l * 0.93f, black ? kWhite : ink);
  // Lights: head at the front (+Z), tail at the back.
  for (float sx : {-1.0f, 1.0f}) {
    Box(m, {sx * w * 0.62f, h * 0.42f, l * 0.97f}, {w * 0.2f, h * 0.06f, l * 0.04f}, kHeadlight);
    Box(m, {sx * w * 0.65f, h * 0.42f, -l * 0.97f}, {w * 0.18f, h * 0.06f, l * 0.04f}, kTaillight);
  }
  Box(m, {0, h * 0.2f, l * 0.99f}, {w * 0.85f, h * 0.05f, l * 0.03f}, trim);  // bumpers
  Box(m, {0, h * 0.2f, -l * 0.99f}, {w * 0.85f, h * 0.05f, l * 0.03f}, trim);
  if (reserve) {
    // A gold car wears a rear wing and racing stripes: a different outline, not only a tint.
    for (float sx : {-1.0f, 1.0f}) {
      Box(m, {sx * w * 0.6f, h * 0.68f, -l * 0.86f}, {w * 0.06f, h * 0.14f, l * 0.04f}, kInk);
      Box(m, {sx * w * 0.25f, h * 0.555f, l * 0.7f}, {w * 0.08f, h * 0.01f, l * 0.28f}, kGold);
    }
    Box(m, {0, h * 0.84f, -l * 0.88f}, {w * 1.15f, h * 0.04f, l * 0.1f}, kGold);
  }
}

void SceneGeometry::Passenger(const zv::GameObject& model, const zv::Vec4& paint, bool reserve, double now) {
  // Figures lean back, toward the top of the picture, so that they stand across the camera's view
  // and their height reads from above; they are drawn larger than life so each row reads on a
  // phone.
  const zv::Vec3 towardCamera = towardCamera_, right = cameraRight_;
  // right x toward-camera is the picture's up.
  const zv::Vec3 up = glm::normalize(zv::kUp + glm::cross(right, towardCamera) * 0.9f);
  const zv::Vec3 fwd = glm::normalize(glm::cross(right, up));
  const zv::Vec3 rightAxis = glm::cross(up, fwd);
  zv::Vec3 pos = model.transform().Position();
  pos.y = std::max(pos.y, 0.0f);

  // Idle sway for those who wait, a bob in the step for those who walk, a crouch on the stairs.
  const zv::Animator* anim = model.Find<zv::Animator>();
  const bool walking = anim && anim->GetBool("walk");
  const bool climbing = anim && anim->GetBool("stairs");
  const float phase = pos.z * 1.7f + pos.x * 0.9f;
  const float t = static_cast<float>(now);
  float bob = 0.0f, sway = 0.03f * std::sin(t * 2.2f + phase);
  if (walking || climbing)
    bob = 0.12f * std::abs(std::sin(t * 11.0f + phase)), sway = 0.08f * std::sin(t * 11.0f + phase);
  // Climbing into the car: a passenger who walks up to the boarding spot gets smaller as if
  // stepping in, until the game takes it away there.
  float k = kFigureScale;
  if (walking && haveBoarding_) {
    const float d = glm::length(zv::Vec2(pos.x - boarding_.x, pos.z - boarding_.z));
    if (d < kClimbDistance) k *= 0.35f + 0.65f * d / kClimbDistance;
  }
  zv::Mat4 f(1.0f);
  f[0] = zv::Vec4(rightAxis, 0);
  f[1] = zv::Vec4(up, 0);
  f[2] = zv::Vec4(fwd, 0);
  f[3] = zv::Vec4(pos + zv::kUp * (bob * k), 1);
  const zv::Mat4 body = glm::scale(f * glm::rotate(zv::Mat4(1.0f), sway, zv::Vec3(0, 0, 1)), zv::Vec3(k));

  {
    const zv::Vec4 dark{0.0f, 0.0f, 0.02f, 0.35f}, clear{0.0f, 0.0f, 0.02f, 0.0f};
    const zv::Vec3 c{pos.x, 0.08f, pos.z};
    for (int i = 0; i < 10; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / 10.0f, a1 = a0 + 2.0f * kPi / 10.0f;
      const zv::Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
      const float ri = 0.3f * k, ro = 0.55f * k;
      SoftQuad(c, c + d0 * ri, c + d1 * ri, c, dark, dark, dark, dark);
      SoftQuad(c + d0 * ri, c + d0 * ro, c + d1 * ro, c + d1 * ri, dark, clear, clear, dark);
    }
  }
  static const float torso[][2] = {{0.0f, 0.02f}, {0.22f, 0.02f}, {0.3f, 0.2f},
                                   {0.3f, 0.5f},  {0.24f, 0.7f},  {0.0f, 0.76f}};
  static const float head[][2] = {{0.0f, 0.74f}, {0.14f, 0.77f}, {0.2f, 0.88f},
                                  {0.2f, 0.98f}, {0.14f, 1.08f}, {0.0f, 1.12f}};
  Lathe(body, torso, 6, 7, paint);
  Lathe(body, head, 6, 7, kSkin);
  if (reserve) {
    // A crown: a gold band with points, so a gold passenger shows by shape too.
    static const float band[][2] = {{0.0f, 1.04f}, {0.19f, 1.04f}, {0.19f, 1.13f}, {0.0f, 1.13f}};
    Lathe(body, band, 4, 8, kGold);
    for (int i = 0; i < 5; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
      const zv::Vec3 c{std::sin(a) * 0.15f, 1.17f, std::cos(a) * 0.15f};
      Box(body, c, {0.035f, 0.06f, 0.035f}, kGold);
    }
  }
  // The colour's shape on a badge on the chest, facing the camera.
  if (const zv::GameObject* parent = model.transform().Parent())
    if (auto* c = parent->Find<zorvane::Customer>()) {
      zv::Mat4 badge(1.0f);
      badge[0] = zv::Vec4(rightAxis, 0);
      badge[1] = zv::Vec4(towardCamera, 0);
      badge[2] = zv::Vec4(glm::normalize(glm::cross(rightAxis, towardCamera)), 0);
      badge[3] = zv::Vec4(At(body, {0, 0.42f, 0}) + towardCamera * (0.34f * k), 1);
      FlatPolygon(badge, zv::Vec3(0.0f), 0.25f * k, 14, 0.0f, kWhite);
      Symbol(badge, zv::Vec3(0, 0.01f, 0), 0.17f * k, c->uniqueNumber,
             IsBlack(paint) ? kWhite : paint * 0.75f + kInk * 0.25f);
    }
}

void SceneGeometry::Obstacle(const zv::GameObject& obj, const zv::Vec4& paint) {
  zv::Vec3 half{0.5f, 1.0f, 0.5f};
  if (auto* col = obj.Find<zv::BoxCollider>()) half = col->size * 0.5f;
  const zv::Mat4 m = obj.transform().LocalToWorld();
  Shadow(m, {half.x * 1.1f, half.z * 1.1f}, 0.35f);
  Box(m, {0, -half.y * 0.94f, 0}, {half.x, half.y * 0.06f, half.z}, {0.15f, 0.15f, 0.16f, 1});
  // A cone: orange with a white band.
  const float r = std::min(half.x, half.z);
  const zv::Mat4 cone = glm::translate(m, {0, -half.y * 0.88f, 0});
  const float hy = half.y * 1.6f;
  const float lower[][2] = {{r * 0.8f, 0.0f}, {r * 0.55f, hy * 0.45f}};
  const float band[][2] = {{r * 0.55f, hy * 0.45f}, {r * 0.4f, hy * 0.65f}};
  const float upper[][2] = {{r * 0.4f, hy * 0.65f}, {r * 0.12f, hy}, {0.0f, hy}};
  Lathe(cone, lower, 2, 10, paint);
  Lathe(cone, band, 2, 10, kWhite);
  Lathe(cone, upper, 3, 10, paint);
}

void SceneGeometry::Meshes(zv::World& world) {
  const double now = world.Time();
  towardCamera_ = zv::kUp;
  cameraRight_ = {0.0f, 0.0f, 1.0f};
  if (const zv::Camera* cam = zv::Camera::Main(world)) {
    const zv::Quat q = cam->transform().Rotation();
    towardCamera_ = -(q * zv::Vec3(0, 0, 1));
    cameraRight_ = q * zv::Vec3(1, 0, 0);
  }
  haveBoarding_ = false;
  if (const CarManager* cm = CarManager::instance.get())
    if (const zv::GameObject* spot = cm->customerTarget.get()) {
      boarding_ = spot->transform().Position();
      haveBoarding_ = true;
    }
  world.FindActive(meshes_);
  for (zv::MeshRenderer* mr : meshes_) {
    if (!mr->IsShown()) continue;
    const zv::Vec4 paint = mr->materials.empty() ? zv::Vec4(0.8f, 0.8f, 0.8f, 1) : mr->materials[0].color;
    const std::string& mesh = mr->mesh;
    const zv::GameObject& obj = mr->gameObject();
    if (mesh == "car" || mesh == "car-reserve") {
      const zv::Vec4 glass = mr->materials.size() > 1 ? mr->materials[1].color : zv::Vec4(0.75f, 0.85f, 0.95f, 1);
      Car(obj, paint, glass, mesh == "car-reserve", now);
    } else if (mesh == "passenger" || mesh == "passenger-reserve") {
      Passenger(obj, paint, mesh == "passenger-reserve", now);
    } else if (mesh == "obstacle") {
      Obstacle(obj, paint);
    } else {
      Box(obj.transform().LocalToWorld(), {0, 0.5f, 0}, zv::Vec3(0.5f), paint);
    }
  }
  // Sparks where a bounce met what stopped it: between a bouncing car and the car it shook, or
  // at its nose when a cone stopped it.
  for (CarMover* m : movers_) {
    const Track* t = nullptr;
    for (const Track& tr : tracks_)
      if (tr.car.get() == &m->gameObject()) t = &tr;
    if (!t) continue;
    const double since = now - t->bouncedAt;
    if (since < 0.0 || since > 0.35) continue;
    const zv::Vec3 p = m->transform().Position();
    zv::Vec3 contact = p + glm::normalize(m->_direction + zv::Vec3(1e-6f)) * 2.4f;
    float best = 1e9f;
    for (CarMover* o : movers_) {
      if (o == m || !o->IsShaken()) continue;
      const zv::Vec3 q = o->transform().Position();
      const float d = glm::length(q - p);
      if (d < best && d < 8.0f) best = d, contact = (p + q) * 0.5f;
    }
    contact.y = 1.6f;
    Spark(contact, static_cast<float>(since / 0.35));
  }
}

// A blocked car that was pressed shows the car that frees it: a dashed line to it and a ring
// round it, for a moment.
void SceneGeometry::BlockedHints(zv::World& world) {
  const double now = world.Time();
  for (CarMover* releaser : movers_) {
    const zv::GameObject* blocked = releaser->blockedCar.get();
    if (!blocked || !blocked->ActiveInHierarchy()) continue;
    const CarMover* bm = blocked->Find<CarMover>();
    if (!bm || !bm->isBlockCar) continue;
    const Track* t = nullptr;
    for (const Track& tr : tracks_)
      if (tr.car.get() == blocked) t = &tr;
    if (!t || now - t->pressedAt > kBlockedHintSeconds) continue;
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(now - t->pressedAt) * 9.0f);
    const zv::Vec4 c = Mix(kGold, kWhite, pulse);
    zv::Vec3 a = blocked->transform().Position(), b = releaser->transform().Position();
    // Above the roofs, so that cars between the two do not hide it.
    a.y = b.y = kHintHeight;
    const zv::Vec3 d = b - a;
    const float len = glm::length(d);
    if (len > 1e-3f) {
      const zv::Vec3 dir = d / len, side = zv::Vec3(-dir.z, 0, dir.x) * 0.22f;
      for (float s = 0.0f; s < len; s += 1.2f) {
        const zv::Vec3 p0 = a + dir * s, p1 = a + dir * std::min(len, s + 0.7f);
        Quad(p0 - side, p0 + side, p1 + side, p1 - side, c);
      }
    }
    const float r = 3.2f + 0.4f * pulse;
    for (int i = 0; i < 16; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / 16.0f, a1 = a0 + 2.0f * kPi / 16.0f;
      const zv::Vec3 o0{std::cos(a0), 0, std::sin(a0)}, o1{std::cos(a1), 0, std::sin(a1)};
      Quad(b + o0 * r, b + o0 * (r + 0.35f), b + o1 * (r + 0.35f), b + o1 * r, c);
    }
  }
}

void SceneGeometry::Particles(zv::World& world) {
  world.FindActive(effects_);
  for (zv::ParticleEffect* fx : effects_) {
    if (!fx->IsPlaying()) continue;
    const float t = std::clamp(fx->Elapsed() / std::max(0.05f, fx->duration), 0.0f, 1.0f);
    const zv::Vec3 origin = fx->transform().Position() + zv::Vec3(0, 1.5f, 0);
    const float size = 0.35f * (1.0f - t) + 0.05f;
    for (int i = 0; i < 10; ++i) {
      const float a = 0.628f * static_cast<float>(i);
      const zv::Vec3 dir{std::cos(a), 0.8f + 0.2f * static_cast<float>(i % 3), std::sin(a)};
      const zv::Vec3 p = origin + dir * (3.0f * t) - zv::Vec3(0, 2.0f * t * t, 0);
      const zv::Mat4 m = glm::translate(zv::Mat4(1.0f), p);
      Box(m, zv::Vec3(0.0f), zv::Vec3(size), i % 2 ? kWhite : kGold);
    }
  }
  // Dust behind a car that sets off.
  const double now = world.Time();
  for (const Track& t : tracks_) {
    const double since = now - t.setOffAt;
    const zv::GameObject* car = t.car.get();
    if (!car || since < 0.0 || since > 0.5) continue;
    const CarMover* m = car->Find<CarMover>();
    if (!m) continue;
    const float u = static_cast<float>(since / 0.5);
    const zv::Vec3 back = -glm::normalize(m->_direction + zv::Vec3(1e-6f));
    const zv::Vec3 p = car->transform().Position() + back * (2.6f + 1.5f * u);
    for (int i = 0; i < 3; ++i) {
      const zv::Vec3 side{-back.z, 0, back.x};
      const zv::Vec3 c = p + side * (static_cast<float>(i - 1) * 0.9f) + zv::Vec3(0, 0.4f + 0.8f * u, 0);
      const float r = 0.4f + 0.6f * u;
      const zv::Vec4 dust{0.9f, 0.9f, 0.88f, 0.55f * (1.0f - u)};
      const zv::Mat4 pm = glm::translate(zv::Mat4(1.0f), c);
      for (int s = 0; s < 6; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / 6.0f, a1 = a0 + 2.0f * kPi / 6.0f;
        Tri(At(pm, zv::Vec3(0.0f)), At(pm, zv::Vec3(std::cos(a0), 0, std::sin(a0)) * r),
            At(pm, zv::Vec3(std::cos(a1), 0, std::sin(a1)) * r), dust);
      }
    }
  }
}

}  // namespace zorvane::render
