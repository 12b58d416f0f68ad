#pragma once
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace zorvane {

// Decoration: moves a coin picture to a target point and back, one second a round trip, for as
// long as it exists.
class AnimateCoin : public zv::Component {
 public:
  zv::Ref<zv::GameObject> coin;       // scene
  zv::Vec3 target{0.0f};              // scene: world position of the far end
  zv::Ease type = zv::Ease::OutQuad;  // scene: easing of both halves
  zv::Vec3 coinPos{0.0f};             // the coin's world position at first run

  static constexpr float kHalfTripSeconds = 0.5f;

  void Bounce(zv::Vec3 targetPos);

 protected:
  void OnFirstRun() override;
};

}  // namespace zorvane
