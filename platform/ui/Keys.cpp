#include "platform/ui/Keys.h"

#include <algorithm>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UiQuery.h"

namespace zv {

namespace {

bool Reachable(KeyBinding& b, Vec2 screenSize) {
  if (!b.IsActiveAndEnabled()) return false;
  GameObject& obj = b.gameObject();
  if (const Button* button = obj.Find<Button>()) return WhyNotClickable(*button, screenSize) == ClickBlocker::None;
  if (!b.action) return false;
  const GroupState groups = GroupStateOf(obj);
  if (groups.alpha <= 0.0f || !groups.interactable) return false;
  const Graphic* hit = HitTest(b.world(), ComputeScreenRect(obj, screenSize).Center(), screenSize);
  return hit && (&hit->gameObject() == &obj || hit->gameObject().transform().IsChildOf(obj));
}

// Depth first in child order: draw order within a canvas, later on top.
void Collect(GameObject& obj, UiKey key, Vec2 screenSize, KeyBinding*& top) {
  if (!obj.ActiveInHierarchy()) return;
  for (const auto& c : obj.Components())
    if (auto* b = dynamic_cast<KeyBinding*>(c.get()); b && b->key == key && Reachable(*b, screenSize)) top = b;
  for (GameObject* child : obj.transform().Children()) Collect(*child, key, screenSize, top);
}

}  // namespace

std::string_view ToString(UiKey key) { return key == UiKey::Back ? "escape" : "enter"; }

KeyBinding& BindKey(GameObject& obj, UiKey key, std::function<void()> action) {
  auto& b = obj.AddComponent<KeyBinding>();
  b.key = key;
  b.action = std::move(action);
  return b;
}

KeyBinding* KeyTarget(World& world, UiKey key, Vec2 screenSize) {
  // The list keeps its room from call to call, and the sort needs none: a press in play
  // allocates nothing.
  static thread_local std::vector<Canvas*> roots;
  world.FindActive(roots);
  std::erase_if(roots, [](Canvas* c) { return !c->Enabled() || ui_detail::HasCanvasAbove(c->gameObject()); });
  // As the hit test orders them: by sort order, the later canvas on top among equals.
  for (std::size_t i = 1; i < roots.size(); ++i)
    for (std::size_t j = i; j > 0 && roots[j]->sortOrder < roots[j - 1]->sortOrder; --j)
      std::swap(roots[j], roots[j - 1]);
  KeyBinding* top = nullptr;
  for (Canvas* c : roots) Collect(c->gameObject(), key, screenSize, top);
  return top;
}

KeyBinding* PressKey(World& world, UiKey key, Vec2 screenSize) {
  KeyBinding* target = KeyTarget(world, key, screenSize);
  if (!target) return nullptr;
  if (Button* button = target->gameObject().Find<Button>()) button->Click();
  else target->action();
  return target;
}

}  // namespace zv
