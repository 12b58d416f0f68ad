/*
 * Lays out interface objects with their components already set, so that scene builders give only
 * places, words and colours. Node is the base: Label, Picture and Button put a component on a
 * node, and Card and Logo start from a Picture and a Label. Panel stretches over its parent
 * instead of taking a place. What comes back is a reference to something made in the world; the
 * kit itself holds only the world.
 */
#include "app/assembly/UiKit.h"

#include <memory>

namespace zorvane::assembly {

zv::GameObject& UiKit::Canvas(const std::string& name, int sortOrder) {
  zv::GameObject& o = w.CreateObject(name);
  auto& c = o.AddComponent<zv::Canvas>();
  c.sortOrder = sortOrder;
  return o;
}

// With both anchors on one point the size is the element's own and does not grow with the parent.
// Anchored at the top right, {-44, -38} puts the centre 44 left of that corner and 38 below it.
zv::GameObject& UiKit::Node(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos,
                            zv::Vec2 size) {
  zv::GameObject& o = w.CreateObject(name, &parent);
  auto& r = o.AddComponent<zv::RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

zv::GameObject& UiKit::Panel(const std::string& name, zv::GameObject& parent, zv::Vec4 backdrop) {
  zv::GameObject& o = w.CreateObject(name, &parent);
  o.AddComponent<zv::RectTransform>().SetStretch();
  o.AddComponent<zv::CanvasGroup>();
  auto& img = o.AddComponent<zv::Image>();
  img.sprite = "panel";
  img.style = zv::ImageStyle::Backdrop;
  img.color = backdrop;
  return o;
}

// Takes no touches, so a label laid over a button leaves the tap to the button.
zv::Text& UiKit::Label(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                       const std::string& text, float fontSize, zv::TextAlign align) {
  auto& t = Node(name, parent, anchor, pos, size).AddComponent<zv::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.raycastTarget = false;
  return t;
}

zv::Image& UiKit::Picture(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                          const std::string& sprite, zv::Vec4 colour) {
  auto& img = Node(name, parent, anchor, pos, size).AddComponent<zv::Image>();
  img.sprite = sprite;
  img.color = colour;
  img.raycastTarget = false;
  return img;
}

// An empty `op` registers no listener, which lets a caller attach the action later; an empty
// `label` makes no text child.
zv::Button& UiKit::Button(const std::string& name, zv::GameObject& parent, zv::Vec2 anchor, zv::Vec2 pos, zv::Vec2 size,
                          const std::string& label, const std::string& opName, std::function<void()> op,
                          zv::Vec4 colour) {
  zv::GameObject& o = Node(name, parent, anchor, pos, size);
  auto& img = o.AddComponent<zv::Image>();
  img.sprite = "button";
  img.style = zv::ImageStyle::Button;
  img.color = colour;
  auto& b = o.AddComponent<zv::Button>();
  // Shared, not copied: the button copies its listeners on every click, and a copy of the
  // operation itself would allocate in play.
  if (op)
    b.AddPersistentListener(opName, [f = std::make_shared<const std::function<void()>>(std::move(op))] { (*f)(); });
  if (!label.empty()) {
    // The font follows the height: a button 110 high gets 46.2.
    auto& t = Label(name + " label", o, kCentre, {0, 0}, size, label, size.y * 0.42f);
    // Dark words on a light button (gold), light ones with a shadow on the rest.
    const bool light = 0.3f * colour.x + 0.59f * colour.y + 0.11f * colour.z > 0.65f;
    // The default blue weighs about 0.50, under the 0.65 limit, and gets white words with a
    // shadow; pure white weighs 1 and gets dark ones.
    t.color = light ? zv::Vec4{0.30f, 0.18f, 0.02f, 1.0f} : zv::Vec4{1, 1, 1, 1};
    t.shadow = !light;
    // A longer word (or language) shrinks its label rather than breaking it over the button.
    t.fit = true;
  }
  return b;
}

zv::Image& UiKit::Card(const std::string& name, zv::GameObject& parent, zv::Vec2 pos, zv::Vec2 size, zv::Vec4 colour) {
  zv::Image& card = Picture(name, parent, kCentre, pos, size, "", colour);
  card.style = zv::ImageStyle::Card;
  // A second card on the same parent would go under the first.
  card.gameObject().transform().SetSiblingIndex(0);
  return card;
}

// The image joins the count on its own object, so it fills the count's box and is shown or hidden
// with it. The count's shadow and fit are switched on too.
zv::Image& UiKit::Badge(zv::Text& count, zv::Vec4 colour) {
  auto& badge = count.gameObject().AddComponent<zv::Image>();
  badge.style = zv::ImageStyle::Badge;
  badge.color = colour;
  badge.raycastTarget = false;
  count.shadow = true;
  count.fit = true;
  return badge;
}

// The plate shares the title's object, so `size` is the plate's size as well as the room for the
// words.
zv::Text& UiKit::Logo(const std::string& name, zv::GameObject& parent, zv::Vec2 pos, zv::Vec2 size,
                      const std::string& text, float fontSize) {
  zv::Text& title = Label(name, parent, kCentre, pos, size, text, fontSize);
  title.shadow = true;
  title.fit = true;
  auto& plate = title.gameObject().AddComponent<zv::Image>();
  plate.style = zv::ImageStyle::Logo;
  plate.color = {0.95f, 0.42f, 0.16f, 1.0f};
  plate.raycastTarget = false;
  return title;
}

void UiKit::Style(zv::GameObject& o, zv::ImageStyle style) {
  if (auto* image = o.Find<zv::Image>()) image->style = style;
}

}  // namespace zorvane::assembly
