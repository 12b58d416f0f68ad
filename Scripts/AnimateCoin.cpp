/*
 * Keeps a coin moving back and forth by chaining tweens: the end of each trip out starts the trip
 * home, whose end calls Bounce again.
 */
#include "Scripts/AnimateCoin.h"

namespace zorvane {

void AnimateCoin::OnFirstRun() {
  if (zv::GameObject* c = coin.get()) coinPos = c->transform().Position();
  Bounce(target);
}

void AnimateCoin::Bounce(zv::Vec3 targetPos) {
  zv::GameObject* c = coin.get();
  if (!c) return;
  zv::Ref<AnimateCoin> self(this);
  world().Tweens().Move(*c, targetPos, kHalfTripSeconds).SetEase(type).OnComplete([self, targetPos] {
    // If the component or the coin is gone by now, the chain ends here.
    AnimateCoin* a = self.get();
    zv::GameObject* moving = a ? a->coin.get() : nullptr;
    if (!moving) return;
    a->world().Tweens().Move(*moving, a->coinPos, kHalfTripSeconds).SetEase(a->type).OnComplete([self, targetPos] {
      if (AnimateCoin* again = self.get()) again->Bounce(targetPos);
    });
  });
}

}  // namespace zorvane
