#pragma once
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace zv {
class SpriteRenderer;
}

namespace zorvane {

// The crash-face picture above a car.
class Emoji : public zv::Component {
 public:
  std::vector<std::string> _crashEmoji;         // scene: the faces to pick from
  zv::Ref<zv::SpriteRenderer> _spriteRenderer;  // on the same object, looked up at first run

  // Shows one of the faces, chosen uniformly; with no faces it leaves the picture as it is.
  void RandomEmoji();

 protected:
  void OnFirstRun() override;
};

}  // namespace zorvane
