#pragma once
#include "platform/core/World.h"

namespace zorvane {

// Marks a collider that a driving car bounces off.
class Obstacle : public zv::Component {};

}  // namespace zorvane
