// The drawn moments: a scene fades in after a load, and the win's confetti bursts and is gone.
#include <gtest/gtest.h>

#include "app/assembly/Moment.h"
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

const zv::Vec2 kScreen{1080.0f, 1920.0f};

// The largest alpha drawn at the middle of the screen by a triangle of the fade's blue.
float FadeAt(const std::vector<UiVertex>& out) {
  float a = 0.0f;
  for (const UiVertex& v : out)
    if (std::abs(v.colour.x - 0.10f) < 1e-3f && std::abs(v.colour.z - 0.24f) < 1e-3f) a = std::max(a, v.colour.w);
  return a;
}

TEST(MomentsRender, ASceneAfterTheFirstFadesInAndTheFadeEnds) {
  zv::testing::TestWorld t;
  t.world.RegisterScene(1, "Next", [](zv::World& w) { w.CreateObject("Something"); });
  InterfaceGeometry ui(TestFont());
  std::vector<UiVertex> out;
  t.Step();
  ui.Build(t.world, kScreen, out);
  EXPECT_EQ(FadeAt(out), 0.0f) << "the first picture comes up as it is";
  t.world.LoadScene(1);
  t.Step();
  ui.Build(t.world, kScreen, out);
  EXPECT_GT(FadeAt(out), 0.9f) << "just loaded: nearly all the fade's blue";
  t.StepSeconds(0.2);
  ui.Build(t.world, kScreen, out);
  const float half = FadeAt(out);
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.9f);
  t.StepSeconds(0.2);
  ui.Build(t.world, kScreen, out);
  EXPECT_EQ(FadeAt(out), 0.0f) << "over after a third of a second";
}

TEST(MomentsRender, ConfettiBurstsOverItsPanelOnScreenAndIsGone) {
  zv::testing::TestWorld t;
  zv::GameObject* panel = nullptr;
  t.Build([&] {
    zv::GameObject& root = t.world.CreateObject("Canvas");
    root.AddComponent<zv::Canvas>();
    panel = &t.world.CreateObject("Win panel", &root);
    panel->AddComponent<zv::RectTransform>().SetStretch({0, 0}, {1, 1});
    panel->AddComponent<zorvane::assembly::Moment>().kind = zorvane::assembly::Moment::Kind::Confetti;
    panel->SetActive(false);
  });
  InterfaceGeometry ui(TestFont());
  std::vector<UiVertex> out;
  ui.Build(t.world, kScreen, out);
  EXPECT_TRUE(out.empty()) << "nothing before the win";
  t.StepSeconds(1.0);
  panel->SetActive(true);  // the win
  t.StepSeconds(0.6);
  ui.Build(t.world, kScreen, out);
  ASSERT_GT(out.size(), 300u) << "mid-burst";
  float top = kScreen.y;
  for (const UiVertex& v : out) {
    EXPECT_GE(v.position.x, -20.0f);
    EXPECT_LE(v.position.x, kScreen.x + 20.0f);
    top = std::min(top, v.position.y);
  }
  EXPECT_GT(top, 0.0f) << "no piece leaves by the top";
  EXPECT_LT(top, kScreen.y * 0.5f) << "the burst reaches the upper half";
  t.StepSeconds(3.0);
  ui.Build(t.world, kScreen, out);
  EXPECT_TRUE(out.empty()) << "the burst is over";
  // Shown again, it bursts again.
  panel->SetActive(false);
  t.Step();
  panel->SetActive(true);
  t.StepSeconds(0.5);
  ui.Build(t.world, kScreen, out);
  EXPECT_FALSE(out.empty());
}

}  // namespace
}  // namespace zorvane::render
