#pragma once
// The banner belongs under play: while the menu, the level map or the level's confirmation is on
// screen (or the game scene is gone, on the way back to the menu) it is held off the screen.
#include <vector>

#include "platform/core/World.h"

namespace zorvane::assembly {

class BannerOnlyInPlay : public zv::Component {
 public:
  std::vector<zv::Ref<zv::GameObject>> menus;  // screens that are not play while they show

  // Whether one of the menus is on screen now.
  bool MenuShown() const;

 protected:
  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace zorvane::assembly
