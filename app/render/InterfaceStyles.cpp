// The styled shapes of the interface (cards, raised buttons, badges, the title plate) and the
// pictures drawn in code for boosters and promotions. Everything is triangles with colours per
// vertex: gradients and soft shadows need no texture.
#include <algorithm>
#include <cmath>

#include "app/render/InterfaceGeometry.h"

namespace zorvane::render {

namespace {

constexpr float kPi = 3.14159265f;

zv::Vec4 Mix(zv::Vec4 a, zv::Vec4 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}
zv::Vec4 Lighter(zv::Vec4 c, float t) { return Mix(c, {1, 1, 1, c.w}, t); }
zv::Vec4 Darker(zv::Vec4 c, float t) { return Mix(c, {0, 0, 0, c.w}, t); }
zv::Vec4 WithAlpha(zv::Vec4 c, float a) { return {c.x, c.y, c.z, a}; }
zv::Rect Moved(const zv::Rect& r, zv::Vec2 by) { return {r.min + by, r.max + by}; }
zv::Rect Inset(const zv::Rect& r, float by) { return {r.min + zv::Vec2(by), r.max - zv::Vec2(by)}; }
// The grey of a thing not open yet, whatever its own colour.
zv::Vec4 LockedGrey(float alpha) { return {0.47f, 0.50f, 0.56f, alpha}; }

}  // namespace

void InterfaceGeometry::TriColours(zv::Vec2 a, zv::Vec4 ca, zv::Vec2 b, zv::Vec4 cb, zv::Vec2 c, zv::Vec4 cc) {
  const zv::Vec2 uv = font_.SolidUv();
  out_->push_back({a, uv, ca});
  out_->push_back({b, uv, cb});
  out_->push_back({c, uv, cc});
}

void InterfaceGeometry::Outline(const zv::Rect& r, float radius, std::vector<zv::Vec2>& into) {
  into.clear();
  constexpr int kPerCorner = 7;
  const zv::Vec2 corners[4] = {{r.min.x + radius, r.min.y + radius},
                               {r.max.x - radius, r.min.y + radius},
                               {r.max.x - radius, r.max.y - radius},
                               {r.min.x + radius, r.max.y - radius}};
  for (int k = 0; k < 4; ++k) {
    const float start = 0.5f * kPi * static_cast<float>(k + 2);
    for (int i = 0; i <= kPerCorner; ++i) {
      const float a = start + 0.5f * kPi * static_cast<float>(i) / kPerCorner;
      into.push_back(corners[k] + zv::Vec2(std::cos(a), std::sin(a)) * radius);
    }
  }
}

// A fan from the centre: colour is linear in y, and so is a triangle's shading, so the fan shows
// the gradient exactly.
void InterfaceGeometry::Gradient(const zv::Rect& r, float radius, zv::Vec4 top, zv::Vec4 bottom) {
  if (r.Width() <= 0.0f || r.Height() <= 0.0f || (top.w <= 0.0f && bottom.w <= 0.0f)) return;
  radius = std::clamp(radius, 0.0f, std::min(r.Width(), r.Height()) * 0.5f);
  Outline(r, radius, outline_);
  auto at = [&](zv::Vec2 p) {
    const float t = std::clamp((p.y - r.min.y) / r.Height(), 0.0f, 1.0f);
    zv::Vec4 c = Mix(top, bottom, t);
    c.w = top.w + (bottom.w - top.w) * t;
    return c;
  };
  const zv::Vec2 m = r.Center();
  const zv::Vec4 cm = at(m);
  for (std::size_t i = 0; i < outline_.size(); ++i) {
    const zv::Vec2 a = outline_[i], b = outline_[(i + 1) % outline_.size()];
    TriColours(m, cm, a, at(a), b, at(b));
  }
}

void InterfaceGeometry::SoftShadow(const zv::Rect& r, float radius, float blur, zv::Vec4 colour) {
  if (colour.w <= 0.0f || r.Width() <= 0.0f || r.Height() <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, std::min(r.Width(), r.Height()) * 0.5f);
  Gradient(r, radius, colour, colour);
  // The same corner centres with a larger radius: the two rims pair up point for point.
  Outline(r, radius, outline_);
  const zv::Rect outer{r.min - zv::Vec2(blur), r.max + zv::Vec2(blur)};
  Outline(outer, radius + blur, outline2_);
  const zv::Vec4 clear = WithAlpha(colour, 0.0f);
  for (std::size_t i = 0; i < outline_.size(); ++i) {
    const std::size_t j = (i + 1) % outline_.size();
    TriColours(outline_[i], colour, outline2_[i], clear, outline2_[j], clear);
    TriColours(outline_[i], colour, outline2_[j], clear, outline_[j], colour);
  }
}

void InterfaceGeometry::Rim(const zv::Rect& r, float radius, float width, zv::Vec4 colour) {
  if (colour.w <= 0.0f || width <= 0.0f) return;
  radius = std::clamp(radius, width, std::max(width, std::min(r.Width(), r.Height()) * 0.5f));
  Outline(r, radius, outline_);
  Outline(Inset(r, width), radius - width, outline2_);
  for (std::size_t i = 0; i < outline_.size(); ++i) {
    const std::size_t j = (i + 1) % outline_.size();
    Quad(outline_[i], outline_[j], outline2_[j], outline2_[i], colour);
  }
}

void InterfaceGeometry::Star(zv::Vec2 m, float outer, float inner, zv::Vec4 colour) {
  for (int i = 0; i < 10; ++i) {
    const float a0 = -0.5f * kPi + kPi / 5.0f * static_cast<float>(i), a1 = a0 + kPi / 5.0f;
    const float r0 = i % 2 == 0 ? outer : inner, r1 = i % 2 == 0 ? inner : outer;
    Tri(m, m + zv::Vec2(std::cos(a0), std::sin(a0)) * r0, m + zv::Vec2(std::cos(a1), std::sin(a1)) * r1, colour);
  }
}

void InterfaceGeometry::SideCar(zv::Vec2 m, float u, zv::Vec4 body) {
  const zv::Vec4 glass{0.80f, 0.92f, 1.0f, body.w}, tyre{0.12f, 0.12f, 0.15f, body.w};
  // Cabin, then the body over its lower edge, then the wheels.
  Quad(m + zv::Vec2(-2.6f * u, -1.0f * u), m + zv::Vec2(-1.5f * u, -3.0f * u), m + zv::Vec2(1.6f * u, -3.0f * u),
       m + zv::Vec2(2.9f * u, -1.0f * u), Darker(body, 0.15f));
  Quad(m + zv::Vec2(-2.0f * u, -1.1f * u), m + zv::Vec2(-1.25f * u, -2.5f * u), m + zv::Vec2(-0.1f * u, -2.5f * u),
       m + zv::Vec2(-0.1f * u, -1.1f * u), glass);
  Quad(m + zv::Vec2(0.3f * u, -1.1f * u), m + zv::Vec2(0.3f * u, -2.5f * u), m + zv::Vec2(1.35f * u, -2.5f * u),
       m + zv::Vec2(2.2f * u, -1.1f * u), glass);
  Gradient({m + zv::Vec2(-5.0f * u, -1.2f * u), m + zv::Vec2(5.0f * u, 1.4f * u)}, 1.0f * u, Lighter(body, 0.2f), body);
  for (const float x : {-2.9f, 2.9f}) {
    Disc(m + zv::Vec2(x * u, 1.4f * u), 1.25f * u, tyre);
    Disc(m + zv::Vec2(x * u, 1.4f * u), 0.5f * u, {0.8f, 0.82f, 0.86f, body.w});
  }
}

// A blue parking plate with its P; the one for good wears a gold star.
void InterfaceGeometry::ParkingSign(const zv::Rect& r, zv::Vec4 plate, bool forever) {
  const zv::Vec2 m = r.Center();
  const float u = std::min(r.Width(), r.Height()) / 10.0f;
  const zv::Rect sign{m - zv::Vec2(3.8f * u), m + zv::Vec2(3.8f * u)};
  Gradient(sign, 1.4f * u, Lighter(plate, 0.15f), plate);
  Rim(sign, 1.4f * u, 0.5f * u, {1, 1, 1, plate.w});
  const zv::Vec4 ink{1, 1, 1, plate.w};
  const zv::Vec2 bowl = m + zv::Vec2(0.1f * u, -0.9f * u);
  Rect({m + zv::Vec2(-1.9f * u, -3.1f * u), m + zv::Vec2(-0.7f * u, 2.6f * u)}, ink);
  Rect({{m.x - 0.7f * u, bowl.y - 2.2f * u}, {bowl.x, bowl.y - 1.0f * u}}, ink);
  Rect({{m.x - 0.7f * u, bowl.y + 1.0f * u}, {bowl.x, bowl.y + 2.2f * u}}, ink);
  Arc(bowl, 1.0f * u, 2.2f * u, -0.5f * kPi, 0.5f * kPi, ink, 16);
  if (forever) {
    const zv::Vec2 at = m + zv::Vec2(-3.6f * u, -3.6f * u);  // top left: a count badge may sit top right
    Star(at + zv::Vec2(0, 0.25f * u), 2.3f * u, 1.05f * u, {0, 0, 0, 0.3f * plate.w});
    Star(at, 2.2f * u, 1.0f * u, {1.0f, 0.80f, 0.18f, plate.w});
  }
}

// A gold coin seen face on: a darker edge with the coin's thickness under it, a lighter face, a
// ring struck inside the rim and a star in the middle, and a gleam at the top left.
void InterfaceGeometry::Coin(zv::Vec2 m, float r, zv::Vec4 c) {
  Disc(m + zv::Vec2(0, 0.08f * r), r, Darker(c, 0.45f), 32);
  Disc(m, r, Darker(c, 0.22f), 32);
  Disc(m, 0.84f * r, Lighter(c, 0.12f), 32);
  Arc(m, 0.64f * r, 0.72f * r, 0.0f, 2.0f * kPi, Darker(c, 0.12f), 32);
  Star(m + zv::Vec2(0, 0.04f * r), 0.46f * r, 0.2f * r, Darker(c, 0.2f));
  Arc(m, 0.74f * r, 0.8f * r, 1.05f * kPi, 1.45f * kPi, WithAlpha(Lighter(c, 0.8f), 0.8f * c.w), 8);
}

// A heart with a dark rim and a gleam on its left lobe; a count may sit on it.
void InterfaceGeometry::Heart(zv::Vec2 m, float u, zv::Vec4 c) {
  auto shape = [&](float grow, zv::Vec4 ink, zv::Vec2 at) {
    Disc(at + zv::Vec2(-2.4f * u, -1.4f * u), (2.6f + grow) * u, ink);
    Disc(at + zv::Vec2(2.4f * u, -1.4f * u), (2.6f + grow) * u, ink);
    Tri(at + zv::Vec2(-(4.85f + grow) * u, -0.6f * u), at + zv::Vec2((4.85f + grow) * u, -0.6f * u),
        at + zv::Vec2(0, (4.6f + 1.4f * grow) * u), ink);
  };
  shape(0.35f, Darker(c, 0.45f), m);
  shape(0.0f, c, m);
  Disc(m + zv::Vec2(-2.9f * u, -2.1f * u), 0.9f * u, WithAlpha(Lighter(c, 0.7f), 0.85f * c.w));
}

// A cog: eight square teeth round a ring, the hub sunk in the middle.
void InterfaceGeometry::Gear(zv::Vec2 m, float u, zv::Vec4 c) {
  Disc(m, 3.6f * u, c, 32);
  for (int k = 0; k < 8; ++k) {
    const float a = kPi / 4.0f * static_cast<float>(k) + kPi / 8.0f;
    const zv::Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    Quad(m + d * (3.2f * u) - n * (1.0f * u), m + d * (4.9f * u) - n * (0.75f * u),
         m + d * (4.9f * u) + n * (0.75f * u), m + d * (3.2f * u) + n * (1.0f * u), c);
  }
  Disc(m, 2.0f * u, Darker(c, 0.18f), 24);
  Disc(m, 1.3f * u, {0.0f, 0.0f, 0.0f, 0.45f * c.w}, 24);
}

bool InterfaceGeometry::Picture(std::string_view s, const zv::Rect& r, zv::Vec4 c) {
  const zv::Vec2 m = r.Center();
  const float u = std::min(r.Width(), r.Height()) / 10.0f;
  if (s == "undo") {
    // An arrow that turns back on itself: out to the left along the top, round on the right.
    const zv::Vec2 o = m + zv::Vec2(1.2f * u, 0.6f * u);
    Arc(o, 1.7f * u, 3.0f * u, -0.5f * kPi, 0.5f * kPi, c, 18);
    Rect({o + zv::Vec2(-2.0f * u, -3.0f * u), o + zv::Vec2(0.05f * u, -1.7f * u)}, c);
    Rect({o + zv::Vec2(-3.0f * u, 1.7f * u), o + zv::Vec2(0.05f * u, 3.0f * u)}, c);
    Tri(o + zv::Vec2(-4.9f * u, -2.35f * u), o + zv::Vec2(-2.0f * u, -4.6f * u), o + zv::Vec2(-2.0f * u, -0.1f * u), c);
  } else if (s == "spot" || s == "spot-forever") {
    ParkingSign(r, c, s == "spot-forever");
  } else if (s == "bulb") {
    const zv::Vec2 g = m + zv::Vec2(0, -1.2f * u);
    for (int i = 0; i < 7; ++i) {
      const float a = -kPi + kPi / 6.0f * static_cast<float>(i);
      const zv::Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
      Quad(g + d * (3.6f * u) - n * (0.25f * u), g + d * (4.7f * u) - n * (0.25f * u),
           g + d * (4.7f * u) + n * (0.25f * u), g + d * (3.6f * u) + n * (0.25f * u), c);
    }
    Disc(g, 2.9f * u, c, 28);
    Disc(g + zv::Vec2(-1.0f * u, -1.0f * u), 0.8f * u, Lighter(c, 0.7f));
    Quad(g + zv::Vec2(-1.9f * u, 2.0f * u), g + zv::Vec2(1.9f * u, 2.0f * u), g + zv::Vec2(1.3f * u, 3.4f * u),
         g + zv::Vec2(-1.3f * u, 3.4f * u), c);
    const zv::Vec4 base{0.75f, 0.78f, 0.84f, c.w};
    Rect({g + zv::Vec2(-1.3f * u, 3.5f * u), g + zv::Vec2(1.3f * u, 4.2f * u)}, base);
    Rect({g + zv::Vec2(-1.1f * u, 4.4f * u), g + zv::Vec2(1.1f * u, 5.1f * u)}, base);
  } else if (s == "star") {
    Star(m, 5.0f * u, 2.3f * u, c);
  } else if (s == "coin") {
    Coin(m - zv::Vec2(0, 0.2f * u), 4.6f * u, c);  // its thickness shows below
  } else if (s == "heart") {
    Heart(m, 0.92f * u, c);  // the rim fits inside
  } else if (s == "gear") {
    Gear(m, u, c);
  } else if (s == "house") {
    // A roof with its eaves and a chimney over a wall with a door.
    const zv::Vec4 door = Mix(c, {0.25f, 0.27f, 0.32f, c.w}, 0.7f);
    Rect({m + zv::Vec2(1.6f * u, -4.3f * u), m + zv::Vec2(2.8f * u, -1.6f * u)}, c);
    Tri(m + zv::Vec2(0, -4.8f * u), m + zv::Vec2(4.9f * u, -0.2f * u), m + zv::Vec2(-4.9f * u, -0.2f * u), c);
    Rect({m + zv::Vec2(-3.4f * u, -0.6f * u), m + zv::Vec2(3.4f * u, 4.4f * u)}, c);
    RoundedRect({m + zv::Vec2(-1.1f * u, 1.0f * u), m + zv::Vec2(1.1f * u, 4.4f * u)}, 0.5f * u, door);
  } else if (s == "pause") {
    for (const float x : {-2.9f, 1.1f})
      RoundedRect({m + zv::Vec2(x * u, -4.0f * u), m + zv::Vec2((x + 1.8f) * u, 4.0f * u)}, 0.6f * u, c);
  } else if (s == "restart") {
    // A round arrow: most of a ring, its head at the top right pointing on round.
    const float a0 = -0.35f * kPi, a1 = 1.3f * kPi;
    Arc(m, 2.6f * u, 3.9f * u, a0, a1, c, 28);
    const zv::Vec2 d(std::cos(a0), std::sin(a0)), t(d.y, -d.x);  // t: backwards along the ring
    const zv::Vec2 base = m + d * (3.25f * u);
    Tri(base + d * (2.2f * u), base - d * (2.2f * u), base - t * (2.2f * u), c);
  } else if (s == "car") {
    SideCar(m + zv::Vec2(0, 0.6f * u), u * 0.95f, c);
  } else if (s == "app-icon") {
    // The game's icon as a promotion shows it: a rounded plate with a car.
    Gradient(r, 2.2f * u, Lighter(c, 0.25f), Darker(c, 0.1f));
    Rim(r, 2.2f * u, 0.35f * u, {1, 1, 1, 0.35f * c.w});
    SideCar(m + zv::Vec2(0, 0.8f * u), 0.75f * u, {0.98f, 0.80f, 0.20f, c.w});
  } else if (s == "promo-art") {
    // A small lot from above: bays on dark paving, cars of many colours, a road along the foot.
    Gradient(r, 3.0f * u, {0.20f, 0.24f, 0.30f, c.w}, {0.13f, 0.16f, 0.21f, c.w});
    const zv::Vec4 cars[] = {{0.95f, 0.33f, 0.30f, c.w}, {0.25f, 0.60f, 0.98f, c.w}, {0.98f, 0.80f, 0.20f, c.w},
                             {0.30f, 0.80f, 0.45f, c.w}, {0.75f, 0.45f, 0.95f, c.w}, {0.98f, 0.55f, 0.20f, c.w}};
    const float w = r.Width(), h = r.Height();
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col) {
        const zv::Vec2 at = r.min + zv::Vec2(w * (0.17f + 0.22f * static_cast<float>(col)),
                                             h * (0.25f + 0.3f * static_cast<float>(row)));
        Rect({at + zv::Vec2(-0.1f * w, -0.13f * h), at + zv::Vec2(-0.09f * w, 0.13f * h)}, {1, 1, 1, 0.5f * c.w});
        const zv::Vec4 body = cars[(row * 4 + col * 5) % 6];
        const zv::Rect car{at - zv::Vec2(0.06f * w, 0.11f * h), at + zv::Vec2(0.06f * w, 0.11f * h)};
        Gradient(car, 0.03f * w, Lighter(body, 0.2f), body);
        Rect({car.min + zv::Vec2(0.02f * w, 0.04f * h), {car.max.x - 0.02f * w, car.min.y + 0.08f * h}},
             {0.15f, 0.2f, 0.3f, 0.8f * c.w});
      }
    Rect({{r.min.x + 0.05f * w, r.max.y - 0.2f * h}, {r.max.x - 0.05f * w, r.max.y - 0.08f * h}},
         {0.30f, 0.33f, 0.38f, c.w});
    for (int i = 0; i < 6; ++i) {
      const float x = r.min.x + w * (0.1f + 0.15f * static_cast<float>(i));
      Rect({{x, r.max.y - 0.145f * h}, {x + 0.07f * w, r.max.y - 0.135f * h}}, {1, 1, 1, 0.8f * c.w});
    }
  } else {
    return false;
  }
  return true;
}

void InterfaceGeometry::Styled(const zv::Image& image, const zv::Rect& r, float k, zv::Vec4 c) {
  const float h = r.Height(), a = c.w;
  // A level button shows its locked picture when the map says it is not open yet.
  const zv::ImageStyle style = image.sprite == "level-locked" ? zv::ImageStyle::Locked : image.style;
  switch (style) {
    case zv::ImageStyle::Plain:
      return;
    case zv::ImageStyle::Backdrop:
      Gradient(r, 0.0f, c, Darker(c, 0.35f));
      return;
    case zv::ImageStyle::Card: {
      const float radius = 48.0f * k;
      SoftShadow(Moved(r, {0, 16 * k}), radius, 40 * k, {0, 0, 0, 0.45f * a});
      Gradient(r, radius, Lighter(c, 0.12f), Darker(c, 0.12f));
      Rim(r, radius, 4 * k, {1, 1, 1, 0.12f * a});
      return;
    }
    case zv::ImageStyle::Button:
    case zv::ImageStyle::Tile: {
      const float radius = style == zv::ImageStyle::Tile ? 0.2f * h : std::min(0.32f * h, 44.0f * k);
      const float depth = std::clamp(0.07f * h, 3.0f * k, 10.0f * k);
      SoftShadow(Moved(r, {0, depth + 4 * k}), radius, 12 * k, {0, 0, 0, 0.3f * a});
      Gradient(Moved(r, {0, depth}), radius, Darker(c, 0.3f), Darker(c, 0.45f));
      Gradient(r, radius, Lighter(c, 0.22f), c);
      // A gloss over the top half.
      const zv::Rect gloss{r.min + zv::Vec2(0.35f * radius, 5 * k), {r.max.x - 0.35f * radius, r.min.y + 0.46f * h}};
      Gradient(gloss, radius * 0.7f, {1, 1, 1, 0.24f * a}, {1, 1, 1, 0.04f * a});
      if (style == zv::ImageStyle::Tile) Picture(image.sprite, r, c);
      return;
    }
    case zv::ImageStyle::Bar:
      Gradient(r, 0.5f * h, Lighter(c, 0.08f), c);
      Rim(r, 0.5f * h, 3 * k, {1, 1, 1, 0.10f * a});
      return;
    case zv::ImageStyle::Badge: {
      const float radius = 0.5f * std::min(h, r.Width());
      SoftShadow(Moved(r, {0, 3 * k}), radius, 5 * k, {0, 0, 0, 0.35f * a});
      Gradient(r, radius, {1, 1, 1, a}, {0.88f, 0.90f, 0.94f, a});
      Gradient(Inset(r, 4 * k), radius - 4 * k, Lighter(c, 0.2f), Darker(c, 0.12f));
      return;
    }
    case zv::ImageStyle::Locked: {
      const float radius = std::min(0.2f * h, 40.0f * k);
      // Sunk into the row rather than raised: nothing to press yet.
      Gradient(r, radius, Darker(LockedGrey(a), 0.18f), LockedGrey(a));
      Rim(r, radius, 4 * k, {0, 0, 0, 0.18f * a});
      const float u = std::min(r.Width(), r.Height()) / 11.0f;
      Padlock(r.Center() + zv::Vec2(0, -0.12f * h), u, {0.90f, 0.92f, 0.95f, a});
      return;
    }
    case zv::ImageStyle::Logo: {
      const float radius = 0.3f * h;
      SoftShadow(Moved(r, {0, 18 * k}), radius, 44 * k, {0, 0, 0, 0.5f * a});
      Gradient(Moved(r, {0, 14 * k}), radius, Darker(c, 0.45f), Darker(c, 0.55f));
      Gradient(r, radius, Lighter(c, 0.3f), c);
      Rim(Inset(r, 10 * k), radius - 10 * k, 5 * k, {1, 1, 1, 0.35f * a});
      // A car driving over the plate's top edge.
      SideCar({r.Center().x, r.min.y - 0.05f * h}, 0.09f * h, {0.98f, 0.80f, 0.20f, a});
      return;
    }
  }
}

void InterfaceGeometry::AppendLabel(const zv::Text& text, const zv::Rect& r, float k, std::vector<UiVertex>& out) {
  out_ = &out;
  StyledText(text, r, k, 1.0f);
  out_ = nullptr;
}

void InterfaceGeometry::StyledText(const zv::Text& text, const zv::Rect& r, float k, float alpha) {
  float px = text.fontSize * k;
  if (text.fit && !text.text.empty()) {
    const float room = r.Width() * 0.9f, w = font_.LineWidth(text.text, px);
    if (w > room && w > 0.0f) px *= room / w;
  }
  const zv::Vec4 colour{text.color.x, text.color.y, text.color.z, text.color.w * alpha};
  if (text.shadow) {
    const zv::Vec2 off{0.0f, std::max(1.0f, 0.07f * px)};
    TextIn(text.text, Moved(r, off), px, text.alignment, {0, 0, 0, 0.35f * colour.w}, !text.fit);
  }
  TextIn(text.text, r, px, text.alignment, colour, !text.fit);
}

}  // namespace zorvane::render
