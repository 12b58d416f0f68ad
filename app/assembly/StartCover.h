#pragma once
// "Tap to play" takes the booster row's place until play starts, so that it covers none of the
// lot: the row is faded out and takes no taps while this object is active. The row stays active,
// so the lot's framing, which leaves room for it, does not move when play starts.
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

class CoverWhileActive : public zv::Component {
 public:
  zv::Ref<zv::CanvasGroup> covered;

 protected:
  void OnEnable() override { Set(false); }
  void OnDisable() override { Set(true); }

 private:
  void Set(bool shown) {
    if (zv::CanvasGroup* g = covered.get()) {
      g->alpha = shown ? 1.0f : 0.0f;
      g->interactable = g->blocksTouches = shown;
    }
  }
};

}  // namespace zorvane::assembly
