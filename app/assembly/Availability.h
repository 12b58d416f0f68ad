#pragma once
// A control that cannot act at the moment looks unavailable, and a tap on it says why instead of
// doing nothing: no control on screen looks live while it is dead.
#include <functional>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

class Availability : public zv::Component {
 public:
  // Why the control cannot act now, or null when it can. Asked every frame: it must be cheap and
  // must not allocate.
  std::function<const char*()> why;
  std::function<void()> op;  // what a click that can act runs
  // Where a refused tap says why. Without one a refused tap still runs the control's operation,
  // which tells the player itself (the undo shop's status line).
  zv::Ref<zv::Text> message;
  zv::Vec4 liveColour{1.0f};
  zv::Vec4 offColour{0.45f, 0.48f, 0.55f, 0.6f};

  static constexpr double kMessageSeconds = 2.5;

  bool Available() const { return !why || why() == nullptr; }
  // The control's click: runs `op` when the control can act, otherwise says why.
  void Tap(const std::function<void()>& op);

 protected:
  void OnEnable() override { Refresh(); }
  void OnFrame() override;

 private:
  void Refresh();

  bool _shownAvailable = true;
  bool _refreshed = false;
  double _messageUntil = -1.0;
};

}  // namespace zorvane::assembly
