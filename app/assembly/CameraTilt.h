#pragma once
// The lot is seen from a little in front of straight above: cars show their sides and passengers
// their height. The level's camera orbits a ground point low in its view, moving toward the bottom
// of the screen: that point stays where it was on screen, so the near side of the lot does not
// grow under the buttons along the bottom. Only the pose changes; the pointer's ray comes from the
// same camera, so what is tapped is what is drawn.
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Object.h"

namespace zorvane::assembly {

inline constexpr float kLotCameraTiltDegrees = 14.0f;

inline void TiltLotCamera(zv::Transform& pose, float fieldOfView, float degrees = kLotCameraTiltDegrees) {
  const zv::Quat rot = pose.Rotation();
  const zv::Vec3 p = pose.Position();
  const zv::Vec3 forward = rot * zv::Vec3(0, 0, 1), up = rot * zv::Vec3(0, 1, 0), right = rot * zv::Vec3(1, 0, 0);
  // Only a camera that looks down at the ground has a ground point to turn about.
  if (forward.y > -0.5f || p.y <= 0.0f) return;
  // The ground under a point 60 % of the way from the centre to the bottom of the view.
  const zv::Vec3 ray = rot * zv::Vec3(0, -0.6f * std::tan(glm::radians(fieldOfView) * 0.5f), 1);
  if (ray.y >= -1e-3f) return;
  const zv::Vec3 pivot = p + ray * (-p.y / ray.y);
  zv::Quat turn = glm::angleAxis(glm::radians(degrees), right);
  if (glm::dot(turn * -forward, -up) < 0.0f) turn = glm::angleAxis(-glm::radians(degrees), right);
  pose.SetPosition(pivot + turn * (p - pivot));
  pose.SetRotation(turn * rot);
}

}  // namespace zorvane::assembly
