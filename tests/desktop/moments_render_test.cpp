// The drawn moments: a scene fades in after a load, and the win's confetti bursts and is gone.
#include <gtest/gtest.h>

#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "app/assembly/Moment.h"
#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

// Steps a simulated world, has the interface builder turn it into triangles, and judges timed
// effects by the colours and positions of the vertices. Each test changes the world, steps it,
// calls Build and then reads `out`, which is reused because Build replaces its content. One
// builder lives through each test, so it sees the pictures before and after a change. FadeAt and
// CoverAt find an effect by its colour alone, so the colours written here must agree with those
// drawn.
const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

// The tests take y as growing downwards from 0 at the top edge to 1920 at the bottom.
const zv::Vec2 kScreen{1080.0f, 1920.0f};

// The largest alpha drawn at the middle of the screen by a triangle of the fade's blue.
float FadeAt(const std::vector<UiVertex>& out) {
  // With no vertex of that blue the result stays 0, so a fade that is not drawn and one drawn
  // fully clear read the same.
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
  // A step has already run since the load, so the check below asks for more than 0.9 and not for
  // exactly 1.
  ui.Build(t.world, kScreen, out);
  EXPECT_GT(FadeAt(out), 0.9f) << "just loaded: nearly all the fade's blue";
  t.StepSeconds(0.2);
  ui.Build(t.world, kScreen, out);
  // 0.2 s lies inside the third of a second, so some blue must remain; the wide bounds leave the
  // shape of the curve open.
  const float half = FadeAt(out);
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.9f);
  t.StepSeconds(0.2);
  ui.Build(t.world, kScreen, out);
  EXPECT_EQ(FadeAt(out), 0.0f) << "over after a third of a second";
}

// A window not drawn for a while (minimised, or a script that shows only some frames) must not
// hold the fade back until it is drawn again.
TEST(MomentsRender, TheFadeRunsFromTheLoadAlsoThroughFramesNotDrawn) {
  zv::testing::TestWorld t;
  t.world.RegisterScene(1, "Next", [](zv::World& w) { w.CreateObject("Something"); });
  InterfaceGeometry ui(TestFont());
  std::vector<UiVertex> out;
  t.Step();
  // This build before the load matters: without it the zero at the end could come merely from
  // being the builder's first picture.
  ui.Build(t.world, kScreen, out);
  t.world.LoadScene(1);
  t.Step();
  // No Build runs in this half second. A fade timed from the first drawn frame after the load
  // would still be near full below.
  t.StepSeconds(0.5);
  ui.Build(t.world, kScreen, out);
  EXPECT_EQ(FadeAt(out), 0.0f) << "half a second after the load the scene is fully in";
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
    // Hidden from the start and without an Image, the panel adds no triangles of its own, so the
    // emptiness checks speak for the confetti alone.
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
  // More than 300 vertices is more than 100 triangles. The test stops here on failure, since an
  // empty list would let the loop below pass without checking a piece.
  ASSERT_GT(out.size(), 300u) << "mid-burst";
  float top = kScreen.y;
  for (const UiVertex& v : out) {
    // The 20 pixels of slack let a piece hang partly over a side edge.
    EXPECT_GE(v.position.x, -20.0f);
    EXPECT_LE(v.position.x, kScreen.x + 20.0f);
    top = std::min(top, v.position.y);
  }
  EXPECT_GT(top, 0.0f) << "no piece leaves by the top";
  EXPECT_LT(top, kScreen.y * 0.5f) << "the burst reaches the upper half";
  // 3.6 s have now passed since the panel was shown.
  t.StepSeconds(3.0);
  ui.Build(t.world, kScreen, out);
  EXPECT_TRUE(out.empty()) << "the burst is over";
  // Shown again, it bursts again.
  panel->SetActive(false);
  // The world takes a step with the panel off, but nothing is built then, so the new burst cannot
  // depend on the builder having drawn the hidden panel.
  t.Step();
  panel->SetActive(true);
  t.StepSeconds(0.5);
  ui.Build(t.world, kScreen, out);
  EXPECT_FALSE(out.empty());
}

// The highest alpha of the triangles in `colour` (alpha aside) that cover `p`.
float CoverAt(const std::vector<UiVertex>& out, zv::Vec2 p, zv::Vec4 colour) {
  // Twice the signed area of the triangle a, b, c: its sign tells on which side of the line from a
  // to b the point c lies.
  auto side = [](zv::Vec2 a, zv::Vec2 b, zv::Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  float most = 0.0f;
  for (std::size_t i = 0; i + 2 < out.size(); i += 3) {
    const UiVertex &a = out[i], &b = out[i + 1], &c = out[i + 2];
    // Colour and alpha are read from the first corner only, so a triangle counts as evenly
    // coloured.
    if (glm::length(zv::Vec3(a.colour) - zv::Vec3(colour)) > 1e-3f) continue;
    const float d0 = side(a.position, b.position, p), d1 = side(b.position, c.position, p),
                d2 = side(c.position, a.position, p);
    // Both signs are accepted, so the winding does not matter. A point on a shared edge is inside
    // both triangles, which is why the highest alpha is kept and not the sum.
    const bool in = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    if (in) most = std::max(most, a.colour.w);
  }
  return most;
}

// The loss's dim leaves the parked car in full view and darkens the rest of the screen. The car is
// scaled as the shipped lot's cars are, its collider in the car's own units.
TEST(MomentsRender, TheLossDimLeavesTheParkedCarLitAndTheRestDark) {
  zv::testing::TestWorld t;
  zv::GameObject* panel = nullptr;
  zv::Camera* camera = nullptr;
  const zv::Vec4 dim{0.05f, 0.07f, 0.12f, 0.82f};
  t.Build([&] {
    zv::GameObject& cam = t.world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<zv::Camera>();
    camera->fieldOfView = 60.0f;
    cam.transform().SetPosition({-2.5f, 56.0f, 1.0f});
    cam.transform().SetEulerAngles({90.0f, 270.0f, 0.0f});
    const float s = 67.49259f;
    zv::GameObject& car = t.world.CreateObject("Car");
    car.transform().SetPosition({-15.5f, 0.0f, 0.0f});
    car.transform().SetLocalScale(zv::Vec3(s));
    auto& body = car.AddComponent<zv::BoxCollider>();
    // Dividing by the scale gives a local width of 1.8 / 67.49259, about 0.0267, which the
    // transform scales back to 1.8 in the world. Code that forgot the scale would light a speck.
    body.size = zv::Vec3(1.8f, 1.0f, 3.8f) / s;
    // Raised by half its height, the box spans 0 to 1 in world height, so the point sampled below
    // at 0.5 is its middle.
    body.center = {0, body.size.y * 0.5f, 0};
    zv::GameObject& point = t.world.CreateObject("Point");
    point.transform().SetPosition({-15.5f, 0.0f, 0.0f});
    point.AddComponent<ParkingPoint>().car = car;
    zv::GameObject& root = t.world.CreateObject("Canvas");
    root.AddComponent<zv::Canvas>();
    panel = &t.world.CreateObject("Fail panel", &root);
    panel->AddComponent<zv::RectTransform>().SetStretch({0, 0}, {1, 1});
    panel->AddComponent<zv::Image>().color = dim;
    panel->AddComponent<zorvane::assembly::Moment>().kind = zorvane::assembly::Moment::Kind::LitLot;
  });
  t.StepSeconds(1.0);
  InterfaceGeometry ui(TestFont());
  std::vector<UiVertex> out;
  ui.Build(t.world, kScreen, out);
  const zv::Vec2 car = camera->WorldToScreenPoint({-15.5f, 0.5f, 0.0f}, kScreen);
  // A car above or below the screen would have no dim over it anyway, and the lit check would
  // prove nothing.
  ASSERT_GT(car.y, 0.0f);
  ASSERT_LT(car.y, kScreen.y);
  EXPECT_LT(CoverAt(out, car, dim), 0.2f) << "the parked car is left lit";
  // Two opposite corners and a point 400 pixels below the car: the dim must return near the car,
  // not only at the edges.
  for (const zv::Vec2 far : {zv::Vec2{20, 20}, zv::Vec2{1060, 1900}, zv::Vec2{540, car.y + 400}})
    EXPECT_NEAR(CoverAt(out, far, dim), dim.w, 1e-3f) << "dark at " << far.x << ", " << far.y;
}

}  // namespace
}  // namespace zorvane::render
