#pragma once
#include "platform/core/Math.h"

namespace zorvane::render {

// A lit scene vertex: flat shading is worked out when the geometry is made.
struct SceneVertex {
  zv::Vec3 position;
  zv::Vec4 colour;
};

// An interface vertex in screen pixels (origin top left, y down).
struct UiVertex {
  zv::Vec2 position;
  zv::Vec2 uv;
  zv::Vec4 colour;
};

}  // namespace zorvane::render
