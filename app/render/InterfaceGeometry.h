#pragma once
// Turns the interface layer of a running world into textured triangles: canvases in their sort
// order (panels, buttons, pictures, texts faded by their canvas groups), then what hangs over the
// 3D scene (queue labels and crash faces). Knows nothing of GL.
#include <string_view>
#include <vector>

#include "app/render/Font.h"
#include "app/render/Vertices.h"
#include "platform/core/World.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zv {
class SpriteRenderer;
}
namespace zorvane {
class CarMover;
class ParkingPoint;
}  // namespace zorvane

namespace zorvane::render {

class InterfaceGeometry {
 public:
  explicit InterfaceGeometry(const Font& font) : font_(font) {}

  // Replaces `out` with this frame's triangles, in drawing order.
  void Build(zv::World& world, zv::Vec2 screenSize, std::vector<UiVertex>& out);

  // Appends one text laid out in `r` (screen pixels), as Build lays out interface texts.
  void AppendText(std::string_view text, const zv::Rect& r, float pixelHeight, zv::TextAlign align, zv::Vec4 colour,
                  std::vector<UiVertex>& out);
  // Appends an interface text laid out in `r` as Build draws it (its fit and shadow included);
  // `k` is canvas units to pixels.
  void AppendLabel(const zv::Text& text, const zv::Rect& r, float k, std::vector<UiVertex>& out);

 private:
  void Rect(const zv::Rect& r, zv::Vec4 colour);
  void RoundedRect(const zv::Rect& r, float radius, zv::Vec4 colour);
  void Disc(zv::Vec2 centre, float radius, zv::Vec4 colour, int sides = 24);
  // A band between two radii from angle a0 to a1 (radians; screen y grows downwards).
  void Arc(zv::Vec2 centre, float r0, float r1, float a0, float a1, zv::Vec4 colour, int segments = 24);
  void Quad(zv::Vec2 a, zv::Vec2 b, zv::Vec2 c, zv::Vec2 d, zv::Vec4 colour);
  // Drawn icons, `u` a tenth of the icon's size.
  void Padlock(zv::Vec2 centre, float u, zv::Vec4 ink);
  void Icon(std::string_view sprite, const zv::Rect& r, zv::Vec4 colour);
  // Lines broken at '\n' and, when `wrapWidth` > 0, between words; centred on the rect's height.
  void TextIn(std::string_view text, const zv::Rect& r, float pixelHeight, zv::TextAlign align, zv::Vec4 colour,
              bool wrap);
  void Scene3DOverlays(zv::World& world, zv::Vec2 screenSize);
  void Canvas(const zv::Canvas& canvas, zv::Vec2 screenSize);
  void Node(const zv::Canvas& canvas, const zv::GameObject& obj, const zv::UiFrame& frame, zv::Vec2 screenSize);
  void Face(zv::Vec2 centre, float radius, std::string_view sprite);
  void Tri(zv::Vec2 a, zv::Vec2 b, zv::Vec2 c, zv::Vec4 colour);
  // Splits text into lines that fit `width` (0: only at '\n'); the views point into `text`.
  void BreakLines(std::string_view text, float pixelHeight, float width);
  // The moments: a burst of confetti over the win panel, the loss's dim with the full lot left lit,
  // the fade into a new scene, the tutorial's hand and the bubble of its line.
  void Confetti(zv::Vec2 screen, double age);
  void LitLot(const zv::Rect& panel, zv::Vec2 screen, zv::Vec4 dim, double age);
  void SceneFade(zv::Vec2 screen);
  void PointingHand(const zv::Rect& r, zv::Vec4 colour, bool up);
  void Bubble(const zv::Rect& r, zv::Vec4 colour, float k);

  // ---- styled shapes (InterfaceStyles.cpp)
  // The shape of an image whose style is not Plain; `k` is canvas units to pixels.
  void Styled(const zv::Image& image, const zv::Rect& r, float k, zv::Vec4 colour);
  // An interface text as its flags ask: shrunk to one line, with a shadow.
  void StyledText(const zv::Text& text, const zv::Rect& r, float k, float alpha);
  // Pictures drawn in code beyond Icon's; false when `sprite` names none of them.
  bool Picture(std::string_view sprite, const zv::Rect& r, zv::Vec4 colour);
  void TriColours(zv::Vec2 a, zv::Vec4 ca, zv::Vec2 b, zv::Vec4 cb, zv::Vec2 c, zv::Vec4 cc);
  // The rim of a rounded rect, clockwise from the top left, into outline_ (or `into`).
  void Outline(const zv::Rect& r, float radius, std::vector<zv::Vec2>& into);
  // A rounded rect shaded from `top` to `bottom`.
  void Gradient(const zv::Rect& r, float radius, zv::Vec4 top, zv::Vec4 bottom);
  // A shadow of a rounded rect that fades out over `blur` pixels.
  void SoftShadow(const zv::Rect& r, float radius, float blur, zv::Vec4 colour);
  // A band `width` wide just inside the rim of a rounded rect.
  void Rim(const zv::Rect& r, float radius, float width, zv::Vec4 colour);
  void Star(zv::Vec2 centre, float outer, float inner, zv::Vec4 colour);
  // A car seen from the side, `u` a tenth of its length.
  void SideCar(zv::Vec2 centre, float u, zv::Vec4 body);
  void ParkingSign(const zv::Rect& r, zv::Vec4 plate, bool forever);
  // The heads-up display's pictures: `r` a radius, `u` a tenth of the picture's size.
  void Coin(zv::Vec2 centre, float r, zv::Vec4 gold);
  void Heart(zv::Vec2 centre, float u, zv::Vec4 colour);
  void Gear(zv::Vec2 centre, float u, zv::Vec4 colour);
  std::vector<zv::Vec2> outline_, outline2_;

  const Font& font_;
  std::vector<UiVertex>* out_ = nullptr;
  std::vector<GlyphQuad> glyphs_;
  std::vector<std::string_view> lines_;
  std::vector<const zv::Canvas*> canvases_;
  // Per-frame query results, kept so that their room is reused.
  std::vector<zv::Canvas*> allCanvases_;
  std::vector<zv::TextLabel3D*> labels_;
  std::vector<zv::SpriteRenderer*> sprites_;
  std::vector<zorvane::CarMover*> movers_;
  std::vector<zorvane::ParkingPoint*> points_;
  zv::World* world_ = nullptr;  // during Build
  // When the scene on show was first drawn: a scene after the first fades in from the loading
  // screen's blue.
  int seenLoads_ = -1;
  double sceneShownAt_ = 0.0;
};

}  // namespace zorvane::render
