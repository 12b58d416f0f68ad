#pragma once
// Marks a moment that the renderer dresses up — the confetti of a win, the loss with the full lot
// lit — and when it began, by the world's clock. Nothing of the game reads it: what it adds is
// drawing only.
#include "platform/core/World.h"

namespace zorvane::assembly {

class Moment : public zv::Component {
 public:
  enum class Kind { Confetti, LitLot };
  Kind kind = Kind::Confetti;
  double shownAt = 0.0;  // world time at which its object last became visible

  // Seconds since the moment began.
  double Age() const { return world().Time() - shownAt; }

 protected:
  void OnEnable() override { shownAt = world().Time(); }
};

}  // namespace zorvane::assembly
