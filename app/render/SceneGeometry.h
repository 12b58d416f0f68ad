#pragma once
// Turns what a running world holds into lit triangles (the grass is the clear colour): road, parking spots, cars,
// passengers, obstacles and particle bursts. Knows nothing of GL.
#include <vector>

#include "app/render/Vertices.h"
#include "platform/core/World.h"

namespace zv {
class RoadPathObject;
class MeshRenderer;
class ParticleEffect;
}  // namespace zv

namespace zorvane {
class ParkingPoint;
}

namespace zorvane::render {

class SceneGeometry {
 public:
  // Replaces `out` with this frame's triangles (three vertices each). `out` keeps its capacity,
  // so a steady scene stops allocating after its first frames.
  void Build(zv::World& world, std::vector<SceneVertex>& out);

  // Colours of a parking spot's states, for the legend and for checks.
  static zv::Vec4 FreeSpotColour();
  static zv::Vec4 ReservedSpotColour();
  static zv::Vec4 TakenSpotColour();
  // A colour as a face with this normal shows it under the scene's light.
  static zv::Vec4 Lit(zv::Vec4 colour, zv::Vec3 normal);

 private:
  // Per-frame query results, kept so that their room is reused.
  std::vector<zv::RoadPathObject*> paths_;
  std::vector<ParkingPoint*> points_;
  std::vector<zv::MeshRenderer*> meshes_;
  std::vector<zv::ParticleEffect*> effects_;

  void Roads(zv::World& world);
  void Spots(zv::World& world);
  void Meshes(zv::World& world);
  void Particles(zv::World& world);

  void Tri(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec4 colour);
  void Quad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 colour);
  // A box of half extents `half` about `centre`, in the frame `m`.
  void Box(const zv::Mat4& m, zv::Vec3 centre, zv::Vec3 half, zv::Vec4 colour);
  // A flat shape lying on the plane y = `y` of frame `m`, facing up.
  void FlatPolygon(const zv::Mat4& m, zv::Vec3 centre, float radius, int sides, float turn, zv::Vec4 colour);
  void Symbol(const zv::Mat4& m, zv::Vec3 centre, float radius, int colourNumber, zv::Vec4 colour);
  // From `back` to `front` along the frame's +Z at height y.
  void Arrow(const zv::Mat4& m, float y, float halfWidth, float back, float front, zv::Vec4 colour);
  void Car(const zv::GameObject& body, const zv::Vec4& paint, const zv::Vec4& glass, bool reserve);
  void Passenger(const zv::GameObject& model, const zv::Vec4& paint, bool reserve);
  void Obstacle(const zv::GameObject& obj, const zv::Vec4& paint);

  std::vector<SceneVertex>* out_ = nullptr;
  zv::Vec2 spotSize_{2.8f, 5.0f};  // across and along a parked car
};

}  // namespace zorvane::render
