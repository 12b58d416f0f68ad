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

}  // namespace zorvane::assembly
