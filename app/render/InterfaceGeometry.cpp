#include "app/render/InterfaceGeometry.h"

#include <algorithm>
#include <cmath>

#include "Source/Scripts/Cars/CarMover.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Renderers.h"
#include "platform/ui/UiQuery.h"

namespace zorvane::render {

namespace {

zv::Vec4 Faded(zv::Vec4 c, float alpha) { return {c.x, c.y, c.z, c.w * alpha}; }

}  // namespace

void InterfaceGeometry::Build(zv::World& world, zv::Vec2 screenSize, std::vector<UiVertex>& out) {
  out.clear();
  out_ = &out;
  Scene3DOverlays(world, screenSize);
  canvases_.clear();
  world.FindActive(allCanvases_);
  for (zv::Canvas* c : allCanvases_)
    if (c->IsActiveAndEnabled() && zv::Canvas::RootOf(c->gameObject()) == c) canvases_.push_back(c);
  // Creation order breaks ties: the later canvas is on top.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const zv::Canvas* a, const zv::Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const zv::Canvas* c : canvases_) Canvas(*c, screenSize);
  out_ = nullptr;
}

void InterfaceGeometry::AppendText(std::string_view text, const zv::Rect& r, float pixelHeight, zv::TextAlign align,
                                   zv::Vec4 colour, std::vector<UiVertex>& out) {
  out_ = &out;
  TextIn(text, r, pixelHeight, align, colour, true);
  out_ = nullptr;
}

void InterfaceGeometry::Tri(zv::Vec2 a, zv::Vec2 b, zv::Vec2 c, zv::Vec4 colour) {
  const zv::Vec2 uv = font_.SolidUv();
  out_->push_back({a, uv, colour});
  out_->push_back({b, uv, colour});
  out_->push_back({c, uv, colour});
}

void InterfaceGeometry::Rect(const zv::Rect& r, zv::Vec4 colour) {
  if (r.Width() <= 0.0f || r.Height() <= 0.0f || colour.w <= 0.0f) return;
  Tri(r.min, {r.max.x, r.min.y}, r.max, colour);
  Tri(r.min, r.max, {r.min.x, r.max.y}, colour);
}

void InterfaceGeometry::Disc(zv::Vec2 centre, float radius, zv::Vec4 colour, int sides) {
  if (radius <= 0.0f || colour.w <= 0.0f) return;
  const float step = 6.2831853f / static_cast<float>(sides);
  for (int i = 0; i < sides; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = a0 + step;
    Tri(centre, centre + zv::Vec2(std::cos(a0), std::sin(a0)) * radius,
        centre + zv::Vec2(std::cos(a1), std::sin(a1)) * radius, colour);
  }
}

void InterfaceGeometry::Arc(zv::Vec2 centre, float r0, float r1, float a0, float a1, zv::Vec4 colour, int segments) {
  if (colour.w <= 0.0f || segments < 1) return;
  const float step = (a1 - a0) / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float b0 = a0 + step * static_cast<float>(i), b1 = b0 + step;
    const zv::Vec2 d0(std::cos(b0), std::sin(b0)), d1(std::cos(b1), std::sin(b1));
    Quad(centre + d0 * r0, centre + d0 * r1, centre + d1 * r1, centre + d1 * r0, colour);
  }
}

void InterfaceGeometry::Quad(zv::Vec2 a, zv::Vec2 b, zv::Vec2 c, zv::Vec2 d, zv::Vec4 colour) {
  Tri(a, b, c, colour);
  Tri(a, c, d, colour);
}

// Screen y grows downwards: the shackle sits above the body.
void InterfaceGeometry::Padlock(zv::Vec2 m, float u, zv::Vec4 ink) {
  RoundedRect({m + zv::Vec2(-1.7f * u, -0.6f * u), m + zv::Vec2(1.7f * u, 2.2f * u)}, 0.4f * u, ink);
  Rect({m + zv::Vec2(-1.2f * u, -2.0f * u), m + zv::Vec2(-0.75f * u, -0.6f * u)}, ink);
  Rect({m + zv::Vec2(0.75f * u, -2.0f * u), m + zv::Vec2(1.2f * u, -0.6f * u)}, ink);
  Rect({m + zv::Vec2(-1.2f * u, -2.45f * u), m + zv::Vec2(1.2f * u, -2.0f * u)}, ink);
}

// Sprites drawn from shapes; the image's colour is the ink.
void InterfaceGeometry::Icon(std::string_view s, const zv::Rect& r, zv::Vec4 c) {
  const zv::Vec2 m = r.Center();
  const float u = std::min(r.Width(), r.Height()) / 10.0f;
  constexpr float kPi = 3.14159265f;
  if (s == "heart") {
    Disc(m + zv::Vec2(-2.4f * u, -1.4f * u), 2.6f * u, c);
    Disc(m + zv::Vec2(2.4f * u, -1.4f * u), 2.6f * u, c);
    Tri(m + zv::Vec2(-4.85f * u, -0.6f * u), m + zv::Vec2(4.85f * u, -0.6f * u), m + zv::Vec2(0, 4.6f * u), c);
  } else if (s == "lock") {
    RoundedRect(r, 24.0f * u / 10.0f, c);
    Padlock(m + zv::Vec2(0, -0.8f * u), u * 0.8f, {0.88f, 0.90f, 0.94f, c.w});
  } else if (s == "plus") {
    RoundedRect(r, 2.0f * u, c);
    const zv::Vec4 ink{1, 1, 1, c.w};
    Rect({m + zv::Vec2(-3.0f * u, -0.8f * u), m + zv::Vec2(3.0f * u, 0.8f * u)}, ink);
    Rect({m + zv::Vec2(-0.8f * u, -3.0f * u), m + zv::Vec2(0.8f * u, 3.0f * u)}, ink);
  } else if (s == "video") {
    RoundedRect(r, 2.0f * u, {0.1f, 0.12f, 0.16f, c.w * 0.85f});
    Tri(m + zv::Vec2(-2.0f * u, -3.0f * u), m + zv::Vec2(3.2f * u, 0), m + zv::Vec2(-2.0f * u, 3.0f * u), {1, 1, 1, c.w});
  } else if (s == "gear") {
    Arc(m, 2.2f * u, 3.6f * u, 0.0f, 2.0f * kPi, c, 32);
    for (int k = 0; k < 8; ++k) {
      const float a = kPi / 4.0f * static_cast<float>(k);
      const zv::Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
      Quad(m + d * (3.3f * u) - n * (0.9f * u), m + d * (4.9f * u) - n * (0.7f * u),
           m + d * (4.9f * u) + n * (0.7f * u), m + d * (3.3f * u) + n * (0.9f * u), c);
    }
  } else if (s == "restart") {
    // Round arrow: most of a ring, with its head at the top right.
    const float a0 = -0.35f * kPi, a1 = 1.3f * kPi;
    Arc(m, 2.6f * u, 3.9f * u, a0, a1, c, 28);
    const zv::Vec2 d(std::cos(a0), std::sin(a0)), t(d.y, -d.x);  // t: backwards along the ring
    const zv::Vec2 base = m + d * (3.25f * u);
    Tri(base + d * (2.2f * u), base - d * (2.2f * u), base - t * (2.2f * u), c);
  } else {
    Rect(r, c);
  }
}

void InterfaceGeometry::RoundedRect(const zv::Rect& r, float radius, zv::Vec4 colour) {
  radius = std::min({radius, r.Width() * 0.5f, r.Height() * 0.5f});
  if (radius < 1.0f) return Rect(r, colour);
  if (r.Width() <= 0.0f || r.Height() <= 0.0f || colour.w <= 0.0f) return;
  Rect({{r.min.x + radius, r.min.y}, {r.max.x - radius, r.max.y}}, colour);
  Rect({{r.min.x, r.min.y + radius}, {r.min.x + radius, r.max.y - radius}}, colour);
  Rect({{r.max.x - radius, r.min.y + radius}, {r.max.x, r.max.y - radius}}, colour);
  const zv::Vec2 corners[4] = {{r.min.x + radius, r.min.y + radius},
                               {r.max.x - radius, r.min.y + radius},
                               {r.max.x - radius, r.max.y - radius},
                               {r.min.x + radius, r.max.y - radius}};
  const float quarter = 1.5707963f;
  for (int k = 0; k < 4; ++k) {
    const float start = quarter * static_cast<float>(k + 2);
    for (int i = 0; i < 6; ++i) {
      const float a0 = start + quarter * static_cast<float>(i) / 6.0f, a1 = start + quarter * static_cast<float>(i + 1) / 6.0f;
      Tri(corners[k], corners[k] + zv::Vec2(std::cos(a0), std::sin(a0)) * radius,
          corners[k] + zv::Vec2(std::cos(a1), std::sin(a1)) * radius, colour);
    }
  }
}

void InterfaceGeometry::BreakLines(std::string_view text, float pixelHeight, float width) {
  lines_.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view para = text.substr(start, end - start);
    // Greedy word wrap: keep adding words while the line fits.
    while (width > 0.0f && font_.LineWidth(para, pixelHeight) > width) {
      std::size_t cut = std::string_view::npos;
      for (std::size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
        if (font_.LineWidth(para.substr(0, sp), pixelHeight) > width) break;
        cut = sp;
      }
      if (cut == std::string_view::npos) break;  // one long word: let it overflow
      lines_.push_back(para.substr(0, cut));
      para = para.substr(cut + 1);
    }
    lines_.push_back(para);
    start = end + 1;
  }
}

void InterfaceGeometry::TextIn(std::string_view text, const zv::Rect& r, float pixelHeight, zv::TextAlign align,
                               zv::Vec4 colour, bool wrap) {
  if (text.empty() || pixelHeight <= 0.5f || colour.w <= 0.0f) return;
  BreakLines(text, pixelHeight, wrap ? r.Width() : 0.0f);
  const float lineHeight = pixelHeight * 1.15f;
  const float total = lineHeight * static_cast<float>(lines_.size());
  const float ascent = font_.Ascent(pixelHeight), descent = font_.Descent(pixelHeight);
  float top = r.Center().y - total * 0.5f;
  for (std::string_view line : lines_) {
    const float w = font_.LineWidth(line, pixelHeight);
    float x = r.min.x;
    if (align == zv::TextAlign::Center) x = r.Center().x - w * 0.5f;
    else if (align == zv::TextAlign::Right) x = r.max.x - w;
    const float baseline = top + (lineHeight - (ascent + descent)) * 0.5f + ascent;
    glyphs_.clear();
    font_.LayoutLine(line, {std::round(x), std::round(baseline)}, pixelHeight, glyphs_);
    for (const GlyphQuad& g : glyphs_) {
      out_->push_back({g.p0, g.uv0, colour});
      out_->push_back({{g.p1.x, g.p0.y}, {g.uv1.x, g.uv0.y}, colour});
      out_->push_back({g.p1, g.uv1, colour});
      out_->push_back({g.p0, g.uv0, colour});
      out_->push_back({g.p1, g.uv1, colour});
      out_->push_back({{g.p0.x, g.p1.y}, {g.uv0.x, g.uv1.y}, colour});
    }
    top += lineHeight;
  }
}

void InterfaceGeometry::Face(zv::Vec2 c, float r, std::string_view sprite) {
  const zv::Vec4 ink{0.15f, 0.1f, 0.05f, 1.0f};
  Disc(c + zv::Vec2(r * 0.08f), r, {0, 0, 0, 0.35f});
  Disc(c, r, {1.0f, 0.82f, 0.2f, 1.0f});
  const zv::Vec2 le = c + zv::Vec2(-0.36f, -0.2f) * r, re = c + zv::Vec2(0.36f, -0.2f) * r;
  if (sprite == "face-dizzy") {
    for (zv::Vec2 e : {le, re}) {
      Rect({e - zv::Vec2(0.2f, 0.05f) * r, e + zv::Vec2(0.2f, 0.05f) * r}, ink);
      Rect({e - zv::Vec2(0.05f, 0.2f) * r, e + zv::Vec2(0.05f, 0.2f) * r}, ink);
    }
    Rect({c + zv::Vec2(-0.35f, 0.35f) * r, c + zv::Vec2(0.35f, 0.45f) * r}, ink);
  } else if (sprite == "face-shocked") {
    Disc(le, r * 0.14f, ink);
    Disc(re, r * 0.14f, ink);
    Disc(c + zv::Vec2(0.0f, 0.4f) * r, r * 0.22f, ink);
  } else {  // angry
    Disc(le, r * 0.12f, ink);
    Disc(re, r * 0.12f, ink);
    Tri(le + zv::Vec2(-0.2f, -0.3f) * r, le + zv::Vec2(0.25f, -0.12f) * r, le + zv::Vec2(-0.2f, -0.2f) * r, ink);
    Tri(re + zv::Vec2(0.2f, -0.3f) * r, re + zv::Vec2(-0.25f, -0.12f) * r, re + zv::Vec2(0.2f, -0.2f) * r, ink);
    Rect({c + zv::Vec2(-0.4f, 0.4f) * r, c + zv::Vec2(0.4f, 0.5f) * r}, ink);
  }
}

void InterfaceGeometry::Scene3DOverlays(zv::World& world, zv::Vec2 screen) {
  zv::Camera* cam = zv::Camera::Main(world);
  if (!cam) return;
  world.FindActive(labels_);
  for (zv::TextLabel3D* label : labels_) {
    if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
    float depth = 0.0f;
    const zv::Vec3 p = label->WorldPosition();
    const zv::Vec2 at = cam->WorldToScreenPoint(p, screen, &depth);
    if (depth <= 0.0f) continue;
    const zv::Vec2 up = cam->WorldToScreenPoint(p + zv::Vec3(-label->size, 0, 0), screen);
    const float h = std::clamp(glm::length(up - at) * 2.0f, 22.0f, 200.0f);
    const float w = font_.LineWidth(label->text, h) + h * 0.6f;
    const zv::Rect box{at - zv::Vec2(w, h * 1.3f) * 0.5f, at + zv::Vec2(w, h * 1.3f) * 0.5f};
    RoundedRect(box, h * 0.3f, {0.1f, 0.12f, 0.16f, 0.8f});
    TextIn(label->text, box, h, zv::TextAlign::Center, label->color, false);
  }
  world.FindActive(sprites_);
  for (zv::SpriteRenderer* sr : sprites_) {
    if (!sr->IsShown() || sr->sprite.empty()) continue;
    float depth = 0.0f;
    const zv::Vec3 p = sr->transform().Position();
    const zv::Vec2 at = cam->WorldToScreenPoint(p, screen, &depth);
    if (depth <= 0.0f) continue;
    const zv::Vec2 edge = cam->WorldToScreenPoint(p + zv::Vec3(0, 0, 1.1f), screen);
    Face(at, std::clamp(glm::length(edge - at), 8.0f, 120.0f), sr->sprite);
  }
  // A crash face over both cars of a bounce while it lasts: the one that hit and the one it shook.
  // The face is picked from the car's name, not from the game's random numbers, which drawing
  // must not use up.
  static constexpr std::string_view kCrashFaces[] = {"face-dizzy", "face-shocked", "face-angry"};
  world.FindActive(movers_);
  for (const zorvane::CarMover* m : movers_) {
    if (!m->IsShaken() && !m->IsBouncing()) continue;
    // Up the screen from the car, so that its roof shape stays in sight.
    const zv::Vec3 p = m->transform().Position() + zv::Vec3(-2.2f, 3.0f, 0);
    float depth = 0.0f;
    const zv::Vec2 at = cam->WorldToScreenPoint(p, screen, &depth);
    if (depth <= 0.0f) continue;
    const zv::Vec2 edge = cam->WorldToScreenPoint(p + zv::Vec3(0, 0, 1.2f), screen);
    const std::string& name = m->gameObject().Name();
    const std::size_t face = (name.size() + static_cast<std::size_t>(name.empty() ? 0 : name.back())) % 3;
    Face(at, std::clamp(glm::length(edge - at), 14.0f, 120.0f), kCrashFaces[face]);
  }
}

void InterfaceGeometry::Canvas(const zv::Canvas& canvas, zv::Vec2 screen) {
  const zv::GameObject& root = canvas.gameObject();
  Node(canvas, root, zv::ui_detail::CanvasFrame(canvas, screen), screen);
}

void InterfaceGeometry::Node(const zv::Canvas& canvas, const zv::GameObject& obj, const zv::UiFrame& frame,
                             zv::Vec2 screen) {
  if (!obj.ActiveInHierarchy()) return;
  const float alpha = zv::EffectiveAlpha(obj);
  if (alpha > 0.0f) {
    const zv::Rect r = canvas.CanvasToScreen(frame.CanvasRect(), screen);
    const float k = canvas.ScaleFactor(screen) * frame.map.scale.y;
    if (auto* img = obj.Find<zv::Image>(); img && img->IsActiveAndEnabled()) {
      const zv::Vec4 c = Faded(img->color, alpha);
      zv::Rect shown = r;
      shown.max.x = r.min.x + r.Width() * std::clamp(img->fillAmount, 0.0f, 1.0f);
      const std::string& s = img->sprite;
      if (img->style != zv::ImageStyle::Plain) {
        Styled(*img, shown, k, c);
      } else if (s == "coin") {
        Disc(r.Center(), std::min(r.Width(), r.Height()) * 0.5f, c);
        Disc(r.Center(), std::min(r.Width(), r.Height()) * 0.34f, Faded({1.0f, 0.93f, 0.55f, 1.0f}, c.w));
      } else if (s == "hand") {
        Disc(r.Center(), std::min(r.Width(), r.Height()) * 0.5f, Faded({1, 1, 1, 0.35f}, c.w));
        Disc(r.Center(), std::min(r.Width(), r.Height()) * 0.22f, Faded({1, 1, 1, 0.9f}, c.w));
      } else if (s == "panel" || s == "button") {
        if (s == "button") RoundedRect({shown.min + zv::Vec2(0, 6 * k), shown.max + zv::Vec2(0, 6 * k)}, 24 * k,
                                       Faded({0, 0, 0, 0.25f}, c.w));
        // A panel that fills the screen keeps square corners.
        const bool full = shown.Width() >= screen.x - 1.0f && shown.Height() >= screen.y - 1.0f;
        RoundedRect(shown, full ? 0.0f : (s == "button" ? 24.0f : 36.0f) * k, c);
      } else if (s == "level-open" || s == "level-locked") {
        RoundedRect({shown.min + zv::Vec2(0, 6 * k), shown.max + zv::Vec2(0, 6 * k)}, 28 * k,
                    Faded({0, 0, 0, 0.25f}, c.w));
        const bool locked = s == "level-locked";
        RoundedRect(shown, 28 * k, locked ? Faded({0.42f, 0.46f, 0.52f, 1.0f}, c.w) : c);
        if (locked)
          Padlock(r.Center(), std::min(r.Width(), r.Height()) / 10.0f, Faded({0.88f, 0.90f, 0.94f, 1.0f}, c.w));
      } else if (!Picture(s, shown, c)) {
        Icon(s, shown, c);
      }
    }
    if (auto* text = obj.Find<zv::Text>(); text && text->IsActiveAndEnabled())
      StyledText(*text, r, k, alpha);
  }
  for (const zv::GameObject* child : obj.transform().Children())
    Node(canvas, *child, zv::ui_detail::ChildFrame(frame, *child), screen);
}

}  // namespace zorvane::render
