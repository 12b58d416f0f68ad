#pragma once
#include "platform/core/World.h"

namespace zorvane {

// Idle decoration: spins its object about its own z axis and can give it one shrink-and-grow
// pulse.
class Rotation : public zv::Component {
 public:
  float rotationSpeed = 90.0f;  // scene may set: degrees per second
  bool isRotating = false;      // scene
  bool isScaling = false;       // scene: pulse once; consumed by the pulse it starts
  float minScale = 1.0f;        // scene
  float MaxScale = 1.0f;        // scene
  float scalingTime = 1.0f;     // scene: seconds of the whole pulse

  void Scaling();

 protected:
  void OnFirstRun() override;
  void OnFrame() override;
};

}  // namespace zorvane
