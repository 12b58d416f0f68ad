#include "app/render/SceneGeometry.h"

#include <algorithm>
#include <cmath>

#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "platform/path/RoadPathObject.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Renderers.h"

namespace zorvane::render {

namespace {

const zv::Vec3 kLight = glm::normalize(zv::Vec3(0.35f, 1.0f, 0.55f));
const zv::Vec4 kAsphalt{0.23f, 0.24f, 0.27f, 1.0f};
const zv::Vec4 kWhite{0.96f, 0.96f, 0.94f, 1.0f};
const zv::Vec4 kTyre{0.10f, 0.10f, 0.11f, 1.0f};
const zv::Vec4 kGold{0.98f, 0.78f, 0.20f, 1.0f};

zv::Vec3 At(const zv::Mat4& m, zv::Vec3 p) { return zv::Vec3(m * zv::Vec4(p, 1.0f)); }

zv::Vec4 Shade(zv::Vec4 c, zv::Vec3 normal) {
  const float lit = 0.58f + 0.42f * std::max(0.0f, glm::dot(normal, kLight));
  return {c.x * lit, c.y * lit, c.z * lit, c.w};
}

bool IsBlack(const zv::Vec4& c) { return c.x + c.y + c.z < 0.4f; }

}  // namespace

zv::Vec4 SceneGeometry::Lit(zv::Vec4 colour, zv::Vec3 normal) { return Shade(colour, normal); }

zv::Vec4 SceneGeometry::FreeSpotColour() { return {0.32f, 0.34f, 0.38f, 1.0f}; }
zv::Vec4 SceneGeometry::ReservedSpotColour() { return {0.95f, 0.68f, 0.18f, 1.0f}; }
zv::Vec4 SceneGeometry::TakenSpotColour() { return {0.30f, 0.72f, 0.42f, 1.0f}; }

void SceneGeometry::Build(zv::World& world, std::vector<SceneVertex>& out) {
  out.clear();
  out_ = &out;
  Roads(world);
  Spots(world);
  Meshes(world);
  Particles(world);
  out_ = nullptr;
}

void SceneGeometry::Tri(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec4 colour) {
  out_->push_back({a, colour});
  out_->push_back({b, colour});
  out_->push_back({c, colour});
}

void SceneGeometry::Quad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 colour) {
  Tri(a, b, c, colour);
  Tri(a, c, d, colour);
}

void SceneGeometry::Box(const zv::Mat4& m, zv::Vec3 centre, zv::Vec3 half, zv::Vec4 colour) {
  zv::Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    const zv::Vec3 s{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    p[i] = At(m, centre + s * half);
  }
  const zv::Vec3 mid = At(m, centre);
  static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    zv::Vec3 n = glm::cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]);
    const float len = glm::length(n);
    if (len < 1e-12f) continue;
    n /= len;
    if (glm::dot(n, p[f[0]] - mid) < 0.0f) n = -n;
    Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], Shade(colour, n));
  }
}

void SceneGeometry::FlatPolygon(const zv::Mat4& m, zv::Vec3 centre, float radius, int sides, float turn,
                                zv::Vec4 colour) {
  const zv::Vec3 c = At(m, centre);
  const float step = 6.2831853f / static_cast<float>(sides);
  for (int i = 0; i < sides; ++i) {
    const float a0 = turn + step * static_cast<float>(i), a1 = a0 + step;
    Tri(c, At(m, centre + zv::Vec3(std::sin(a0), 0, std::cos(a0)) * radius),
        At(m, centre + zv::Vec3(std::sin(a1), 0, std::cos(a1)) * radius), Shade(colour, zv::kUp));
  }
}

// One shape per colour number, so matching never rests on telling hues apart.
void SceneGeometry::Symbol(const zv::Mat4& m, zv::Vec3 centre, float radius, int colourNumber, zv::Vec4 colour) {
  const float pi = 3.14159265f;
  switch (((colourNumber % 8) + 8) % 8) {
    case 0: FlatPolygon(m, centre, radius, 16, 0.0f, colour); break;              // disc
    case 1: FlatPolygon(m, centre, radius, 4, pi / 4, colour); break;             // square
    case 2: FlatPolygon(m, centre, radius, 3, 0.0f, colour); break;               // triangle
    case 3: FlatPolygon(m, centre, radius, 4, 0.0f, colour); break;               // diamond
    case 4: FlatPolygon(m, centre, radius, 6, 0.0f, colour); break;               // hexagon
    case 5: FlatPolygon(m, centre, radius, 3, pi, colour); break;                 // triangle pointing back
    case 6:                                                                       // plus
      Box(m, centre, {radius, radius * 0.02f, radius * 0.3f}, colour);
      Box(m, centre, {radius * 0.3f, radius * 0.02f, radius}, colour);
      break;
    default:                                                                      // two bars
      Box(m, centre + zv::Vec3(0, 0, radius * 0.45f), {radius, radius * 0.02f, radius * 0.22f}, colour);
      Box(m, centre - zv::Vec3(0, 0, radius * 0.45f), {radius, radius * 0.02f, radius * 0.22f}, colour);
      break;
  }
}

// Points along the frame's +Z, the way the car drives off when tapped.
void SceneGeometry::Arrow(const zv::Mat4& m, float y, float halfWidth, float back, float front, zv::Vec4 colour) {
  const zv::Vec4 c = Shade(colour, zv::kUp);
  const float stemHalf = halfWidth * 0.38f;
  const float neck = back + (front - back) * 0.55f;
  Quad(At(m, {-stemHalf, y, back}), At(m, {stemHalf, y, back}), At(m, {stemHalf, y, neck}), At(m, {-stemHalf, y, neck}),
       c);
  Tri(At(m, {-halfWidth, y, neck}), At(m, {halfWidth, y, neck}), At(m, {0, y, front}), c);
}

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
        const zv::Vec3 side = zv::Vec3(dir.z, 0.0f, -dir.x) * half;
        const zv::Vec3 ps = havePrev ? prevSide : side;
        const zv::Vec3 a{prev.x, y, prev.z}, b{p.x, y, p.z};
        Quad(a - ps, a + ps, b + side, b - side, Shade(kAsphalt, zv::kUp));
        // Dashed centre line on the ring.
        if (main && static_cast<int>(d / 1.5f) % 2 == 0) {
          const zv::Vec3 s = side * (0.06f / half);
          const zv::Vec3 lift{0.0f, 0.01f, 0.0f};
          Quad(a - s + lift, a + s + lift, b + s + lift, b - s + lift, Shade({0.95f, 0.9f, 0.6f, 1}, zv::kUp));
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
    // Parked cars point up the screen (world -X): the spot is long along X.
    const zv::Vec3 half{spotSize_.y * 0.5f, 0.0f, spotSize_.x * 0.5f};
    const zv::Mat4 m = glm::translate(zv::Mat4(1.0f), zv::Vec3(p.x, 0.0f, p.z));
    Box(m, {0, 0.02f, 0}, {half.x, 0.02f, half.z}, kWhite);
    Box(m, {0, 0.03f, 0}, {half.x - 0.18f, 0.025f, half.z - 0.18f}, fill);
  }
}

void SceneGeometry::Car(const zv::GameObject& body, const zv::Vec4& paint, const zv::Vec4& glass, bool reserve) {
  const zv::GameObject* carObj = body.transform().Parent();
  if (!carObj) return;
  const zv::Vec3 scale = carObj->transform().LossyScale();
  const float s = std::max(1e-6f, std::abs(scale.x));
  zv::Vec3 size = zv::Vec3(2.0f, 1.4f, 4.0f) / s;
  if (auto* col = carObj->Find<zv::BoxCollider>()) size = col->size + zv::Vec3(0.2f, 0.4f, 0.2f) / s;
  const zv::Mat4 m = body.transform().LocalToWorld();
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;

  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      Box(m, {sx * w * 0.82f, h * 0.15f, sz * l * 0.62f}, {w * 0.2f, h * 0.15f, l * 0.16f}, kTyre);
  Box(m, {0, h * 0.35f, 0}, {w, h * 0.21f, l}, paint);                    // chassis
  Box(m, {0, h * 0.72f, -l * 0.12f}, {w * 0.84f, h * 0.17f, l * 0.46f}, glass);  // cabin windows
  Box(m, {0, h * 0.9f, -l * 0.14f}, {w * 0.8f, h * 0.03f, l * 0.4f}, reserve ? kGold : paint);  // roof
  Arrow(m, h * 0.95f, w * 0.62f, -l * 0.45f, l * 0.85f, kWhite);
  // A black (blocked) car keeps its colour secret, shape included.
  if (!IsBlack(paint)) {
    if (auto* car = carObj->Find<zorvane::Car>())
      Symbol(m, {0, h * 0.95f, -l * 0.74f}, w * 0.36f, car->uniqueNumber, kWhite);
  }
}

void SceneGeometry::Passenger(const zv::GameObject& model, const zv::Vec4& paint, bool reserve) {
  // Drawn larger than life so the rows read from the lot camera's height.
  const zv::Mat4 m = glm::scale(model.transform().LocalToWorld(), zv::Vec3(1.8f));
  Box(m, {0, 0.2f, 0}, {0.2f, 0.2f, 0.14f}, {0.2f, 0.22f, 0.3f, 1});  // legs
  Box(m, {0, 0.62f, 0}, {0.28f, 0.24f, 0.18f}, paint);                  // coat
  Box(m, {0, 1.02f, 0}, {0.17f, 0.16f, 0.17f}, {0.95f, 0.8f, 0.66f, 1});  // head
  if (reserve) Box(m, {0, 1.22f, 0}, {0.24f, 0.05f, 0.24f}, kGold);       // hat
  if (const zv::GameObject* parent = model.transform().Parent())
    if (auto* c = parent->Find<zorvane::Customer>())
      Symbol(m, {0, reserve ? 1.28f : 1.19f, 0}, 0.14f, c->uniqueNumber, {0.1f, 0.1f, 0.12f, 1});
}

void SceneGeometry::Obstacle(const zv::GameObject& obj, const zv::Vec4& paint) {
  zv::Vec3 half{0.5f, 1.0f, 0.5f};
  if (auto* col = obj.Find<zv::BoxCollider>()) half = col->size * 0.5f;
  const zv::Mat4 m = obj.transform().LocalToWorld();
  Box(m, {0, -half.y * 0.92f, 0}, {half.x, half.y * 0.08f, half.z}, {0.15f, 0.15f, 0.16f, 1});
  Box(m, {0, -half.y * 0.35f, 0}, {half.x * 0.7f, half.y * 0.5f, half.z * 0.7f}, paint);
  Box(m, {0, half.y * 0.3f, 0}, {half.x * 0.55f, half.y * 0.15f, half.z * 0.55f}, kWhite);
  Box(m, {0, half.y * 0.72f, 0}, {half.x * 0.4f, half.y * 0.27f, half.z * 0.4f}, paint);
}

void SceneGeometry::Meshes(zv::World& world) {
  world.FindActive(meshes_);
  for (zv::MeshRenderer* mr : meshes_) {
    if (!mr->IsShown()) continue;
    const zv::Vec4 paint = mr->materials.empty() ? zv::Vec4(0.8f, 0.8f, 0.8f, 1) : mr->materials[0].color;
    const std::string& mesh = mr->mesh;
    const zv::GameObject& obj = mr->gameObject();
    if (mesh == "car" || mesh == "car-reserve") {
      const zv::Vec4 glass = mr->materials.size() > 1 ? mr->materials[1].color : zv::Vec4(0.75f, 0.85f, 0.95f, 1);
      Car(obj, paint, glass, mesh == "car-reserve");
    } else if (mesh == "passenger" || mesh == "passenger-reserve") {
      Passenger(obj, paint, mesh == "passenger-reserve");
    } else if (mesh == "obstacle") {
      Obstacle(obj, paint);
    } else {
      Box(obj.transform().LocalToWorld(), {0, 0.5f, 0}, zv::Vec3(0.5f), paint);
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
}

}  // namespace zorvane::render
