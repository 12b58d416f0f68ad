#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace zv {

struct Material {
  std::string name;
  Vec4 color{1.0f};
};

class MeshRenderer : public Component {
 public:
  std::string mesh;
  std::vector<Material> materials;  // one per sub-mesh slot
  bool visible = true;
  // Drawn: visible, enabled and on an active object.
  bool IsShown() const { return visible && IsActiveAndEnabled(); }
};

class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Vec4 color{1.0f};
  bool visible = true;
  bool IsShown() const { return visible && IsActiveAndEnabled(); }
};

// A particle burst the renderer shows while it plays. It plays for `duration` seconds of game time
// after Play (forever when `loop`), or until Stop or until its object is deactivated.
class ParticleEffect : public Component {
 public:
  float duration = 1.0f;
  bool loop = false;

  // Restarts the effect if it is already playing. Does nothing on an inactive or disabled effect.
  void Play();
  void Stop() { playing_ = false; }
  bool IsPlaying() const;
  // Seconds since the last Play (0 when never played).
  float Elapsed() const;
  int PlayCount() const { return plays_; }

 protected:
  void OnDisable() override { playing_ = false; }

 private:
  double startedAt_ = 0.0;
  int plays_ = 0;
  bool playing_ = false;
};

}  // namespace zv
