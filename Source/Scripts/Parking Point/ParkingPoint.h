#pragma once
#include "platform/core/World.h"

namespace zv {
class RoadPathObject;
}

namespace zorvane {

class ParkingPoint : public zv::Component {
 public:
  bool isnull = false;                      // scene: true while free to be claimed
  zv::Ref<zv::GameObject> car;              // the car that turned in to this point
  bool searchingTruck = false;              // scene; carries no behaviour
  zv::Ref<zv::RoadPathObject> leftPath;     // scene: approach for left-side cars
  zv::Ref<zv::RoadPathObject> rightPath;    // scene: approach for right-side cars
  zv::Ref<zv::RoadPathObject> outSidePath;  // scene: the way out after boarding
};

}  // namespace zorvane
