#pragma once
#include <cstdint>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace zv {

// Routes one pointer (no multi-touch) to the interface first, then to the 3D scene.
//
// Down on an interface element that takes hits: consumed by the interface; if the hit goes to a
// clickable button, the button is remembered and an Up whose hit goes to the same, still clickable
// button clicks it. Down anywhere else: a ray from the main camera; an enabled collider it hits
// gets the press (World::DeliverPress), and the next Up releases it wherever it lands.
// A Down while an earlier press is still held ends that press first (released, never clicked).
class ScenePointerRouter : public PointerRouter {
 public:
  explicit ScenePointerRouter(Vec2 screenSize = Vec2{1080.0f, 1920.0f}) : screenSize_(screenSize) {}

  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  Vec2 ScreenSize() const override { return screenSize_; }

  std::uint32_t layerMask = ~0u;
  bool hitTriggers = true;

  void Route(World& world, const PointerEvent& e) override;

  // The button a held press will click on release, if any.
  Button* HeldButton() const { return heldButton_.get(); }
  bool HoldsInterface() const { return interfaceHeld_; }

 private:
  void EndPress(World& world);

  Vec2 screenSize_;
  Ref<Button> heldButton_;
  bool interfaceHeld_ = false;
  bool scenePressed_ = false;
};

}  // namespace zv
