#pragma once
#include "platform/core/World.h"

namespace zv {
class RoadPathObject;
}

namespace zorvane {

// The level's two main road paths; every car takes one of them by its side.
class MainPaths : public zv::Component {
 public:
  zv::Ref<zv::RoadPathObject> leftPath;   // scene
  zv::Ref<zv::RoadPathObject> rightPath;  // scene

  const zv::Ref<zv::RoadPathObject>& PathFor(bool leftSide) const;
};

}  // namespace zorvane
