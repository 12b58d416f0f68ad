#pragma once
#include "platform/core/Object.h"

namespace zv {

class World;

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

// A pinhole camera posed by its object's transform (position and rotation; scale is not
// used): it looks along its local +Z with +Y up and +X to the right of the picture.
//
// The game's axes (x right, y up, z forward) make a left-handed frame, while the matrices here
// follow the right-handed GL convention: ViewMatrix maps the camera's forward to view -Z (a Z flip
// on top of the inverse pose) and ProjectionMatrix maps view depth to clip depth -1..1, so a GL or
// WebGL renderer uses them as they are. The flip mirrors triangle winding: faces wound
// counter-clockwise in the game's frame come out clockwise on screen.
//
// Screen points are in pixels, origin at the top left, y down.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float widthOverHeight) const;
  Mat4 ViewProjection(Vec2 screenSize) const;

  // Starts on the near plane and passes through everything drawn at that screen point.
  Ray ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
  // depth (optional): distance in front of the camera along its forward; negative behind it,
  // where the returned point is mirrored and should not be used.
  Vec2 WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize, float* depth = nullptr) const;

  // The first active, enabled camera tagged "MainCamera", else the first active, enabled one.
  static Camera* Main(World& world);
};

}  // namespace zv
