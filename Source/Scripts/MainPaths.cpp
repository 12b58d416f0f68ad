/*
 * Picks the left or right scene path by side, returned by reference.
 */
#include "Source/Scripts/MainPaths.h"

#include "platform/path/RoadPathObject.h"

namespace zorvane {

const zv::Ref<zv::RoadPathObject>& MainPaths::PathFor(bool leftSide) const { return leftSide ? leftPath : rightPath; }

}  // namespace zorvane
