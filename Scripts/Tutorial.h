#pragma once
#include <vector>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class RectTransform;
}

namespace zorvane {

// The pointing hand that shows where to tap: glides to the next place of its list, then
// pulses there. With the cars of its places given, it moves on once the car it shows has been
// tapped, and goes when the last one has.
class Tutorial : public zv::Component {
 public:
  zv::Ref<zv::RectTransform> hand;                 // scene
  std::vector<zv::Ref<zv::RectTransform>> points;  // scene: used from the front, dropped once reached
  std::vector<zv::Ref<zv::GameObject>> cars;       // scene: the car each entry of `points` shows
  zv::Ref<zv::GameObject> pulse;                   // scene: what the pulse scales; the hand when unset
  bool scaling = false;                            // the pulse runs
  float scalingTime = 1.0f;                        // scene: seconds of one pulse, out and back
  float startScale = 1.0f;                         // scene
  float endScale = 1.2f;                           // scene

  static constexpr float kMoveSeconds = 0.25f;

  void NextClick();
  void Scaling();

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("hand", hand).Need("points", points); }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  // The car has taken its tap: it drives, is on the road, parked, or boarded and gone.
  static bool SentOff(const zv::Ref<zv::GameObject>& car);
  void Done();
  zv::GameObject* PulseTarget() const;

  zv::Ref<zv::GameObject> _shown;  // the car at the place the hand has reached
  bool _showing = false;           // `_shown` was set (a car that has gone reads as empty)
  bool _moving = false;
};

}  // namespace zorvane
