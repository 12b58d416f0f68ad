#pragma once
#include "platform/core/World.h"

namespace zv {
class CanvasGroup;
}

namespace zorvane {

// The canvas of the level-select map. Opened by the menu's play button; nothing closes it.
class LevelSelectScreen : public zv::Component {
 public:
  zv::CanvasGroup* CanvasGroup() const { return _canvasGroup.get(); }
  void Open();

 protected:
  void OnCreate() override;

 private:
  zv::Ref<zv::CanvasGroup> _canvasGroup;  // on this object, looked up when created
};

}  // namespace zorvane
