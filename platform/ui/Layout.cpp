/*
 * Works out where an interface element lands on the screen. Rects are resolved from the root
 * canvas down in unscaled coordinates, while the scales met on the way are gathered separately in
 * a UiMap. That map is applied last, giving canvas units, which the canvas then turns into pixels
 * with y down. Nothing is cached, so each query walks the tree again.
 */
#include "platform/ui/Layout.h"

#include <cmath>
#include <utility>

namespace zv {

namespace {

// The pivot point of an element and the scale map about it.
UiMap ScaleAbout(Vec2 point, Vec2 scale) { return UiMap{scale, point - point * scale}; }

// Walks up to the root canvas (or the top of the tree) and back down.
UiFrame ResolveFrame(const GameObject& obj, Vec2 screenSize) {
  // A nested canvas fails the second test and is laid out like a plain container of the outer one.
  if (const Canvas* c = obj.Find<Canvas>(); c && !ui_detail::HasCanvasAbove(obj))
    return ui_detail::CanvasFrame(*c, screenSize);
  const GameObject* parent = obj.transform().Parent();
  UiFrame base{Rect{Vec2{0.0f}, screenSize}, UiMap{}};  // no canvas above: the screen, in pixels y up
  return ui_detail::ChildFrame(parent ? ResolveFrame(*parent, screenSize) : base, obj);
}

}  // namespace

Rect UiMap::Apply(const Rect& r) const {
  // With scale -1 and offset 100, x from 20 to 40 comes out as 80 to 60; unswapped, Contains would
  // reject every point.
  Rect out{Apply(r.min), Apply(r.max)};
  // A negative scale mirrors the element; keep min below max on that axis.
  if (scale.x < 0.0f) std::swap(out.min.x, out.max.x);
  if (scale.y < 0.0f) std::swap(out.min.y, out.max.y);
  return out;
}

void RectTransform::SetStretch(Vec2 min, Vec2 max) {
  anchorMin = min;
  anchorMax = max;
  anchoredPosition = Vec2{0.0f};
  sizeDelta = Vec2{0.0f};
}

// In a parent 1000 wide, both anchors and the pivot at 0.5, sizeDelta 100 and anchoredPosition 20
// give pivotAt 520 and a span of 470 to 570. Stretched from 0 to 1 with sizeDelta -40 and no
// offset, the span is 20 to 980.
Rect RectTransform::LayoutIn(const Rect& parent) const {
  const Vec2 size = parent.Size();
  const Vec2 aMin = parent.min + size * anchorMin;
  const Vec2 aMax = parent.min + size * anchorMax;
  const Vec2 own = (aMax - aMin) + sizeDelta;
  const Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
  const Vec2 min = pivotAt - own * pivot;
  return Rect{min, min + own};
}

Rect ComputeCanvasRect(const GameObject& obj, Vec2 screenSize) { return ResolveFrame(obj, screenSize).CanvasRect(); }

Rect ComputeScreenRect(const GameObject& obj, Vec2 screenSize) {
  const Rect r = ComputeCanvasRect(obj, screenSize);
  if (const Canvas* c = Canvas::RootOf(obj)) return c->CanvasToScreen(r, screenSize);
  return Rect{Vec2{r.min.x, screenSize.y - r.max.y}, Vec2{r.max.x, screenSize.y - r.min.y}};
}

Rect RectTransform::ComputeRect(Vec2 screenSize) const { return ComputeCanvasRect(gameObject(), screenSize); }

Rect RectTransform::ComputeScreenRect(Vec2 screenSize) const { return zv::ComputeScreenRect(gameObject(), screenSize); }

float Canvas::ScaleFactor(Vec2 screenSize) const {
  // Negated as a whole so that a NaN size also ends up here; a factor of 1 keeps the divisions by
  // it valid.
  if (!(screenSize.x > 0.0f && screenSize.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
    return 1.0f;
  const float w = std::log2(screenSize.x / referenceResolution.x);
  const float h = std::log2(screenSize.y / referenceResolution.y);
  const float m = matchWidthOrHeight < 0.0f ? 0.0f : (matchWidthOrHeight > 1.0f ? 1.0f : matchWidthOrHeight);
  // A 2160x1920 screen against 1080x1920 gives w = 1 and h = 0, so a match of 0.5 yields 2^0.5,
  // about 1.41.
  return std::exp2(w + (h - w) * m);
}

Vec2 Canvas::CanvasSize(Vec2 screenSize) const { return screenSize / ScaleFactor(screenSize); }

Vec2 Canvas::ScreenToCanvas(Vec2 p, Vec2 screenSize) const {
  const float s = ScaleFactor(screenSize);
  return Vec2{p.x / s, (screenSize.y - p.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 p, Vec2 screenSize) const {
  const float s = ScaleFactor(screenSize);
  return Vec2{p.x * s, screenSize.y - p.y * s};
}

Rect Canvas::CanvasToScreen(const Rect& r, Vec2 screenSize) const {
  // Flipping y makes the canvas top the smaller pixel y, so max.y goes into the new min.
  const Vec2 topLeft = CanvasToScreen(Vec2{r.min.x, r.max.y}, screenSize);
  const Vec2 bottomRight = CanvasToScreen(Vec2{r.max.x, r.min.y}, screenSize);
  return Rect{topLeft, bottomRight};
}

Canvas* Canvas::RootOf(const GameObject& obj) {
  Canvas* root = nullptr;
  // No early exit: a canvas found higher up replaces the one below it.
  for (const GameObject* o = &obj; o; o = o->transform().Parent())
    if (Canvas* c = o->Find<Canvas>()) root = c;
  return root;
}

namespace ui_detail {

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
  const RectTransform* rt = child.Find<RectTransform>();
  const Rect layout = rt ? rt->LayoutIn(parent.layout) : parent.layout;
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f};
  const Vec3 s = child.transform().LocalScale();
  const Vec2 scale{s.x, s.y};
  if (scale == Vec2{1.0f}) return UiFrame{layout, parent.map};
  // Halving about a pivot at 200 gives offset 100, so 200 stays put and 100 moves to 150. The
  // parent's map is applied after this scale.
  const Vec2 pivotAt = layout.min + layout.Size() * pivot;
  return UiFrame{layout, parent.map.Then(ScaleAbout(pivotAt, scale))};
}

bool HasCanvasAbove(const GameObject& obj) {
  for (const GameObject* p = obj.transform().Parent(); p; p = p->transform().Parent())
    if (p->Find<Canvas>()) return true;
  return false;
}

UiFrame CanvasFrame(const Canvas& canvas, Vec2 screenSize) { return UiFrame{canvas.CanvasRect(screenSize), UiMap{}}; }

}  // namespace ui_detail

}  // namespace zv
