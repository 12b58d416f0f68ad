/*
 * Answers which element a pointer hits and whether, or why not, a button can be clicked. The hit
 * test goes down from the topmost canvas, carrying the layout frame and group state from parent to
 * child, while the other queries start at an object and climb. WhyNotClickable joins the two: it
 * checks the button's own state, then runs a hit test at its centre and sees which button that hit
 * belongs to.
 */
#include "platform/ui/UiQuery.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/World.h"

namespace zv {

namespace {

// Whether c is a CanvasGroup itself (not a kind of one). Asked of every component up the chain
// each frame: the answer is kept per dynamic type, as the type records compare by name.
bool IsCanvasGroup(const Component& c) {
  thread_local TypeAnswers answers;
  const std::type_info& type = typeid(c);
  return answers.Of(type, [&type] { return type == typeid(CanvasGroup); });
}

// The groups on one object, combined; `resets` when one of them ignores the groups above.
GroupState OwnGroups(const GameObject& obj, bool& resets) {
  GroupState s;
  resets = false;
  for (const auto& c : obj.Components()) {
    const Component& component = *c;
    if (!IsCanvasGroup(component)) continue;
    // The exact type has just been checked, so the static_cast holds without a dynamic_cast.
    const auto* g = static_cast<const CanvasGroup*>(&component);
    // Skipped before ignoreParentGroups is read, so a disabled group does not cut off the groups
    // above either.
    if (!g->Enabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksTouches = s.blocksTouches && g->blocksTouches;
    resets = resets || g->ignoreParentGroups;
  }
  return s;
}

// The downward step of the rule GroupStateOf applies upward; the two must agree, since HitTest
// starts with one and goes on with the other. Alpha 0.5 under 0.5 gives 0.25, or 0.5 when the
// object's group ignores its parents.
GroupState Combine(const GroupState& parent, const GameObject& obj) {
  bool resets = false;
  GroupState own = OwnGroups(obj, resets);
  if (resets) return own;
  return GroupState{parent.alpha * own.alpha, parent.interactable && own.interactable,
                    parent.blocksTouches && own.blocksTouches};
}

// Reverse draw order: children last to first (each with its subtree), then the object itself.
Graphic* HitNode(const GameObject& obj, const UiFrame& frame, const GroupState& groups, Vec2 p) {
  const auto& children = obj.transform().Children();
  for (std::size_t i = children.size(); i-- > 0;) {
    const GameObject& child = *children[i];
    if (!child.ActiveInHierarchy()) continue;
    // Descends even if the point is outside this object's rect, as children are not clipped to it.
    if (Graphic* g = HitNode(child, ui_detail::ChildFrame(frame, child), Combine(groups, child), p)) return g;
  }
  // Tested after the children, because a group below that ignores its parents may still take hits.
  if (!groups.blocksTouches) return nullptr;
  for (const auto& c : obj.Components()) {
    auto* g = ComponentAs<Graphic>(c.get());
    if (g && g->raycastTarget && g->IsActiveAndEnabled() && frame.CanvasRect().Contains(p)) return g;
  }
  return nullptr;
}

}  // namespace

GroupState GroupStateOf(const GameObject& obj) {
  GroupState s;
  for (const GameObject* o = &obj; o; o = o->transform().Parent()) {
    bool resets = false;
    const GroupState own = OwnGroups(*o, resets);
    s.alpha *= own.alpha;
    s.interactable = s.interactable && own.interactable;
    s.blocksTouches = s.blocksTouches && own.blocksTouches;
    // The resetting object's own groups are already counted; only those above it are left out.
    if (resets) break;
  }
  return s;
}

float EffectiveAlpha(const GameObject& obj) {
  if (!obj.ActiveInHierarchy()) return 0.0f;
  return GroupStateOf(obj).alpha;
}

bool IsVisible(const GameObject& obj) {
  if (EffectiveAlpha(obj) <= 0.0f) return false;
  bool hasGraphic = false;
  for (const auto& c : obj.Components()) {
    const auto* g = ComponentAs<const Graphic>(c.get());
    if (!g) continue;
    // Set for disabled graphics too, so an object whose graphics are all off is not taken for a
    // plain container, which counts as visible.
    hasGraphic = true;
    if (g->Enabled() && g->color.w > 0.0f) return true;
  }
  return !hasGraphic;
}

std::string_view ToString(ClickBlocker b) {
  switch (b) {
    case ClickBlocker::None:
      return "None";
    case ClickBlocker::Inactive:
      return "Inactive";
    case ClickBlocker::Hidden:
      return "Hidden";
    case ClickBlocker::NotInteractable:
      return "NotInteractable";
    case ClickBlocker::Covered:
      return "Covered";
    case ClickBlocker::Unreachable:
      return "Unreachable";
  }
  return "?";
}

bool CanClick(const Button& button) {
  return button.IsActiveAndEnabled() && button.interactable && GroupStateOf(button.gameObject()).interactable;
}

ClickBlocker WhyNotClickable(const Button& button) {
  const Canvas* c = Canvas::RootOf(button.gameObject());
  // At the reference resolution the scale factor is 1, so canvas units and pixels have the same
  // size.
  return WhyNotClickable(button, c ? c->referenceResolution : Vec2{1080.0f, 1920.0f});
}

ClickBlocker WhyNotClickable(const Button& button, Vec2 screenSize) {
  const GameObject& obj = button.gameObject();
  // The first reason that applies is reported, so a faded button that is also not interactable
  // gives Hidden. The hit test, which walks whole canvases, comes last.
  if (!button.IsActiveAndEnabled()) return ClickBlocker::Inactive;
  const GroupState groups = GroupStateOf(obj);
  if (groups.alpha <= 0.0f) return ClickBlocker::Hidden;
  if (!button.interactable || !groups.interactable) return ClickBlocker::NotInteractable;
  const Vec2 centre = ComputeScreenRect(obj, screenSize).Center();
  const Graphic* hit = HitTest(button.world(), centre, screenSize);
  if (!hit) return ClickBlocker::Unreachable;
  // Buttons are compared, not graphics, so a hit on a label or icon below the button's object
  // still counts as its own.
  if (ButtonOf(*hit) != &button) return ClickBlocker::Covered;
  return ClickBlocker::None;
}

Graphic* HitTest(World& world, Vec2 screenPoint, Vec2 screenSize) {
  // The list keeps its room from call to call, and the sort needs none: a press in play
  // allocates nothing.
  static thread_local std::vector<Canvas*> roots;
  world.FindActive(roots);
  // Nested canvases are reached through their outer canvas; kept here, they would be walked a
  // second time as roots.
  std::erase_if(roots, [](Canvas* c) { return !c->Enabled() || ui_detail::HasCanvasAbove(c->gameObject()); });
  // Creation order within equal sort orders: the later canvas draws on top.
  for (std::size_t i = 1; i < roots.size(); ++i)
    for (std::size_t j = i; j > 0 && roots[j]->sortOrder < roots[j - 1]->sortOrder; --j)
      std::swap(roots[j], roots[j - 1]);
  // The list is sorted bottom to top, so it is read backwards and the first hit wins.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    const Canvas& c = **it;
    // Converted per canvas, since each may have its own scale factor.
    const Vec2 p = c.ScreenToCanvas(screenPoint, screenSize);
    if (Graphic* g = HitNode(c.gameObject(), ui_detail::CanvasFrame(c, screenSize), GroupStateOf(c.gameObject()), p))
      return g;
  }
  return nullptr;
}

// A disabled button does not stop the climb, so the hit can pass to an enabled one further up.
Button* ButtonOf(const Graphic& g) {
  for (const GameObject* o = &g.gameObject(); o; o = o->transform().Parent())
    for (const auto& c : o->Components())
      if (auto* b = ComponentAs<Button>(c.get()); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace zv
