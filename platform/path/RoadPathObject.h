#pragma once
#include "platform/core/World.h"
#include "platform/path/RoadPath.h"

namespace zv {

// A road path placed in the scene: world-space geometry carried by a scene object, so that
// levels can switch paths on and off with their objects.
class RoadPathObject : public Component {
 public:
  RoadPath path;
};

}  // namespace zv
