#pragma once
// Turns what a running world holds into lit triangles (the ground is the clear colour): road with
// kerbs and markings, parking bays, low-poly cars and passengers with soft contact shadows,
// obstacles and bursts. Knows nothing of GL, and only reads the world: the motion it adds (a
// struck car's shake, a car squatting as it sets off or dipping into its bay, passengers' idle
// sway) is drawn on top of where the game has things, never fed back.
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
class CarMover;
}  // namespace zorvane

namespace zorvane::render {

class SceneGeometry {
 public:
  SceneGeometry();

  // Replaces `out` with this frame's triangles (three vertices each). `out` keeps its capacity,
  // so a steady scene stops allocating after its first frames. Opaque triangles come first; the
  // translucent ones (shadows, dust) have alpha below 1.
  void Build(zv::World& world, std::vector<SceneVertex>& out);

  // Colours of a parking spot's states, for the legend and for checks.
  static zv::Vec4 FreeSpotColour();
  static zv::Vec4 ReservedSpotColour();
  static zv::Vec4 TakenSpotColour();
  // A colour as a face with this normal shows it under the scene's light.
  static zv::Vec4 Lit(zv::Vec4 colour, zv::Vec3 normal);
  // The ink of a car's roof shape on its paint: dark on light paint, white on dark, so the shape
  // reads by lightness alone.
  static zv::Vec4 SymbolInk(zv::Vec4 paint);
  // How long a blocked car that was pressed shows the car that frees it (seconds).
  static constexpr double kBlockedHintSeconds = 2.0;
  static constexpr float kHintHeight = 2.2f;       // the hint's line and ring, above the roofs
  static constexpr float kSetOffSeconds = 0.3f;    // a car gathers speed over this long
  static constexpr float kBaySlowDistance = 4.0f;  // and slows over this much road into its bay
  static constexpr float kCarShadow = 0.42f;       // the darkness of the patch under a car
  static constexpr float kFigureScale = 2.3f;      // passengers, larger than life
  static constexpr float kClimbDistance = 2.0f;    // from the boarding spot, where they start to climb in

 private:
  // What the renderer remembers of a car between frames, for motion the game does not model.
  struct Track {
    zv::Ref<zv::GameObject> car;
    bool moving = false, parked = false, bouncing = false;
    double setOffAt = -1e9, parkedAt = -1e9, bouncedAt = -1e9, pressedAt = -1e9;
  };

  // Per-frame query results, kept so that their room is reused.
  std::vector<zv::RoadPathObject*> paths_;
  std::vector<ParkingPoint*> points_;
  std::vector<zv::MeshRenderer*> meshes_;
  std::vector<zv::ParticleEffect*> effects_;
  std::vector<CarMover*> movers_;
  std::vector<Track> tracks_;
  std::vector<SceneVertex> translucent_;

  void Roads(zv::World& world);
  void Spots(zv::World& world);
  void Meshes(zv::World& world);
  void Particles(zv::World& world);
  void BlockedHints(zv::World& world);
  Track& TrackOf(const zv::GameObject& car);
  // How far behind its place a car is drawn, along the way it faces, for easing in and out.
  static float DrawnLag(const CarMover& mover, const Track& track, double now);
  void UpdateTracks(zv::World& world);

  void Tri(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec4 colour);
  void Quad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 colour);
  // A quad with its own colour at each corner, into the translucent list.
  void SoftQuad(zv::Vec3 a, zv::Vec3 b, zv::Vec3 c, zv::Vec3 d, zv::Vec4 ca, zv::Vec4 cb, zv::Vec4 cc, zv::Vec4 cd);
  // A box of half extents `half` about `centre`, in the frame `m`.
  void Box(const zv::Mat4& m, zv::Vec3 centre, zv::Vec3 half, zv::Vec4 colour);
  // A block from height y0 to y1 whose footprint narrows from `bottom` to `top` half extents
  // (x across, y along); `shift` moves the top along Z. Sides and top take their own colours.
  void Frustum(const zv::Mat4& m, float y0, float y1, zv::Vec2 bottom, zv::Vec2 top, float z0, float shift,
               zv::Vec4 side, zv::Vec4 topColour);
  // A surface of revolution about the frame's Y: rings of (radius, height), flat-shaded.
  void Lathe(const zv::Mat4& m, const float (*rings)[2], int count, int sides, zv::Vec4 colour);
  // A flat shape lying on the plane y = `y` of frame `m`, facing up.
  void FlatPolygon(const zv::Mat4& m, zv::Vec3 centre, float radius, int sides, float turn, zv::Vec4 colour);
  void Symbol(const zv::Mat4& m, zv::Vec3 centre, float radius, int colourNumber, zv::Vec4 colour);
  void Padlock(const zv::Mat4& m, zv::Vec3 centre, float size, zv::Vec4 colour);
  // From `back` to `front` along the frame's +Z at height y.
  void Arrow(const zv::Mat4& m, float y, float halfWidth, float back, float front, zv::Vec4 colour);
  // A soft dark patch on the ground under a footprint of half extents `half` in the frame `m`.
  void Shadow(const zv::Mat4& m, zv::Vec2 half, float strength);
  void Spark(zv::Vec3 at, float t);
  void Car(const zv::GameObject& body, const zv::Vec4& paint, const zv::Vec4& glass, bool reserve, double now);
  void Passenger(const zv::GameObject& model, const zv::Vec4& paint, bool reserve, double now);
  void Obstacle(const zv::GameObject& obj, const zv::Vec4& paint);

  std::vector<SceneVertex>* out_ = nullptr;
  zv::Vec2 spotSize_{2.8f, 5.0f};
  zv::Vec3 towardCamera_{0.0f, 1.0f, 0.0f};  // this frame's, for figures that face the camera
  zv::Vec3 cameraRight_{0.0f, 0.0f, 1.0f};
  zv::Vec3 boarding_{0.0f};    // where passengers climb into the car, this frame
  bool haveBoarding_ = false;  // across and along a parked car
};

}  // namespace zorvane::render
