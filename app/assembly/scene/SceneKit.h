#pragma once
// What every builder of the game scene lays out with: its colours, a place on the canvas, and the
// two ways a control is wired to a component.
#include <functional>
#include <string>

#include "app/assembly/UiKit.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

class Availability;

inline const zv::Vec4 kDim{0.05f, 0.07f, 0.12f, 0.82f};
inline const zv::Vec4 kGreen{0.20f, 0.72f, 0.35f, 1.0f};
inline const zv::Vec4 kRed{0.88f, 0.27f, 0.25f, 1.0f};
inline const zv::Vec4 kGold{0.98f, 0.76f, 0.18f, 1.0f};
inline const zv::Vec4 kGrey{0.45f, 0.48f, 0.55f, 1.0f};
inline const zv::Vec4 kWhite{0.96f, 0.97f, 0.99f, 1.0f};

// Where an element sits from its anchor, and how large it is (canvas units).
struct Place {
  zv::Vec2 pos;
  zv::Vec2 size;
};

// A scene listener that calls a member of a component for as long as it lives.
template <class T, class... A>
std::function<void()> Call(T& target, void (T::*method)(A...), A... args) {
  zv::Ref<T> ref(target);
  return [ref, method, args...] {
    if (T* t = ref.get()) (t->*method)(args...);
  };
}

// A control that says why when it cannot act: its click runs `op` only when `why` finds nothing
// in the way, and it looks unavailable meanwhile.
Availability& Guard(zv::Button& button, const std::string& opName, std::function<void()> op,
                    std::function<const char*()> why, zv::Ref<zv::Text> message);

// A picture drawn before a button's words (a retry arrow before "Try again"): the words move over
// to make room for it.
void LeadingIcon(UiKit& ui, zv::Button& button, const std::string& sprite, zv::Vec4 colour = kWhite);

}  // namespace zorvane::assembly
