#include "app/render/InterfaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "app/assembly/Moment.h"
#include "platform/physics/Physics.h"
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
  world_ = &world;
  // The first picture comes up as it is; every later scene fades in from its load, also when
  // frames in between were not drawn.
  if (world.SceneLoadCount() != seenLoads_) {
    sceneShownAt_ = seenLoads_ < 0 ? -1e9 : world.SceneLoadedAt();
    seenLoads_ = world.SceneLoadCount();
  }
  Scene3DOverlays(world, screenSize);
  canvases_.clear();
  world.FindActive(allCanvases_);
  for (zv::Canvas* c : allCanvases_)
    if (c->IsActiveAndEnabled() && zv::Canvas::RootOf(c->gameObject()) == c) canvases_.push_back(c);
  // Creation order breaks ties: the later canvas is on top.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const zv::Canvas* a, const zv::Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const zv::Canvas* c : canvases_) Canvas(*c, screenSize);
  SceneFade(screenSize);
  out_ = nullptr;
  world_ = nullptr;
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
  if (s == "lock") {
    RoundedRect(r, 24.0f * u / 10.0f, c);
    Padlock(m + zv::Vec2(0, -0.8f * u), u * 0.8f, {0.88f, 0.90f, 0.94f, c.w});
  } else if (s == "plus") {
    RoundedRect(r, 2.0f * u, c);
    const zv::Vec4 ink{1, 1, 1, c.w};
    Rect({m + zv::Vec2(-3.0f * u, -0.8f * u), m + zv::Vec2(3.0f * u, 0.8f * u)}, ink);
    Rect({m + zv::Vec2(-0.8f * u, -3.0f * u), m + zv::Vec2(0.8f * u, 3.0f * u)}, ink);
  } else if (s == "video") {
    RoundedRect(r, 2.0f * u, {0.1f, 0.12f, 0.16f, c.w * 0.85f});
    Tri(m + zv::Vec2(-2.0f * u, -3.0f * u), m + zv::Vec2(3.2f * u, 0), m + zv::Vec2(-2.0f * u, 3.0f * u),
        {1, 1, 1, c.w});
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
      const float a0 = start + quarter * static_cast<float>(i) / 6.0f,
                  a1 = start + quarter * static_cast<float>(i + 1) / 6.0f;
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
  const auto* moment = obj.Find<zorvane::assembly::Moment>();
  if (moment && !moment->IsActiveAndEnabled()) moment = nullptr;
  if (alpha > 0.0f) {
    const zv::Rect r = canvas.CanvasToScreen(frame.CanvasRect(), screen);
    const float k = canvas.ScaleFactor(screen) * frame.map.scale.y;
    const auto* img = obj.Find<zv::Image>();
    if (moment && moment->kind == zorvane::assembly::Moment::Kind::LitLot && img && img->IsActiveAndEnabled()) {
      LitLot(r, screen, Faded(img->color, alpha), moment->Age());
    } else if (img && img->IsActiveAndEnabled()) {
      const zv::Vec4 c = Faded(img->color, alpha);
      zv::Rect shown = r;
      shown.max.x = r.min.x + r.Width() * std::clamp(img->fillAmount, 0.0f, 1.0f);
      const std::string& s = img->sprite;
      if (img->style != zv::ImageStyle::Plain) {
        Styled(*img, shown, k, c);
      } else if (s == "hand" || s == "hand-down") {
        PointingHand(r, c, s == "hand");
      } else if (s == "bubble") {
        Bubble(r, c, k);
      } else if (s == "panel" || s == "button") {
        if (s == "button")
          RoundedRect({shown.min + zv::Vec2(0, 6 * k), shown.max + zv::Vec2(0, 6 * k)}, 24 * k,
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
    // Over the panel's backdrop, under what the panel says and offers.
    if (moment && moment->kind == zorvane::assembly::Moment::Kind::Confetti) Confetti(screen, moment->Age());
    if (auto* text = obj.Find<zv::Text>(); text && text->IsActiveAndEnabled()) StyledText(*text, r, k, alpha);
  }
  for (const zv::GameObject* child : obj.transform().Children())
    Node(canvas, *child, zv::ui_detail::ChildFrame(frame, *child), screen);
}

// ---- the moments

namespace {

// A number in [0, 1) from a piece's index and a salt: the same piece flies the same way every
// time, and the game's random numbers are left alone.
float Hash01(std::uint32_t i, std::uint32_t salt) {
  std::uint32_t h = i * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

constexpr zv::Vec4 kConfettiColours[] = {{0.98f, 0.32f, 0.36f, 1}, {0.25f, 0.62f, 1.00f, 1}, {1.00f, 0.84f, 0.18f, 1},
                                         {0.35f, 0.92f, 0.62f, 1}, {0.72f, 0.45f, 1.00f, 1}, {1.00f, 0.58f, 0.20f, 1},
                                         {1.00f, 1.00f, 1.00f, 1}};

}  // namespace

// A burst from behind the title: the pieces fly out every way, slow in the air, then drift down
// across the panel, turning and fluttering as they fall. About three seconds from the win.
void InterfaceGeometry::Confetti(zv::Vec2 screen, double age) {
  constexpr float kSeconds = 3.4f;
  constexpr int kPieces = 120;
  const float t = static_cast<float>(age);
  if (t < 0.0f || t > kSeconds) return;
  const float h = screen.y, w = screen.x;
  const float unit = std::min(w, h * 0.5625f);  // a phone's width, also on wide windows
  const zv::Vec2 origin{w * 0.5f, h * 0.2f};
  for (int i = 0; i < kPieces; ++i) {
    const auto u = static_cast<std::uint32_t>(i);
    const float ti = t - Hash01(u, 1) * 0.12f;
    if (ti <= 0.0f) continue;
    // Every way out, more of them upwards; the fastest reach the screen's sides.
    const float a = 6.2831853f * Hash01(u, 2);
    const zv::Vec2 dir{std::cos(a), std::sin(a) * 0.8f - 0.25f};
    const float speed = unit * (0.45f + 1.0f * Hash01(u, 3));
    // Air drag k, gravity g: x = v0 (1 - e^-kt) / k, y adds g (t/k - (1 - e^-kt)/k^2); the fall
    // settles at g/k.
    const float drag = 3.2f, g = h * 0.75f;
    const float e = (1.0f - std::exp(-drag * ti)) / drag;
    zv::Vec2 p = origin + dir * (speed * e) + zv::Vec2(0.0f, g * (ti / drag - e / drag));
    const float spin = 5.0f + 9.0f * Hash01(u, 4);
    const float phase = 6.2831853f * Hash01(u, 5);
    p.x += std::sin(ti * spin * 0.4f + phase) * unit * 0.025f * std::min(1.0f, ti);
    if (p.y > h + unit * 0.05f) continue;
    const float fade = std::clamp((kSeconds - t) / 0.6f, 0.0f, 1.0f);
    const zv::Vec4 c = Faded(kConfettiColours[i % 7], fade);
    const float size = unit * (0.014f + 0.010f * Hash01(u, 6));
    // A strip that turns: its width follows the cosine of the turn, so it flashes as it flips.
    const float turn = phase + ti * spin;
    const zv::Vec2 along(std::cos(turn * 0.37f), std::sin(turn * 0.37f)), across(-along.y, along.x);
    const zv::Vec2 ha = along * size, hb = across * (size * 0.45f * (0.25f + 0.75f * std::abs(std::cos(turn))));
    if (i % 5 == 0) {
      Disc(p, size * 0.55f, c, 8);
    } else {
      Quad(p - ha - hb, p + ha - hb, p + ha + hb, p - ha + hb, c);
    }
  }
}

// The loss: the dim covers everything but the parking spots and the front group of passengers, so
// that the player sees the full row and who was left waiting; the parked cars glow, and a ring
// marks the front passenger.
void InterfaceGeometry::LitLot(const zv::Rect& panel, zv::Vec2 screen, zv::Vec4 dim, double age) {
  zv::World& world = *world_;
  zv::Camera* cam = zv::Camera::Main(world);
  zv::Rect hole{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  auto take = [&](zv::Vec2 p) {
    hole.min = glm::min(hole.min, p);
    hole.max = glm::max(hole.max, p);
  };
  world.FindActive(points_);
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(age) * 5.0f);
  const float appear = std::clamp(static_cast<float>(age) / 0.35f, 0.0f, 1.0f);
  // Screen corners of each parked car's body.
  auto corners = [&](const zv::GameObject& car, zv::Vec2(&out)[4]) {
    const zv::BoxCollider* body = car.Find<zv::BoxCollider>();
    // In the car's own units (it is scaled): any room round it is added on screen.
    const zv::Vec3 half = (body ? body->size : zv::Vec3(1.0f)) * 0.5f;
    const zv::Vec3 c = body ? body->center : zv::Vec3(0.0f);
    const zv::Transform& t = car.transform();
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k)
      out[k] = cam->WorldToScreenPoint(t.TransformPoint(c + zv::Vec3(sx[k] * half.x, 0.0f, sz[k] * half.z)), screen);
  };
  const zorvane::CarManager* manager = world.FindFirstActive<zorvane::CarManager>();
  const zorvane::Customer* front = manager ? manager->FrontPassenger() : nullptr;
  zv::Vec2 frontAt{0.0f};
  float frontRadius = 0.0f;
  if (cam) {
    for (const zorvane::ParkingPoint* point : points_) {
      const zv::GameObject* car = point->car.get();
      if (!car || !point->IsActiveAndEnabled()) continue;
      zv::Vec2 q[4];
      corners(*car, q);
      for (const zv::Vec2& p : q) take(p);
    }
    // The whole front group is lit, the one the message names ringed.
    if (manager && !manager->_allCustomers.empty())
      for (const auto& c : manager->_allCustomers.front().customers)
        if (const zv::GameObject* waiting = c.get()) {
          const zv::Vec3 at = waiting->transform().Position();
          const zv::Vec2 p = cam->WorldToScreenPoint(at + zv::Vec3(0, 0.8f, 0), screen);
          const float r = glm::length(cam->WorldToScreenPoint(at + zv::Vec3(0, 0.8f, 1.1f), screen) - p);
          take(p - zv::Vec2(r));
          take(p + zv::Vec2(r));
        }
    if (front) {
      const zv::Vec3 at = front->transform().Position();
      frontAt = cam->WorldToScreenPoint(at + zv::Vec3(0, 0.8f, 0), screen);
      frontRadius = glm::length(cam->WorldToScreenPoint(at + zv::Vec3(0, 0.8f, 1.1f), screen) - frontAt);
      take(frontAt - zv::Vec2(frontRadius));
      take(frontAt + zv::Vec2(frontRadius));
    }
  }
  if (hole.min.x > hole.max.x) {  // nothing to light: the plain dim
    Rect(panel, dim);
    return;
  }
  const float m = 0.025f * std::min(screen.x, screen.y);
  hole.min -= zv::Vec2(m);
  hole.max += zv::Vec2(m);
  hole.min = glm::max(hole.min, panel.min);
  hole.max = glm::min(hole.max, panel.max);
  // Dark round a hole with rounded corners; the hole itself only lightly shaded.
  const float radius = std::min({m * 1.6f, hole.Width() * 0.5f, hole.Height() * 0.5f});
  Rect({panel.min, {panel.max.x, hole.min.y}}, dim);
  Rect({{panel.min.x, hole.max.y}, panel.max}, dim);
  Rect({{panel.min.x, hole.min.y}, {hole.min.x, hole.max.y}}, dim);
  Rect({{hole.max.x, hole.min.y}, {panel.max.x, hole.max.y}}, dim);
  const zv::Vec2 corner[4] = {hole.min, {hole.max.x, hole.min.y}, hole.max, {hole.min.x, hole.max.y}};
  const zv::Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k) {
    const zv::Vec2 c = corner[k] + inward[k] * radius;
    const float a0 = std::atan2(-inward[k].y, 0.0f), a1 = std::atan2(0.0f, -inward[k].x);
    float from = a0, to = a1;
    if (to - from > 3.14159265f) to -= 6.2831853f;
    if (from - to > 3.14159265f) to += 6.2831853f;
    for (int i = 0; i < 6; ++i) {
      const float b0 = from + (to - from) * static_cast<float>(i) / 6.0f;
      const float b1 = from + (to - from) * static_cast<float>(i + 1) / 6.0f;
      Tri(corner[k], c + zv::Vec2(std::cos(b0), std::sin(b0)) * radius,
          c + zv::Vec2(std::cos(b1), std::sin(b1)) * radius, dim);
    }
  }
  RoundedRect(hole, radius, Faded(dim, 0.12f + 0.88f * (1.0f - appear)));
  // A red glow round every parked car: the row is full.
  const zv::Vec4 glow{1.0f, 0.35f, 0.30f, (0.55f + 0.45f * pulse) * appear};
  for (const zorvane::ParkingPoint* point : points_) {
    const zv::GameObject* car = point->car.get();
    if (!car || !point->IsActiveAndEnabled()) continue;
    zv::Vec2 q[4];
    corners(*car, q);
    const zv::Vec2 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    const float band = m * 0.4f;
    for (int k = 0; k < 4; ++k) {
      const zv::Vec2 a = q[k], b = q[(k + 1) % 4];
      const zv::Vec2 oa = a + glm::normalize(a - mid) * band, ob = b + glm::normalize(b - mid) * band;
      Quad(a, b, ob, oa, glow);
    }
  }
  // A gold ring round the passenger at the front, the one the message speaks of.
  if (front && frontRadius > 0.0f) {
    const float r = frontRadius * (1.0f + 0.12f * pulse);
    Arc(frontAt, r, r + m * 0.3f, 0.0f, 6.2831853f, {1.0f, 0.82f, 0.2f, appear}, 36);
  }
}

// Each new scene comes up out of the loading screen's blue over a third of a second.
void InterfaceGeometry::SceneFade(zv::Vec2 screen) {
  constexpr double kSeconds = 0.35;
  const double t = world_->Time() - sceneShownAt_;
  if (t >= kSeconds || t < 0.0) return;
  const float a = 1.0f - static_cast<float>(t / kSeconds);
  Rect({{0, 0}, screen}, {0.10f, 0.14f, 0.24f, a * a * (3.0f - 2.0f * a)});
}

// A white pointing hand with a dark rim: the index finger reaches the middle of the rect's top
// edge (or its bottom edge, pointing down), the other fingers curled into the palm.
void InterfaceGeometry::PointingHand(const zv::Rect& r, zv::Vec4 c, bool up) {
  const float u = std::min(r.Width(), r.Height()) / 10.0f;
  const zv::Vec2 m = r.Center();
  const float s = up ? 1.0f : -1.0f;  // y of the drawing runs from the finger's tip down the hand
  auto at = [&](float x, float y) { return zv::Vec2(m.x + x * u, m.y + s * y * u); };
  auto box = [&](float x0, float y0, float x1, float y1, float rad, zv::Vec4 col) {
    const zv::Vec2 a = at(x0, y0), b = at(x1, y1);
    RoundedRect({glm::min(a, b), glm::max(a, b)}, rad * u, col);
  };
  const zv::Vec4 rim{0.12f, 0.13f, 0.18f, c.w}, skin{1.0f, 1.0f, 1.0f, c.w}, cuff{0.22f, 0.55f, 0.95f, c.w};
  constexpr float o = 0.45f;                                     // rim width
  Disc(at(0.4f, 2.6f), 3.4f * u, Faded({0, 0, 0, 0.18f}, c.w));  // a soft shadow under the hand
  for (int pass = 0; pass < 2; ++pass) {
    const float g = pass == 0 ? o : 0.0f;
    const zv::Vec4 col = pass == 0 ? rim : skin;
    box(-1.0f - g, -5.0f - g, 1.0f + g, 1.0f, 1.0f + g, col);      // index finger
    box(-2.6f - g, -0.2f - g, 3.4f + g, 4.6f + g, 1.6f + g, col);  // palm
    box(-4.2f - g, 0.4f - g, -1.6f + g, 3.4f + g, 1.1f + g, col);  // thumb
  }
  // The three curled fingers, each its own knuckle.
  for (float x : {1.0f, 2.3f}) {
    box(x - o, -0.6f - o, x + 1.3f + o, 1.4f + o, 0.65f + o, rim);
    box(x, -0.6f, x + 1.3f, 1.4f, 0.65f, skin);
  }
  box(-2.4f - o, 4.4f - o, 3.2f + o, 5.6f + o, 0.3f + o, rim);  // the cuff
  box(-2.4f, 4.4f, 3.2f, 5.6f, 0.3f, cuff);
}

// The line's bubble: a dark pill with a soft drop shadow.
void InterfaceGeometry::Bubble(const zv::Rect& r, zv::Vec4 c, float k) {
  RoundedRect({r.min + zv::Vec2(0, 5 * k), r.max + zv::Vec2(0, 5 * k)}, r.Height() * 0.5f,
              Faded({0, 0, 0, 0.25f}, c.w));
  RoundedRect(r, r.Height() * 0.5f, c);
}

}  // namespace zorvane::render
