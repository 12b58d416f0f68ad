#pragma once
#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

// "Reset progress" in the settings panel. It asks first; confirmed, it puts saved progress (level,
// coins, lives and their countdown, boosters, tokens, the tutorial) back as a fresh install has it
// and starts over from the loading screen, without a restart of the program. The settings, sound
// and vibration, stay. The menu that follows says that the progress was reset.
class ProgressReset : public zv::Component {
 public:
  zv::Ref<zv::GameObject> confirmPanel;  // scene: the confirmation
  zv::Ref<zv::Text> notice;              // scene: the menu's line that tells of a reset

  static bool justReset;  // until the next menu has said so

  void Ask();
  void Cancel();
  void Confirm();

 protected:
  void OnFirstRun() override;
};

}  // namespace zorvane
