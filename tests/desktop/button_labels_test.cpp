// Every button's words, as the renderer draws them, on phones from 9:16 to 9:21.5 and a 3:4
// tablet: one line inside the button, not shrunk out of reading size; and the boosters' count
// badges inside their buttons, their numbers inside the badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/assembly/GameApp.h"
#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

// Loads the shipped content into a world with an in-memory store, runs it until a scene is up,
// then compares where glyphs land with the rectangles meant to hold them. Load must come first,
// since it creates the world that the checks read. The checks do not advance that world; they lay
// it out again for each screen size, through the renderer's own InterfaceGeometry and one font
// loaded on first use.
const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

const zv::Vec2 kScreens[] = {{1080, 1920}, {1080, 2340}, {1080, 2580}, {1536, 2048}};

std::string Show(const zv::Rect& r) {
  return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
         std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}
// Grows out by slack on each side: with 1.0, ink starting at x 99 still passes against a button
// starting at 100.
bool Inside(const zv::Rect& in, const zv::Rect& out, float slack) {
  return in.min.x >= out.min.x - slack && in.min.y >= out.min.y - slack && in.max.x <= out.max.x + slack &&
         in.max.y <= out.max.y + slack;
}

// Where a text's glyphs land, and the pixel height it was asked for.
zv::Rect Ink(const zv::Text& t, zv::Vec2 screen, float* px) {
  const zv::Canvas* canvas = zv::Canvas::RootOf(t.gameObject());
  // Turns canvas units into pixels: a font size of 40 at a factor of 1.5 asks for 60 px. This is
  // the size before any shrinking, so callers can tell how much the drawn line lost.
  const float k = canvas->ScaleFactor(screen);
  *px = t.fontSize * k;
  std::vector<UiVertex> v;
  InterfaceGeometry(TestFont()).AppendLabel(t, zv::ComputeScreenRect(t.gameObject(), screen), k, v);
  // Inverted corners, so that the first vertex sets both. Without vertices the width stays
  // negative, which the reading-size check rejects.
  zv::Rect ink{zv::Vec2(1e9f), zv::Vec2(-1e9f)};
  for (const UiVertex& p : v) {
    ink.min = glm::min(ink.min, p.position);
    ink.max = glm::max(ink.max, p.position);
  }
  return ink;
}

class ButtonLabels : public ::testing::Test {
 protected:
  void Load(int scene, int reached) {
    std::vector<content::ContentError> errors;
    app_ = assembly::GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
    ASSERT_TRUE(app_) << (errors.empty() ? "" : errors.front().ToString());
    zv::RunState::StartRun();
    // Stored before the world is built, so the scene finds the reached level when it loads.
    store_.SetInt("Level no", reached);
    world_ = std::make_unique<zv::World>(defaults_.Fill({.store = &store_}));
    app_->Install(*world_);
    world_->LoadScene(scene);
    for (int i = 0; i < 5; ++i) world_->Frame(0.02f);
  }
  void ExpectEveryLabelFits() {
    std::size_t seen = 0;
    for (zv::Button* b : world_->FindAll<zv::Button>()) {
      const zv::GameObject& o = b->gameObject();
      const zv::GameObject* label = o.ChildNamed(o.Name() + " label");
      const zv::Text* t = label ? label->Find<zv::Text>() : nullptr;
      if (!t || t->text.empty()) continue;
      for (const zv::Vec2 screen : kScreens) {
        const zv::Rect button = zv::ComputeScreenRect(o, screen);
        if (button.Width() < 1.0f) continue;  // scaled to nothing until its moment
        ++seen;
        float px = 0.0f;
        const zv::Rect ink = Ink(*t, screen, &px);
        const std::string what =
            o.Name() + " \"" + t->text + "\" at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        EXPECT_TRUE(Inside(ink, button, 1.0f)) << what << ": " << Show(ink) << " outside " << Show(button);
        // At 40 px the ink may be almost 56 px high, which leaves room for ascenders and
        // descenders but not for a second line.
        EXPECT_LT(ink.Height(), 1.4f * px) << what << ": more than one line";
        // Shrunk to fit, but still of reading size: the line drawn at least 55 % as wide as at its size.
        EXPECT_GT(ink.Width(), 0.55f * TestFont().LineWidth(t->text, px))
            << what << ": shrunk too far; widen the button or shorten the words";
      }
    }
    // Counts pairs of button and screen, so with four screens at least 11 buttons must have been
    // measured; otherwise a scene that failed to appear would pass unnoticed.
    EXPECT_GT(seen, 40u);
  }

  // Members are destroyed in reverse order, so the world goes before the app, services and store
  // it was built on.
  zv::MemoryStore store_;
  zv::DefaultServices defaults_;
  std::unique_ptr<assembly::GameApp> app_;
  std::unique_ptr<zv::World> world_;
};

TEST_F(ButtonLabels, MenusMapAndPanelsKeepTheirWordsOnOneLineInside) {
  Load(assembly::GameApp::kLoadingScene, 92);
  for (int i = 0; i < 100; ++i) world_->Frame(0.02f);  // on to the game scene with the menu
  ExpectEveryLabelFits();
}

TEST_F(ButtonLabels, PlayScreensKeepTheirWordsAndBadgesInside) {
  Load(assembly::GameApp::kLevelSceneBase + 13, 13);
  ExpectEveryLabelFits();
  std::size_t badges = 0;
  for (const char* name : {"reverseMovesText", "tSlotText", "pSlotText", "hintPriceText"}) {
    const zv::GameObject* count = world_->FindObject(name);
    ASSERT_TRUE(count) << name;
    const zv::GameObject* button = count->transform().Parent();
    ASSERT_TRUE(button);
    const zv::Image* badge = count->Find<zv::Image>();
    ASSERT_TRUE(badge) << name << " has no badge";
    EXPECT_EQ(badge->style, zv::ImageStyle::Badge) << name;
    for (const zv::Vec2 screen : kScreens) {
      const zv::Rect b = zv::ComputeScreenRect(*count, screen), around = zv::ComputeScreenRect(*button, screen);
      EXPECT_TRUE(Inside(b, around, 0.5f)) << name << " badge " << Show(b) << " outside its button " << Show(around);
      float px = 0.0f;
      const zv::Rect ink = Ink(*count->Find<zv::Text>(), screen, &px);
      EXPECT_TRUE(Inside(ink, b, 1.0f)) << name << " number " << Show(ink) << " outside its badge " << Show(b);
      ++badges;
    }
  }
  // Four names on four screens; a change to either list changes this number.
  EXPECT_EQ(badges, 16u);
}

}  // namespace
}  // namespace zorvane::render
