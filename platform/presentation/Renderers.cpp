/*
 * Times particle effects against the world clock, working out on each query whether one is still
 * playing.
 */
#include "platform/presentation/Renderers.h"

#include "platform/core/World.h"

namespace zv {

void ParticleEffect::Play() {
  if (!IsActiveAndEnabled()) return;
  startedAt_ = world().Time();
  playing_ = true;
  ++plays_;
}

// Goes on growing after Stop, since only Play moves the start.
float ParticleEffect::Elapsed() const { return plays_ ? static_cast<float>(world().Time() - startedAt_) : 0.0f; }

bool ParticleEffect::IsPlaying() const {
  if (!playing_ || !IsActiveAndEnabled()) return false;
  return loop || Elapsed() < duration;
}

}  // namespace zv
