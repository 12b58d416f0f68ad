#pragma once
// Small helpers that lay out interface objects for the assembled scenes. Canvas units: a
// 1080 x 1920 portrait frame, origin at the bottom left, y up.
#include <functional>
#include <string>

#include "platform/core/World.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

struct UiKit {
  zv::World& w;

  zv::GameObject& Canvas(const std::string& name, int sortOrder);
  // An element anchored at `anchor` (0..1 of the parent), its centre `pos` away from it.
  zv::GameObject& Node(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size);
  // A full-size panel with a backdrop and its own canvas group.
  zv::GameObject& Panel(const std::string& name, zv::GameObject& parent, zv::Vec4 backdrop);
  zv::Text& Label(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                  const std::string& text, float fontSize = 48.0f, zv::TextAlign align = zv::TextAlign::Center);
  zv::Image& Picture(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                     const std::string& sprite, zv::Vec4 colour = zv::Vec4(1.0f));
  // A button whose click runs `op`, registered as a scene listener under `opName`.
  zv::Button& Button(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                     const std::string& label, const std::string& opName, std::function<void()> op,
                     zv::Vec4 colour = {0.22f, 0.55f, 0.95f, 1.0f});

  // A panel's body, drawn under everything else the panel holds (it goes first among its
  // children, wherever it is added).
  zv::Image& Card(const std::string& name, zv::GameObject& parent, zv::Vec2 pos, zv::Vec2 size,
                  zv::Vec4 colour = {0.15f, 0.20f, 0.33f, 1.0f});
  // A round badge of `colour` behind a count.
  zv::Image& Badge(zv::Text& count, zv::Vec4 colour);
  // A title on the game's logo plate.
  zv::Text& Logo(const std::string& name, zv::GameObject& parent, zv::Vec2 pos, zv::Vec2 size, const std::string& text,
                 float fontSize);
  // The style of the image on `o`, when it has one.
  static void Style(zv::GameObject& o, zv::ImageStyle style);
};

inline constexpr zv::Vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f};
inline constexpr zv::Vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kBottomLeft{0.0f, 0.0f},
    kBottomRight{1.0f, 0.0f};

}  // namespace zorvane::assembly
