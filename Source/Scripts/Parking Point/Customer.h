#pragma once
#include "platform/core/World.h"

namespace zv {
class Animator;
}

namespace zorvane {

class Customer : public zv::Component {
 public:
  int uniqueNumber = 0;          // scene: colour number
  bool reserve = false;          // scene
  zv::Ref<zv::Animator> animat;  // scene: flags "stairs" and "walk"
};

}  // namespace zorvane
