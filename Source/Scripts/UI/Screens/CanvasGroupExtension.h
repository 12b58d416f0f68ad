#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace zv {
class CanvasGroup;
}

namespace zorvane {

// Show and hide operations on an interface group. The fades take a rate in alpha units per
// second, not a duration, and follow the frame time so they last as long at any frame rate.
class CanvasGroupExtensions {
 public:
  CanvasGroupExtensions() = delete;

  static void InstantOpen(zv::CanvasGroup& group);
  static void InstantClose(zv::CanvasGroup& group);
  // Not yet running: the caller starts it on one of its own components. Ends early if the
  // group goes away.
  static zv::Sequence FadeIn(zv::Ref<zv::CanvasGroup> group, float time);
  static zv::Sequence FadeOut(zv::Ref<zv::CanvasGroup> group, float time);
};

}  // namespace zorvane
