/*
 * Shows or hides a canvas group by setting its touch flags and alpha, either at once or through a
 * sequence that moves alpha a little each frame. The fades switch the flags before the first step,
 * so touches follow the target state while the alpha is still moving.
 */
#include "Source/Scripts/UI/Screens/CanvasGroupExtension.h"

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

void CanvasGroupExtensions::InstantOpen(zv::CanvasGroup& group) {
  group.interactable = true;
  group.blocksTouches = true;
  group.alpha = 1.0f;
}

void CanvasGroupExtensions::InstantClose(zv::CanvasGroup& group) {
  group.interactable = false;
  group.blocksTouches = false;
  group.alpha = 0.0f;
}

zv::Sequence CanvasGroupExtensions::FadeIn(zv::Ref<zv::CanvasGroup> group, float time) {
  if (zv::CanvasGroup* g = group.get()) {
    g->interactable = true;
    g->blocksTouches = true;
  }
  // Looked up again after each wait, since the group may be destroyed between frames.
  while (zv::CanvasGroup* g = group.get()) {
    if (g->alpha >= 1.0f) co_return;
    // The last step may overshoot; the group reads alpha as an opacity up to 1.
    g->alpha += g->world().DeltaTime() * time;
    co_await zv::NextFrame();
  }
}

zv::Sequence CanvasGroupExtensions::FadeOut(zv::Ref<zv::CanvasGroup> group, float time) {
  if (zv::CanvasGroup* g = group.get()) {
    g->interactable = false;
    g->blocksTouches = false;
  }
  while (zv::CanvasGroup* g = group.get()) {
    if (g->alpha <= 0.0f) co_return;
    // At a rate of 2 and frames of 0.25 seconds each step takes off 0.5, so a full group needs two
    // steps.
    g->alpha -= g->world().DeltaTime() * time;
    co_await zv::NextFrame();
  }
}

}  // namespace zorvane
