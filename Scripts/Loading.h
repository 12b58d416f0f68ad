#pragma once
#include <string>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

// The first scene: a "Loading" label with a growing row of dots, then the game scene.
class Loading : public zv::Component {
 public:
  zv::Ref<zv::Text> loadingText;  // scene
  float dotAppearTime = 0.5f;     // scene may set: seconds between label updates
  int currentDotCount = 0;        // dots shown by the next update
  std::string dots = "....";      // scene may set: taken from the front; the count never reaches all

  static constexpr double kHandOverSeconds = 1.6;
  static constexpr int kGameSceneIndex = 1;

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("loadingText", loadingText); }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;

 private:
  zv::Sequence AnimateDots();
  void HandOver();
};

}  // namespace zorvane
