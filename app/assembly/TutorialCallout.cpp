#include "app/assembly/TutorialCallout.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"

namespace zorvane::assembly {

namespace {

constexpr zv::Vec2 kReference{1080.0f, 1920.0f};

// Moves [lo, hi] inside [min, max] with as little shift as it takes (left-aligned when too wide).
float Shift(float lo, float hi, float min, float max) {
  if (hi > max) return max - hi + std::max(0.0f, min - (lo + max - hi));
  if (lo < min) return min - lo;
  return 0.0f;
}

zv::Rect Centred(zv::Vec2 centre, zv::Vec2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

}  // namespace

Callout PlaceCallout(const zv::Rect& car, const zv::Rect& bounds, zv::Vec2 handSize, zv::Vec2 lineSize, float gap) {
  Callout c;
  const float need = gap + handSize.y + gap + lineSize.y;
  c.below = car.min.y - need >= bounds.min.y || car.min.y - bounds.min.y >= bounds.max.y - car.max.y;
  const float dir = c.below ? -1.0f : 1.0f;  // away from the car
  const float edge = c.below ? car.min.y : car.max.y;
  const float x = car.Center().x;
  c.fingertip = {x, edge + dir * gap};
  c.hand = Centred({x, c.fingertip.y + dir * handSize.y * 0.5f}, handSize);
  c.line = Centred({x, c.fingertip.y + dir * (handSize.y + gap + lineSize.y * 0.5f)}, lineSize);
  // Sideways the hand may slide along the car's edge to stay on screen, its finger still on the car.
  const float slide = std::clamp(Shift(c.hand.min.x, c.hand.max.x, bounds.min.x, bounds.max.x), -car.Width() * 0.35f,
                                 car.Width() * 0.35f);
  c.fingertip.x += slide;
  c.hand.min.x += slide;
  c.hand.max.x += slide;
  const float lineShift = Shift(c.line.min.x, c.line.max.x, bounds.min.x, bounds.max.x);
  c.line.min.x += lineShift;
  c.line.max.x += lineShift;
  return c;
}

zv::Rect CarOnReferenceScreen(const zv::GameObject& car, const zv::GameObject& cameraPose, float fieldOfView) {
  const zv::BoxCollider* body = car.Find<zv::BoxCollider>();
  const zv::Vec3 centre = body ? body->center : zv::Vec3(0.0f);
  const zv::Vec3 half = (body ? body->size : zv::Vec3(1.0f)) * 0.5f;
  const zv::Mat4 toWorld = car.transform().LocalToWorld();
  const zv::Vec3 eye = cameraPose.transform().Position();
  const zv::Quat toView = glm::inverse(cameraPose.transform().Rotation());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float aspect = kReference.x / kReference.y;
  zv::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (int k = 0; k < 8; ++k) {
    const zv::Vec3 corner =
        centre + zv::Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
    const zv::Vec3 local = toView * (zv::Vec3(toWorld * zv::Vec4(corner, 1.0f)) - eye);
    const float z = std::max(local.z, 1e-6f);
    // Screen x to the right, y up from the bottom: the canvas's own way up.
    const zv::Vec2 p{(local.x / (z * tanHalf * aspect) + 1.0f) * 0.5f * kReference.x,
                     (local.y / (z * tanHalf) + 1.0f) * 0.5f * kReference.y};
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

}  // namespace zorvane::assembly
