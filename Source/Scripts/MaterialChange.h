#pragma once
#include "platform/core/World.h"
#include "platform/presentation/Renderers.h"

namespace zorvane {

// The blocked look of a car: sits on the child that carries the car's mesh, paints it black while
// the car is blocked and gives the paint back, with a little burst, when the car is released.
class MaterialChange : public zv::Component {
 public:
  zv::Material m1;  // the mesh's first two materials, saved
  zv::Material m2;
  zv::Material black;                    // scene
  zv::Ref<zv::ParticleEffect> particle;  // scene
  zv::Vec3 scale{1.0f};                  // the parent's local scale, saved

  // The release effect.
  void MaterialChanges();

 protected:
  void OnFirstRun() override;

 private:
  bool _saved = false;  // only a blocked car's paint was saved, so only that is given back
};

}  // namespace zorvane
