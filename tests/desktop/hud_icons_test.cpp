// The heads-up display's pictures as the renderer draws them: each a shape of its own inside its
// rect (not the flat rectangle of a sprite nobody draws), told apart where a player looks for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/assembly/GameApp.h"
#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/store/MemoryStore.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

// Checks icons by sampling the triangles the renderer produces instead of comparing images. Draw
// builds a small world with one picture and returns its vertices; At finds the colour on top at a
// point, and Covered and Near turn such samples into coverage and colour checks. The first two
// tests use these on single sprites, while the last loads the real content and checks which sprite
// and words each named button carries.
const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

// One picture of 200 x 200 in the middle of a 1080 x 1920 canvas (one unit a pixel).
std::vector<UiVertex> Draw(const std::string& sprite, zv::Vec4 colour) {
  zv::testing::TestWorld t;
  t.Build([&] {
    zv::GameObject& root = t.world.CreateObject("Canvas");
    root.AddComponent<zv::Canvas>();
    zv::GameObject& o = t.world.CreateObject("Picture", &root);
    // With no position set the picture sits in the canvas centre, covering x 440 to 640 and y 860
    // to 1060, the limits the first test checks.
    o.AddComponent<zv::RectTransform>().sizeDelta = {200, 200};
    auto& image = o.AddComponent<zv::Image>();
    image.sprite = sprite;
    image.color = colour;
  });
  std::vector<UiVertex> out;
  InterfaceGeometry(TestFont()).Build(t.world, {1080.0f, 1920.0f}, out);
  return out;
}

// The sign tells on which side of the line from a to b the point lies, and zero means on it. For a
// (0,0), b (10,0) and p (3,4) it gives 40.
float Cross(zv::Vec2 a, zv::Vec2 b, zv::Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The colour on top at `p` (later triangles over earlier ones), or none.
std::optional<zv::Vec4> At(const std::vector<UiVertex>& v, zv::Vec2 p) {
  std::optional<zv::Vec4> top;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const float d0 = Cross(v[i].position, v[i + 1].position, p), d1 = Cross(v[i + 1].position, v[i + 2].position, p),
                d2 = Cross(v[i + 2].position, v[i].position, p);
    // Either sign is accepted, so the winding order of a triangle does not matter, and a point on
    // an edge counts as inside.
    const bool inside = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    // The first vertex's colour stands for the whole triangle. Nearly transparent triangles are
    // passed over, so they neither hide what lies below nor count as drawn.
    if (inside && v[i].colour.w > 0.01f) top = v[i].colour;
  }
  return top;
}

// Where the picture lies: `x`, `y` in tenths of the rect from its centre (screen y down).
std::optional<zv::Vec4> At(const std::vector<UiVertex>& v, float x, float y) {
  // The rect is 200 px wide, so a tenth is 20 px: (-4.2, -3.5) becomes pixel (456, 890).
  return At(v, zv::Vec2(540.0f, 960.0f) + zv::Vec2(x, y) * 20.0f);
}

// Share of a 20 x 20 grid over the rect that the picture covers.
float Covered(const std::vector<UiVertex>& v) {
  // Samples sit at cell centres, from -4.75 to 4.75 in steps of half a tenth, so none falls on the
  // rect's border.
  int hit = 0;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      if (At(v, -4.75f + 0.5f * static_cast<float>(i), -4.75f + 0.5f * static_cast<float>(j))) ++hit;
  return static_cast<float>(hit) / 400.0f;
}

bool Near(const std::optional<zv::Vec4>& c, zv::Vec4 want) {
  // Compares red, green and blue but not alpha. The tolerance admits shading: a grey of 0.8 is
  // about 0.30 from the white used here. Nothing drawn is never near, so a false result means
  // either a gap or another colour, while a false At means a gap.
  return c && glm::length(zv::Vec3(*c) - zv::Vec3(want)) < 0.35f;
}

TEST(HudIcons, EachPictureIsAShapeInsideItsRect) {
  const zv::Vec4 white{0.96f, 0.97f, 0.99f, 1.0f}, gold{0.98f, 0.76f, 0.18f, 1.0f}, red{0.88f, 0.27f, 0.25f, 1.0f};
  struct Case {
    const char* sprite;
    zv::Vec4 colour;
  };
  for (const Case& c : {Case{"house", white}, Case{"pause", white}, Case{"heart", red}, Case{"coin", gold},
                        Case{"gear", white}, Case{"restart", white}}) {
    SCOPED_TRACE(c.sprite);
    const auto v = Draw(c.sprite, c.colour);
    // A flat rectangle needs only two triangles, 6 vertices; this asks for at least five
    // triangles.
    ASSERT_GT(v.size(), 12u);
    for (const UiVertex& p : v) {
      EXPECT_GE(p.position.x, 440.0f - 1.0f);
      EXPECT_LE(p.position.x, 640.0f + 1.0f);
      EXPECT_GE(p.position.y, 860.0f - 1.0f);
      EXPECT_LE(p.position.y, 1060.0f + 1.0f);
    }
    const float covered = Covered(v);
    // Together the two limits ask for more than 80 and fewer than 340 of the 400 samples.
    EXPECT_GT(covered, 0.2f) << "hardly anything drawn";
    EXPECT_LT(covered, 0.85f) << "a filled block, not a picture";
  }
}

// What makes each one read as what it is.
TEST(HudIcons, EachPictureShowsWhatItStandsFor) {
  const zv::Vec4 white{0.96f, 0.97f, 0.99f, 1.0f}, gold{0.98f, 0.76f, 0.18f, 1.0f}, red{0.88f, 0.27f, 0.25f, 1.0f};

  const auto house = Draw("house", white);
  EXPECT_TRUE(Near(At(house, 0.0f, -3.5f), white)) << "the roof's ridge";
  EXPECT_FALSE(At(house, -4.2f, -3.5f)) << "sky beside the roof";
  EXPECT_TRUE(Near(At(house, -2.5f, 3.0f), white)) << "the wall";
  // Passes for an opening as well as for a door in another colour.
  EXPECT_FALSE(Near(At(house, 0.0f, 3.0f), white)) << "the door stands out of the wall";

  const auto pause = Draw("pause", white);
  EXPECT_TRUE(Near(At(pause, -2.0f, 0.0f), white));
  EXPECT_TRUE(Near(At(pause, 2.0f, 0.0f), white));
  EXPECT_FALSE(At(pause, 0.0f, 0.0f)) << "a gap between the two bars";

  const auto heart = Draw("heart", red);
  EXPECT_TRUE(Near(At(heart, 0.0f, 0.5f), red)) << "room for the count";
  EXPECT_FALSE(At(heart, 0.0f, -3.9f)) << "the dip between the lobes";
  EXPECT_FALSE(At(heart, -4.5f, 4.0f)) << "the point, not a square foot";

  const auto coin = Draw("coin", gold);
  const auto edge = At(coin, 4.2f, -0.2f), face = At(coin, 0.0f, 2.3f), mark = At(coin, 0.0f, -0.2f);
  // The lines below dereference all three samples, so a missing one has to stop the test here.
  ASSERT_TRUE(edge && face && mark);
  EXPECT_LT(edge->x + edge->y + edge->z, face->x + face->y + face->z) << "a darker edge round the face";
  EXPECT_GT(glm::length(zv::Vec3(*mark) - zv::Vec3(*face)), 0.05f) << "a mark struck in the middle";
  EXPECT_FALSE(At(coin, -4.8f, -4.8f)) << "round";

  const auto gear = Draw("gear", white);
  EXPECT_TRUE(Near(At(gear, 2.8f, 0.0f), white)) << "the ring";
  EXPECT_FALSE(Near(At(gear, 0.0f, 0.0f), white)) << "the hub";
  // Teeth and gaps round the rim.
  int teeth = 0;
  for (int k = 0; k < 32; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 32.0f;
    // Samples every 11.25 degrees at 88 px from the centre. The count is of samples that hit, not
    // of teeth: a plain disc reaching this far would give 32 and a smaller one 0, and both fail
    // the limits below.
    if (At(gear, 4.4f * std::cos(a), 4.4f * std::sin(a))) ++teeth;
  }
  EXPECT_GT(teeth, 6);
  EXPECT_LT(teeth, 26);
}

// In the assembled game the play screen's buttons show these pictures and no words; a retry
// shows its arrow before its words.
TEST(HudIcons, ThePlayScreenShowsPicturesWhereItShowedWords) {
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  store.SetInt("Level no", 13);
  zv::DefaultServices defaults;
  // Declared after the app, store and services, so it is destroyed before them.
  zv::World world(defaults.Fill({.store = &store}));
  app->Install(world);
  world.LoadScene(assembly::GameApp::kLevelSceneBase + 13);
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  auto words = [&](const zv::GameObject& button) {
    // The label is found by name, the button's own name followed by " label". A missing label and
    // an empty one both come back as no words.
    const zv::GameObject* label = button.ChildNamed(button.Name() + " label");
    const zv::Text* t = label ? label->Find<zv::Text>() : nullptr;
    return t ? t->text : std::string();
  };
  auto picture = [&](const zv::GameObject& o) {
    // Looks at direct children only and takes the first with a sprite; an image on the button
    // itself is not considered.
    for (const zv::GameObject* child : o.transform().Children())
      if (const zv::Image* image = child->Find<zv::Image>(); image && !image->sprite.empty()) return image->sprite;
    return std::string();
  };
  struct Case {
    const char* button;
    const char* sprite;
    bool keepsWords;
  };
  for (const Case c : {Case{"_homeButton", "house", false}, Case{"_pauseButton", "pause", false},
                       Case{"HomeButton", "house", false}, Case{"settingButton", "gear", false},
                       Case{"restartButton", "restart", false}, Case{"tryagainbtn", "restart", true},
                       Case{"tryagainbtnrestar_p", "restart", true}, Case{"hintRestartButton", "restart", true}}) {
    const zv::GameObject* b = world.FindObject(c.button);
    ASSERT_TRUE(b) << c.button;
    EXPECT_NE(b->Find<zv::Button>(), nullptr) << c.button << " is still a button, found by its name";
    EXPECT_EQ(picture(*b), c.sprite) << c.button;
    // Works in both directions: a button marked false must have no words left, and one marked true
    // must still have some.
    EXPECT_EQ(words(*b).empty(), !c.keepsWords) << c.button << ": \"" << words(*b) << "\"";
  }
  for (const auto& [name, sprite] : {std::pair{"Heart", "heart"}, std::pair{"Coin icon", "coin"}}) {
    const zv::GameObject* o = world.FindObject(name);
    ASSERT_TRUE(o) << name;
    // Here the image is on the named object itself, not on a child as with the buttons.
    EXPECT_EQ(o->Find<zv::Image>()->sprite, sprite);
  }
}

}  // namespace
}  // namespace zorvane::render
