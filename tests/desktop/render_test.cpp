// The renderer's geometry: what the drawn triangles say about the game's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "app/desktop/DataFolder.h"
#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "app/render/SceneGeometry.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

// Builds vertex lists from small worlds and searches them for the colours and places that the
// game's state calls for. Scene colours are compared after lighting, interface colours as they
// were set. The interface tests share a scene with one red panel, and every draw of it uses a new
// builder, so no picture depends on an earlier one. The last two tests leave drawing aside and
// check text decoding and the choice of a data folder.
bool Near(const zv::Vec4& a, const zv::Vec4& b) { return glm::length(a - b) < 1e-4f; }

// The statics load the font on the first call only. The result is kept, so after a failed load
// each later call reports the failure again in the test that made it.
const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

TEST(SceneGeometryTest, SpotsShowFreeReservedAndTaken) {
  zv::testing::TestWorld t;
  ParkingPoint *free = nullptr, *reserved = nullptr, *taken = nullptr;
  t.Build([&] {
    // Spots are placed 10 apart in z while the search below reaches less than 2 either way, so one
    // spot's fill cannot be taken for another's.
    auto spot = [&](float z) -> ParkingPoint& {
      zv::GameObject& o = t.world.CreateObject("Point");
      o.transform().SetPosition({-15.0f, 0.0f, z});
      return o.AddComponent<ParkingPoint>();
    };
    free = &spot(0.0f);
    reserved = &spot(10.0f);
    taken = &spot(20.0f);
  });
  zv::GameObject& car = t.world.CreateObject("Car");
  free->isnull = true;
  // Reserved and taken both have `isnull` false; the car set below is all that tells them apart.
  reserved->isnull = false;
  taken->isnull = false;
  taken->car = car;

  std::vector<SceneVertex> out;
  SceneGeometry geometry;
  geometry.Build(t.world, out);
  // The fill of each spot, as its top face shows it.
  auto fillAt = [&](float z, const zv::Vec4& colour) {
    // Vertices carry shaded colours, so the plain colour must be lit for an upward face before it
    // can match.
    const zv::Vec4 lit = SceneGeometry::Lit(colour, zv::kUp);
    return std::any_of(out.begin(), out.end(), [&](const SceneVertex& v) {
      return std::abs(v.position.z - z) < 2.0f && std::abs(v.position.x + 15.0f) < 3.0f && Near(v.colour, lit);
    });
  };
  const zv::Vec4 states[] = {SceneGeometry::FreeSpotColour(), SceneGeometry::ReservedSpotColour(),
                             SceneGeometry::TakenSpotColour()};
  const float at[] = {0.0f, 10.0f, 20.0f};
  // All nine pairs are tried: a spot must show its own colour and neither of the other two.
  for (int spot = 0; spot < 3; ++spot)
    for (int state = 0; state < 3; ++state)
      EXPECT_EQ(fillAt(at[spot], states[state]), spot == state) << "spot " << spot << ", state " << state;
}

// The pointers refer to objects held by the world in `t`, so they must not be used after the scene
// is gone.
struct UiScene {
  zv::testing::TestWorld t;
  zv::Canvas* canvas = nullptr;
  zv::CanvasGroup* group = nullptr;
  zv::GameObject* panel = nullptr;

  UiScene() {
    t.Build([&] {
      zv::GameObject& root = t.world.CreateObject("Canvas");
      canvas = &root.AddComponent<zv::Canvas>();
      panel = &t.world.CreateObject("Panel", &root);
      // On the 1080 by 1920 screen these anchors give x from 270 to 810 and y from 480 to 1440.
      panel->AddComponent<zv::RectTransform>().SetStretch({0.25f, 0.25f}, {0.75f, 0.75f});
      group = &panel->AddComponent<zv::CanvasGroup>();
      panel->AddComponent<zv::Image>().color = {1.0f, 0.0f, 0.0f, 0.8f};
    });
  }
  // Does not step the world, so a field changed by a test must show in the very next build.
  std::vector<UiVertex> Draw() {
    std::vector<UiVertex> out;
    InterfaceGeometry ui(TestFont());
    ui.Build(t.world, {1080.0f, 1920.0f}, out);
    return out;
  }
};

TEST(InterfaceGeometryTest, CanvasGroupsFadeAndHide) {
  UiScene s;
  for (float alpha : {1.0f, 0.5f}) {
    s.group->alpha = alpha;
    const auto out = s.Draw();
    // Stops the test on an empty list, where the loop would check nothing and the iterators below
    // would point past the end.
    ASSERT_FALSE(out.empty());
    // The image's own alpha is multiplied by the group's: 0.8 at full, 0.4 at half.
    for (const UiVertex& v : out) EXPECT_FLOAT_EQ(v.colour.w, 0.8f * alpha);
    // The panel covers the middle half of the screen.
    const auto [minX, maxX] =
        std::minmax_element(out.begin(), out.end(), [](auto& a, auto& b) { return a.position.x < b.position.x; });
    EXPECT_NEAR(minX->position.x, 270.0f, 1.0f);
    EXPECT_NEAR(maxX->position.x, 810.0f, 1.0f);
  }
  // A group at zero must add no triangles at all, not clear ones.
  s.group->alpha = 0.0f;
  EXPECT_TRUE(s.Draw().empty());
  // Alpha goes back to 1 first, so that the empty result comes from the inactive panel alone.
  s.group->alpha = 1.0f;
  s.panel->SetActive(false);
  EXPECT_TRUE(s.Draw().empty());
}

TEST(InterfaceGeometryTest, HigherSortOrderDrawsOnTopWhateverTheCreationOrder) {
  UiScene s;
  // The red canvas was created first but gets the higher order, so drawing in creation order would
  // fail.
  s.canvas->sortOrder = 5;
  s.t.Build([&] {
    zv::GameObject& root = s.t.world.CreateObject("Back canvas");
    root.AddComponent<zv::Canvas>().sortOrder = 1;
    root.AddComponent<zv::Image>().color = {0.0f, 0.0f, 1.0f, 1.0f};
  });
  const auto out = s.Draw();
  ASSERT_FALSE(out.empty());
  EXPECT_FLOAT_EQ(out.front().colour.z, 1.0f);  // blue first, under
  EXPECT_FLOAT_EQ(out.back().colour.x, 1.0f);   // red last, on top
}

// A locked level on the map must read as locked: grey, with a padlock, none of the open colour.
TEST(InterfaceGeometryTest, LockedLevelButtonsShowGreyWithAPadlock) {
  UiScene s;
  zv::Image* image = s.panel->Find<zv::Image>();
  image->color = {0.98f, 0.78f, 0.2f, 1.0f};
  auto colours = [&](const char* sprite) {
    image->sprite = sprite;
    std::set<std::tuple<float, float, float>> out;
    // Only distinct colours are kept, without alpha, so the sizes compared below count shades and
    // not triangles.
    for (const UiVertex& v : s.Draw()) out.insert({v.colour.x, v.colour.y, v.colour.z});
    return out;
  };
  const auto open = colours("level-open"), locked = colours("level-locked");
  EXPECT_TRUE(open.count({0.98f, 0.78f, 0.2f}));
  EXPECT_FALSE(locked.count({0.98f, 0.78f, 0.2f}));
  EXPECT_GT(locked.size(), open.size()) << "no padlock drawn";
}

TEST(InterfaceGeometryTest, TextWrapsBetweenWordsInsideItsRect) {
  const Font& font = TestFont();
  const float px = 40.0f;
  // Glyph tops (6 vertices a glyph) tell the lines apart.
  auto lines = [&](std::string_view text, const zv::Rect& r, zv::TextAlign align, float* left, float* right) {
    std::vector<UiVertex> out;
    InterfaceGeometry(font).AppendText(text, r, px, align, {1, 1, 1, 1}, out);
    *left = 1e9f;
    *right = -1e9f;
    for (const UiVertex& v : out) {
      *left = std::min(*left, v.position.x);
      *right = std::max(*right, v.position.x);
    }
    // The first vertex of each glyph stands for its top; sorting puts the lines one after another
    // whatever the glyph order.
    std::vector<float> tops;
    for (std::size_t i = 0; i < out.size(); i += 6) tops.push_back(out[i].position.y);
    std::sort(tops.begin(), tops.end());
    // Tops in one line differ by less than half a line height.
    std::size_t count = tops.empty() ? 0 : 1;
    // At 40 pixels a gap of more than 24 between neighbouring tops starts a new line.
    for (std::size_t i = 1; i < tops.size(); ++i)
      if (tops[i] - tops[i - 1] > px * 0.6f) ++count;
    return count;
  };
  // The two extra pixels keep rounding from wrapping a pair of words that just fits.
  const float width = font.LineWidth("three four", px) + 2.0f;
  const zv::Rect r{{100.0f, 100.0f}, {100.0f + width, 600.0f}};
  float left = 0, right = 0;
  // "one two" and "three four" fit, "five" wraps: three lines, none wider than the rect.
  EXPECT_EQ(lines("one two three four five", r, zv::TextAlign::Left, &left, &right), 3u);
  EXPECT_GE(left, r.min.x - 1.0f);
  EXPECT_LE(right, r.max.x + 1.0f);
  EXPECT_EQ(lines("one\ntwo", r, zv::TextAlign::Center, &left, &right), 2u);
  // A word longer than the rect stays whole on one line rather than being lost.
  EXPECT_EQ(lines("threefourfivesixseven", r, zv::TextAlign::Right, &left, &right), 1u);
  // Wider than the rect means the word was neither cut nor shrunk; with its right end held at the
  // edge, the excess runs out to the left.
  EXPECT_GT(right - left, width);
  EXPECT_NEAR(right, r.max.x, 6.0f);
}

TEST(FontTest, DecodesUtf8AndRejectsBrokenSequences) {
  // The two bytes C3 A9 give 3 * 64 + 0x29 = 0xE9. A broken sequence gives 0xFFFD and uses up only
  // its bad bytes: E2 82 before an x consumes 2, leaving the x to be read next.
  struct Case {
    std::string text;
    std::uint32_t first;
    std::size_t consumed;
  } cases[] = {
      {"A", 'A', 1},       {"\xC3\xA9", 0xE9, 2}, {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xC3", 0xFFFD, 1}, {"\xA9x", 0xFFFD, 1},  {"\xE2\x82x", 0xFFFD, 2},
  };
  for (const Case& c : cases) {
    // NextCodePoint moves this index itself, so it is checked after the call as the number of
    // bytes used.
    std::size_t i = 0;
    EXPECT_EQ(Font::NextCodePoint(c.text, i), c.first) << c.text;
    EXPECT_EQ(i, c.consumed) << c.text;
  }
}

TEST(DataFolderTest, FollowsTheBaseDirectoryRules) {
  EXPECT_EQ(desktop::DefaultDataDir("/x/data", "/home/p"), "/x/data/zorvane");
  // A relative first path is treated like an empty one: it is passed over and the folder is built
  // under the home path.
  EXPECT_EQ(desktop::DefaultDataDir("relative", "/home/p"), "/home/p/.local/share/zorvane");
  EXPECT_EQ(desktop::DefaultDataDir("", "/home/p"), "/home/p/.local/share/zorvane");
  EXPECT_EQ(desktop::DefaultDataDir(nullptr, nullptr), "");
  // A relative home is no better than none, and the result is empty, which callers must expect.
  EXPECT_EQ(desktop::DefaultDataDir(nullptr, "rel"), "");
}

}  // namespace
}  // namespace zorvane::render
