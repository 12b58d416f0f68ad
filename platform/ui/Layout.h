#pragma once
#include "platform/core/Object.h"

namespace zv {

// Interface coordinates.
//
// Canvas units: origin at the bottom left of the canvas, x right, y up (so anchor (0, 0) is the
// bottom left corner and a positive anchoredPosition.y moves an element up). The canvas is laid
// out in its reference resolution and scaled to the screen by Canvas::ScaleFactor.
// Screen pixels: origin at the top left, y down (what pointer events carry).
struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 Size() const { return max - min; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Edges count as inside; an empty or inverted rect contains nothing.
  bool Contains(Vec2 p) const {
    return max.x > min.x && max.y > min.y && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Placement of an interface element inside its parent's rect.
//
// The element's corners are the parent's rect lerped by anchorMin / anchorMax, widened by
// sizeDelta; the pivot (0..1 of the element) sits anchoredPosition away from the anchor reference
// point (the anchors' box lerped by the pivot).
//
// The object's Transform contributes its local scale (x, y) only, applied about the pivot to the
// element and everything under it (so a popup tweened from scale 0 to 1 grows from its pivot).
// Its position and rotation take no part in the layout. An object without a RectTransform under a
// canvas fills its parent's rect.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // Anchors at `min`..`max` of the parent with no offsets: the element fills that part exactly.
  void SetStretch(Vec2 min = Vec2{0.0f}, Vec2 max = Vec2{1.0f});

  // The element's rect in `parent`'s coordinates, before any scale.
  Rect LayoutIn(const Rect& parent) const;
  // The element's rect in canvas units, scale of this object and its ancestors included.
  Rect ComputeRect(Vec2 screenSize) const;
  // The same rect in screen pixels (min = top left corner).
  Rect ComputeScreenRect(Vec2 screenSize) const;
};

// Root of an interface tree. Its rect is the whole screen in canvas units; a RectTransform on the
// canvas object itself is not used.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  int sortOrder = 0;  // higher draws on top; ties: the canvas created later is on top
  // Match width or height: 0 scales with the screen width only, 1 with the height only; values in
  // between blend the two logarithmically, so 0.5 halves the difference of both stretches.
  float matchWidthOrHeight = 0.5f;

  float ScaleFactor(Vec2 screenSize) const;
  // Size of the canvas in canvas units for this screen.
  Vec2 CanvasSize(Vec2 screenSize) const;
  Rect CanvasRect(Vec2 screenSize) const { return Rect{Vec2{0.0f}, CanvasSize(screenSize)}; }
  Vec2 ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint, Vec2 screenSize) const;
  Rect CanvasToScreen(const Rect& canvasRect, Vec2 screenSize) const;

  // The canvas an object is drawn in: the topmost Canvas among it and its ancestors. Canvases
  // nested below another one act as plain containers of the outer canvas.
  static Canvas* RootOf(const GameObject& obj);
};

// Axis-aligned scale and offset per axis: p -> p * scale + offset. Used to carry the scale of
// interface elements down the tree.
struct UiMap {
  Vec2 scale{1.0f};
  Vec2 offset{0.0f};
  Vec2 Apply(Vec2 p) const { return p * scale + offset; }
  Rect Apply(const Rect& r) const;
  // This map after `inner` (inner is applied first).
  UiMap Then(const UiMap& inner) const { return UiMap{scale * inner.scale, scale * inner.offset + offset}; }
};

// Layout of one element as the tree is walked down from its canvas.
struct UiFrame {
  Rect layout;  // in the coordinates of the enclosing map, unscaled by this element
  UiMap map;    // from those coordinates to canvas units, this element's own scale included
  Rect CanvasRect() const { return map.Apply(layout); }
};

// Rect of any object of an interface tree in canvas units (see RectTransform::ComputeRect), and
// the same in screen pixels.
Rect ComputeCanvasRect(const GameObject& obj, Vec2 screenSize);
Rect ComputeScreenRect(const GameObject& obj, Vec2 screenSize);

namespace ui_detail {
// The frame of `child` given the frame of its parent.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
// Whether a Canvas sits on one of obj's ancestors.
bool HasCanvasAbove(const GameObject& obj);
// The frame of a root canvas's object.
UiFrame CanvasFrame(const Canvas& canvas, Vec2 screenSize);
}  // namespace ui_detail

}  // namespace zv
