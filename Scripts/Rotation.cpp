/*
 * Turns its object by a frame-sized step and runs the pulse as two chained tweens, each lasting
 * half of scalingTime.
 */
#include "Scripts/Rotation.h"

#include "platform/tween/Tween.h"

namespace zorvane {

void Rotation::OnFirstRun() {
  if (isScaling) Scaling();
}

void Rotation::OnFrame() {
  if (!isRotating) return;
  const float degrees = rotationSpeed * world().DeltaTime();
  zv::Transform& t = transform();
  t.SetLocalRotation(t.LocalRotation() * zv::QuatFromEuler(zv::Vec3(0.0f, 0.0f, degrees)));
}

void Rotation::Scaling() {
  if (!isScaling) return;
  // Cleared before the tweens start, so the call that ends the pulse returns at once unless the
  // flag was set again meanwhile.
  isScaling = false;
  const float half = scalingTime / 2.0f;
  zv::Ref<Rotation> self(this);
  world().Tweens().Scale(gameObject(), minScale, half).SetEase(zv::Ease::InSine).OnComplete([self, half] {
    Rotation* r = self.get();
    if (!r) return;
    r->world().Tweens().Scale(r->gameObject(), r->MaxScale, half).SetEase(zv::Ease::OutSine).OnComplete([self] {
      if (Rotation* again = self.get()) again->Scaling();
    });
  });
}

}  // namespace zorvane
