/*
 * Turns pointer downs and ups into button clicks or scene presses. A Down sets either the
 * interface state or the scene state, never both, and EndPress clears both.
 */
#include "platform/input/ScenePointerRouter.h"

#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/UiQuery.h"

namespace zv {

namespace {
// `hitInterface` is true for any graphic hit, even without a clickable button, so a plain panel
// still shields the scene behind it.
Button* ClickableButtonAt(World& world, Vec2 p, Vec2 screenSize, bool& hitInterface) {
  Graphic* hit = HitTest(world, p, screenSize);
  hitInterface = hit != nullptr;
  if (!hit) return nullptr;
  Button* b = ButtonOf(*hit);
  return b && CanClick(*b) ? b : nullptr;
}
}  // namespace

void ScenePointerRouter::EndPress(World& world) {
  if (scenePressed_) world.DeliverRelease();
  scenePressed_ = false;
  interfaceHeld_ = false;
  heldButton_.Reset();
}

void ScenePointerRouter::Route(World& world, const PointerEvent& e) {
  if (e.kind == PointerEvent::Kind::Down) {
    EndPress(world);
    bool hitInterface = false;
    Button* b = ClickableButtonAt(world, e.position, screenSize_, hitInterface);
    if (hitInterface) {
      interfaceHeld_ = true;
      heldButton_ = Ref<Button>(b);
      return;
    }
    const Camera* cam = Camera::Main(world);
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(e.position, screenSize_);
    const auto hit = world.Physics().Raycast(ray.origin, ray.direction, cam->farClip, layerMask, hitTriggers);
    // A release is owed only if DeliverPress returned true.
    if (hit && hit->collider) scenePressed_ = world.DeliverPress(*hit->collider);
    return;
  }

  // Up
  if (interfaceHeld_) {
    Button* held = heldButton_.get();
    bool hitInterface = false;
    // `held` is null when the press landed on something other than a clickable button.
    Button* under = held ? ClickableButtonAt(world, e.position, screenSize_, hitInterface) : nullptr;
    EndPress(world);
    // Clicks after EndPress, so the click handler finds no press still held.
    if (held && under == held) held->Click();
    return;
  }
  EndPress(world);
}

}  // namespace zv
