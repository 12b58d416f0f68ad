#pragma once
#include "platform/core/World.h"

namespace zorvane {

// Marks the road volume: a car with a reservation that enters it leaves the lot for the road.
class NavMeshPathTrigger : public zv::Component {};

}  // namespace zorvane
