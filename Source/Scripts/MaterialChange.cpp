/*
 * Blacks out a blocked car's first two materials at first run and restores them on release. The
 * release also shakes the parent's scale and plays a particle effect, for unblocked cars too. The
 * flag _saved links the two steps: without it neither paint nor scale is put back.
 */
#include "Source/Scripts/MaterialChange.h"

#include "Source/Scripts/Cars/CarMover.h"
#include "platform/tween/Tween.h"

namespace zorvane {

namespace {
constexpr float kReleaseShakeSeconds = 0.1f;
constexpr float kReleaseShakeStrength = 10.0f;
constexpr int kReleaseShakeVibrato = 20;
constexpr float kReleaseShakeRandomness = 90.0f;
}  // namespace

void MaterialChange::OnFirstRun() {
  const CarMover* mover = gameObject().FindInAncestors<CarMover>(true);
  if (!mover || !mover->isBlockCar) return;
  // The parent is what the release shakes, so its size is saved rather than this child's.
  if (zv::GameObject* parent = transform().Parent()) scale = parent->transform().LocalScale();
  _saved = true;
  zv::MeshRenderer* mesh = Find<zv::MeshRenderer>();
  if (!mesh) return;
  auto& slots = mesh->materials;
  // A mesh may have fewer than two materials; those past the second keep their paint throughout.
  if (slots.size() > 0) {
    m1 = slots[0];
    slots[0] = black;
  }
  if (slots.size() > 1) {
    m2 = slots[1];
    slots[1] = black;
  }
}

void MaterialChange::MaterialChanges() {
  if (zv::GameObject* parent = transform().Parent()) {
    // A car that first ran while still growing into the lot from a queue saved no size worth
    // coming back to; it stands at its full size now.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) scale = parent->transform().LocalScale();
    zv::Ref<zv::GameObject> car(parent);
    const zv::Vec3 restScale = scale;
    const bool saved = _saved;
    // The callback captures copies and a reference it checks again, because the car may be gone
    // when the shake ends. An unblocked car's scale was never saved at first run, so it is not
    // forced onto the parent.
    world()
        .Tweens()
        .ShakeScale(*parent, kReleaseShakeSeconds, zv::Vec3(kReleaseShakeStrength), kReleaseShakeVibrato,
                    kReleaseShakeRandomness, true)
        .OnComplete([car, restScale, saved] {
          zv::GameObject* c = car.get();
          if (c && saved) c->transform().SetLocalScale(restScale);
        });
  }
  if (zv::ParticleEffect* p = particle.get()) p->Play();
  if (!_saved) return;
  if (zv::MeshRenderer* mesh = Find<zv::MeshRenderer>()) {
    auto& slots = mesh->materials;
    if (slots.size() > 0) slots[0] = m1;
    if (slots.size() > 1) slots[1] = m2;
  }
}

}  // namespace zorvane
