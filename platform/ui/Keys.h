#pragma once
// The keyboard's two interface keys. What a key does is marked on the interface itself, so the
// rule that picks the element lives here and not in a front end's key handler.
#include <functional>
#include <string_view>

#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zv {

class World;

enum class UiKey {
  Back,     // Esc: close the open panel, or pause
  Confirm,  // Enter: the open panel's main button
};
std::string_view ToString(UiKey key);

// Marks what a key reaches. On a button's object the key clicks that button; on another interface
// object (a panel without a button of its own for the key) the key runs `action`.
class KeyBinding : public Component {
 public:
  UiKey key = UiKey::Back;
  std::function<void()> action;
};

KeyBinding& BindKey(GameObject& obj, UiKey key, std::function<void()> action = nullptr);

// The binding a press of `key` reaches now: of the bindings for it that the player could press,
// the topmost in draw order. A bound button must be clickable (see WhyNotClickable); a bound
// panel must be visible and interactable and take the hit at its centre itself or through its
// own descendants, so a panel covered by another one is passed over.
KeyBinding* KeyTarget(World& world, UiKey key, Vec2 screenSize);

// Clicks or runs the target; returns it, or nullptr when the key does nothing now.
KeyBinding* PressKey(World& world, UiKey key, Vec2 screenSize);

}  // namespace zv
