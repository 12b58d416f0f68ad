// Styled interface shapes as the renderer draws them: where their triangles land and in which
// colours, shrunk labels, and the punctuation the font bakes beside Latin-1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

// One image in the middle of a 1080 x 1920 canvas (the screen the same size: one unit a pixel).
struct StyledImage {
  zv::testing::TestWorld t;
  zv::Image* image = nullptr;
  zv::Text* text = nullptr;
  const zv::Rect rect{{340.0f, 860.0f}, {740.0f, 1060.0f}};

  StyledImage() {
    t.Build([&] {
      zv::GameObject& root = t.world.CreateObject("Canvas");
      root.AddComponent<zv::Canvas>();
      zv::GameObject& o = t.world.CreateObject("Thing", &root);
      auto& r = o.AddComponent<zv::RectTransform>();
      r.sizeDelta = rect.max - rect.min;
      image = &o.AddComponent<zv::Image>();
      text = &o.AddComponent<zv::Text>();
      text->alignment = zv::TextAlign::Center;
    });
  }
  std::vector<UiVertex> Draw() {
    std::vector<UiVertex> out;
    InterfaceGeometry(TestFont()).Build(t.world, {1080.0f, 1920.0f}, out);
    return out;
  }
};

float Brightness(const zv::Vec4& c) { return c.x + c.y + c.z; }

TEST(InterfaceStyleTest, EachStyleDrawsAroundItsRectInItsOwnColours) {
  const zv::Vec4 blue{0.22f, 0.55f, 0.95f, 1.0f};
  struct Case {
    zv::ImageStyle style;
    float reach;        // how far beyond the rect a shadow or base may go, in pixels
    bool litFromAbove;  // the top of the face is lighter than its foot
    bool showsColour;   // the image's own colour shows
  };
  const Case cases[] = {
      {zv::ImageStyle::Backdrop, 0.0f, true, true}, {zv::ImageStyle::Card, 60.0f, true, true},
      {zv::ImageStyle::Button, 30.0f, true, true},  {zv::ImageStyle::Tile, 30.0f, true, true},
      {zv::ImageStyle::Bar, 0.0f, true, true},      {zv::ImageStyle::Badge, 12.0f, false, true},
      {zv::ImageStyle::Locked, 0.0f, false, false}, {zv::ImageStyle::Logo, 70.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    StyledImage s;
    s.image->style = c.style;
    s.image->color = blue;
    const auto out = s.Draw();
    ASSERT_FALSE(out.empty());
    bool colour = false;
    for (const UiVertex& v : out) {
      // The logo's car drives over its top edge: it may reach up by half the plate's height.
      const float up = c.style == zv::ImageStyle::Logo ? 0.5f * s.rect.Height() : c.reach;
      EXPECT_GE(v.position.x, s.rect.min.x - c.reach - 0.5f);
      EXPECT_LE(v.position.x, s.rect.max.x + c.reach + 0.5f);
      EXPECT_GE(v.position.y, s.rect.min.y - up - 0.5f);
      EXPECT_LE(v.position.y, s.rect.max.y + c.reach + 0.5f);
      if (glm::length(zv::Vec3(v.colour) - zv::Vec3(blue)) < 0.15f) colour = true;
    }
    EXPECT_EQ(colour, c.showsColour);
    if (c.litFromAbove) {
      // The face: the vertices of the image's hue nearest the rect's top and foot.
      const UiVertex *top = nullptr, *foot = nullptr;
      for (const UiVertex& v : out) {
        if (v.colour.w < 0.99f || v.colour.z <= v.colour.x) continue;  // shadows, gloss, rims
        if (v.position.y < s.rect.min.y - 0.5f || v.position.y > s.rect.max.y + 0.5f) continue;
        if (!top || v.position.y < top->position.y) top = &v;
        if (!foot || v.position.y > foot->position.y) foot = &v;
      }
      ASSERT_TRUE(top && foot);
      EXPECT_GT(Brightness(top->colour), Brightness(foot->colour) + 0.05f);
    }
  }
}

// A locked thing reads as locked whatever colour its builder gave it: grey with a light padlock.
TEST(InterfaceStyleTest, LockedShowsGreyAndAPadlockAlsoForALevelsLockedPicture) {
  for (const auto& [style, sprite] :
       {std::pair{zv::ImageStyle::Locked, "lock"}, std::pair{zv::ImageStyle::Button, "level-locked"}}) {
    StyledImage s;
    s.image->style = style;
    s.image->sprite = sprite;
    s.image->color = {0.98f, 0.76f, 0.18f, 1.0f};
    bool padlock = false;
    for (const UiVertex& v : s.Draw()) {
      EXPECT_LT(std::abs(v.colour.x - v.colour.z), 0.15f) << sprite << ": a coloured vertex";
      if (Brightness(v.colour) > 2.6f && v.position.y < s.rect.Center().y) padlock = true;
    }
    EXPECT_TRUE(padlock) << sprite;
  }
}

// A label that may not wrap is made smaller until one line fits; the rest wrap between words.
TEST(InterfaceStyleTest, AFittedLabelShrinksToOneLineInsideItsRect) {
  StyledImage s;
  s.image->SetEnabled(false);
  s.text->text = "Watch an ad for a life, or two";
  s.text->fontSize = 84.0f;
  auto lines = [&] {
    const auto out = s.Draw();
    float left = 1e9f, right = -1e9f, top = 1e9f, foot = -1e9f;
    for (const UiVertex& v : out) {
      left = std::min(left, v.position.x);
      right = std::max(right, v.position.x);
      top = std::min(top, v.position.y);
      foot = std::max(foot, v.position.y);
    }
    EXPECT_GE(left, s.rect.min.x - 1.0f);
    EXPECT_LE(right, s.rect.max.x + 1.0f);
    return (foot - top) / (s.text->fontSize * 1.15f);
  };
  EXPECT_GT(lines(), 1.5f) << "wraps when it may";
  s.text->fit = true;
  const float fitted = lines();
  EXPECT_LT(fitted, 1.0f) << "one line";
  // Not shrunk further than it needs: the line takes most of the width.
  s.text->shadow = true;
  const auto out = s.Draw();
  ASSERT_FALSE(out.empty());
  const auto [l, r] =
      std::minmax_element(out.begin(), out.end(), [](auto& a, auto& b) { return a.position.x < b.position.x; });
  EXPECT_GT(r->position.x - l->position.x, 0.8f * s.rect.Width());
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const UiVertex& v) {
    return v.colour.x < 0.01f && v.colour.w > 0.0f;
  })) << "no shadow drawn";
}

TEST(FontTest, DashesQuotesAndEllipsisHaveGlyphsOfTheirOwn) {
  const Font& font = TestFont();
  for (const std::uint32_t cp : {0x2013u, 0x2014u, 0x2019u, 0x201Cu, 0x2026u}) EXPECT_TRUE(font.Has(cp)) << cp;
  EXPECT_FALSE(font.Has(0x2190u));  // beyond the baked ranges: drawn as '?'
  std::vector<GlyphQuad> dash, question;
  font.LayoutLine("\xE2\x80\x94", {0, 0}, 64.0f, dash);
  font.LayoutLine("?", {0, 0}, 64.0f, question);
  ASSERT_EQ(dash.size(), 1u);
  ASSERT_EQ(question.size(), 1u);
  EXPECT_NE(dash[0].uv0, question[0].uv0);
  // A dash is wider than it is tall.
  EXPECT_GT(dash[0].p1.x - dash[0].p0.x, 3.0f * (dash[0].p1.y - dash[0].p0.y));
}

}  // namespace
}  // namespace zorvane::render
