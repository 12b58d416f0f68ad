#include "app/assembly/scene/SceneKit.h"

#include "app/assembly/Availability.h"

namespace zorvane::assembly {

Availability& Guard(zv::Button& button, const std::string& opName, std::function<void()> op,
                    std::function<const char*()> why, zv::Ref<zv::Text> message) {
  auto& guard = button.gameObject().AddComponent<Availability>();
  guard.why = std::move(why);
  guard.message = message;
  if (const zv::Image* image = button.gameObject().Find<zv::Image>()) guard.liveColour = image->color;
  // The operation stays with the guard: the button copies its listeners on every click.
  guard.op = std::move(op);
  button.AddPersistentListener(opName, [g = zv::Ref<Availability>(guard)] {
    if (Availability* a = g.get()) a->Tap(a->op);
  });
  return guard;
}

void LeadingIcon(UiKit& ui, zv::Button& button, const std::string& sprite, zv::Vec4 colour) {
  zv::GameObject& o = button.gameObject();
  const zv::Vec2 size = o.Find<zv::RectTransform>()->sizeDelta;
  const float icon = 0.5f * size.y, left = -0.5f * size.x + 0.6f * size.y;
  ui.Picture(o.Name() + " icon", o, kCentre, {left, 0}, {icon, icon}, sprite, colour);
  if (zv::GameObject* label = o.ChildNamed(o.Name() + " label"))
    if (auto* rt = label->Find<zv::RectTransform>()) {
      // The words keep the room right of the picture, centred in it.
      const float from = left + 0.6f * icon, to = 0.5f * size.x - 0.25f * size.y;
      rt->anchoredPosition.x = 0.5f * (from + to);
      rt->sizeDelta.x = to - from;
    }
}

}  // namespace zorvane::assembly
