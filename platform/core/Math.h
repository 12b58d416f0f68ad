#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// World space is Y up; an object's forward is its local +Z.
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y).
Quat QuatFromEuler(Vec3 degrees);
// The inverse of QuatFromEuler, each angle normalised into [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation whose +Z points along forward and whose +Y is as close to up as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Angle normalised into [0, 360).
float NormalizeAngle(float degrees);
// Signed smallest difference b - a, in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace zv
