#pragma once
#include <vector>

#include "platform/core/World.h"
#include "platform/core/Wiring.h"

namespace zv {
class RectTransform;
}

namespace zorvane {

// The pointing hand that shows where to tap: glides to the next place of its list, then
// pulses there for good.
class Tutorial : public zv::Component {
 public:
  zv::Ref<zv::RectTransform> hand;                 // scene
  std::vector<zv::Ref<zv::RectTransform>> points;  // scene: used from the front, dropped once reached
  bool scaling = false;                            // the pulse runs
  float scalingTime = 1.0f;                        // scene: seconds of one pulse, out and back
  float startScale = 1.0f;                         // scene
  float endScale = 1.2f;                           // scene

  static constexpr float kMoveSeconds = 0.25f;

  void NextClick();
  void Scaling();

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("hand", hand)
     .Need("points", points);
  }
 protected:
  void OnCreate() override;
  void OnFirstRun() override;
};

}  // namespace zorvane
