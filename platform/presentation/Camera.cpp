/*
 * Builds the camera's matrices and converts between screen pixels and world space, reading the
 * object's position and rotation on each call. Drawing, picking and projecting use the same field
 * of view and aspect ratio, so a ray through a pixel meets what ViewProjection puts there.
 */
#include "platform/presentation/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"

namespace zv {

namespace {
// A screen of zero height gives 1 instead of a division by zero.
float WidthOverHeight(Vec2 screenSize) { return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f; }
}  // namespace

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3{1.0f, 1.0f, -1.0f});
  return flipZ * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float widthOverHeight) const {
  // GL clip space: view looks down -Z, depth -1 at the near plane and 1 at the far one.
  const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const float range = farClip - nearClip;
  Mat4 m(0.0f);
  m[0][0] = f / widthOverHeight;
  m[1][1] = f;
  // With near 1 and far 3 the depth terms are -2 and -3: view z -1 gives -1 over w 1, and view z
  // -3 gives 3 over w 3, so depth runs from -1 to 1.
  m[2][2] = -(farClip + nearClip) / range;
  m[2][3] = -1.0f;
  m[3][2] = -2.0f * farClip * nearClip / range;
  return m;
}

Mat4 Camera::ViewProjection(Vec2 screenSize) const {
  return ProjectionMatrix(WidthOverHeight(screenSize)) * ViewMatrix();
}

Ray Camera::ScreenPointToRay(Vec2 p, Vec2 screenSize) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float ndcX = screenSize.x > 0.0f ? 2.0f * p.x / screenSize.x - 1.0f : 0.0f;
  // Pixel y grows downwards but NDC y upwards: on a screen 100 high, y 25 gives 0.5.
  const float ndcY = screenSize.y > 0.0f ? 1.0f - 2.0f * p.y / screenSize.y : 0.0f;
  // In the camera's own frame (+Z forward), at unit depth.
  const Vec3 local{ndcX * tanHalf * WidthOverHeight(screenSize), ndcY * tanHalf, 1.0f};
  const Transform& t = transform();
  const Quat rot = t.Rotation();
  Ray r;
  // local has depth 1, so scaling it by nearClip lands on the near plane; normalising it first
  // would break that.
  r.origin = t.Position() + rot * (local * nearClip);
  r.direction = glm::normalize(rot * local);
  return r;
}

Vec2 Camera::WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize, float* depth) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.Rotation()) * (worldPoint - t.Position());
  // Stored before the clamp below, so the caller gets the true depth, sign included.
  if (depth) *depth = local.z;
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Points on the camera plane have no projection; keep the result finite.
  const float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
  const float ndcX = local.x / (z * tanHalf * WidthOverHeight(screenSize));
  const float ndcY = local.y / (z * tanHalf);
  return Vec2{(ndcX + 1.0f) * 0.5f * screenSize.x, (1.0f - ndcY) * 0.5f * screenSize.y};
}

Camera* Camera::Main(World& world) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  world.ForEachActive<Camera>([&](Camera* c) {
    if (!c->IsActiveAndEnabled()) return true;
    if (c->gameObject().CompareTag("MainCamera")) {
      tagged = c;
      return false;
    }
    // Only a fallback: the walk goes on, as a tagged camera may still follow.
    if (!first) first = c;
    return true;
  });
  return tagged ? tagged : first;
}

}  // namespace zv
