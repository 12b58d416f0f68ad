// How the lot is drawn: the tilted camera still taps what it shows, figures and roof shapes are
// big enough to read on a phone, gold and blocked cars show by shape, and drawing leaves the game
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "app/assembly/CameraTilt.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/Palette.h"
#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "app/render/SceneGeometry.h"
#include "platform/core/RunState.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Renderers.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"
#include "platform/testing/TestWorld.h"

namespace zorvane::render {
namespace {

const zv::Vec2 kPhone{390.0f, 844.0f};  // points

// The whole game from its loading screen, with one level, as the window runs it.
class Game {
 public:
  explicit Game(const std::string& levelFile) {
    std::vector<content::ContentError> errors;
    const std::string root = ZV_SOURCE_DIR;
    app_ = assembly::GameApp::Load({root + "/content", {root + "/" + levelFile}}, errors);
    if (!app_) {
      ADD_FAILURE() << (errors.empty() ? "no content" : errors[0].ToString());
      return;
    }
    zv::RunState::StartRun();
    world = std::make_unique<zv::World>(
        zv::WorldServices{&store, &clock_, &network_, &urls_, &random_, &haptics_, &ads_, &analytics_});
    world->SetFrameTime(1.0f / 60.0f);
    app_->Install(*world);
    world->LoadScene(assembly::GameApp::kLoadingScene);
    Run(2.0);
  }
  ~Game() { world.reset(); }
  bool Ok() const { return world != nullptr; }

  void Run(double seconds, SceneGeometry* draw = nullptr) {
    const double end = world->Time() + seconds - 1e-9;
    while (world->Time() < end) {
      world->Frame();
      if (draw) draw->Build(*world, drawn);
    }
  }
  const assembly::BuiltLevel& Level() const {
    for (const assembly::BuiltLevel& lv : app_->BuiltLevels())
      if (lv.root && lv.root->ActiveInHierarchy()) return lv;
    return app_->BuiltLevels().front();
  }
  void Tap(const std::string& id, SceneGeometry* draw = nullptr) {
    zv::GameObject* car = Level().cars.at(id).get();
    world->QueuePress(*car->Find<CarCollisionHandler>()->_inputCollider.get());
    Run(0.05, draw);
    world->QueueRelease();
    Run(0.05, draw);
  }

  zv::MemoryStore store;
  std::unique_ptr<zv::World> world;
  std::vector<SceneVertex> drawn;

 private:
  std::unique_ptr<assembly::GameApp> app_;
  zv::FakeClock clock_{zv::LocalDateTime{2025, 1, 1, 12, 0, 0, 0}, 0};
  zv::FakeNetwork network_{false};
  zv::RecordingUrlOpener urls_;
  zv::SeededRandom random_{1};
  zv::RecordingHaptics haptics_;
  zv::ScriptedAdService ads_;
  zv::ScriptedAnalyticsService analytics_;
};

// Every car of the largest lot, under the tilted camera, on a phone: the point where its middle
// is drawn sends the pointer's ray into that very car.
TEST(LotLook, TheTiltedCameraTapsEveryCarWhereItIsDrawn) {
  Game g("content/levels/98.json");
  ASSERT_TRUE(g.Ok());
  const zv::Camera* cam = zv::Camera::Main(*g.world);
  ASSERT_TRUE(cam);
  const zv::Vec3 forward = cam->transform().Rotation() * zv::Vec3(0, 0, 1);
  const float tilt = glm::degrees(std::acos(std::clamp(-forward.y, -1.0f, 1.0f)));
  EXPECT_NEAR(tilt, assembly::kLotCameraTiltDegrees, 0.5f) << "the camera looks straight down";
  int cars = 0;
  for (const auto& [id, ref] : g.Level().cars) {
    const zv::GameObject* car = ref.get();
    if (!car || !car->ActiveInHierarchy()) continue;
    ++cars;
    const zv::Vec3 middle = car->transform().Position() + zv::Vec3(0, 0.7f, 0);
    float depth = 0.0f;
    const zv::Vec2 at = cam->WorldToScreenPoint(middle, kPhone, &depth);
    ASSERT_GT(depth, 0.0f) << id;
    EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < kPhone.x && at.y < kPhone.y) << id << " off the screen";
    const zv::Ray ray = cam->ScreenPointToRay(at, kPhone);
    const auto hit = g.world->Physics().Raycast(ray.origin, ray.direction, cam->farClip, ~0u, true);
    ASSERT_TRUE(hit && hit->collider) << id << ": the ray hits nothing";
    EXPECT_EQ(&hit->collider->gameObject(), car) << id << ": the ray hits another object";
  }
  EXPECT_GE(cars, 12);
}

// Drawing every frame, crash faces included, leaves the game exactly where it goes without a
// screen: same car places, same random numbers left.
TEST(LotLook, DrawingDoesNotChangeTheGame) {
  auto play = [](bool draw) {
    Game g("content/levels/08.json");
    SceneGeometry geometry;
    SceneGeometry* d = draw ? &geometry : nullptr;
    std::vector<std::string> ids;
    for (const auto& [id, ref] : g.Level().cars) ids.push_back(id);
    // Taps in order, bounces and all.
    for (const std::string& id : ids) {
      if (g.Level().cars.at(id)) g.Tap(id, d);
      g.Run(0.3, d);
    }
    g.Run(5.0, d);
    std::vector<float> state;
    for (const std::string& id : ids)
      if (const zv::GameObject* car = g.Level().cars.at(id).get()) {
        const zv::Vec3 p = car->transform().Position();
        state.insert(state.end(), {p.x, p.y, p.z});
      } else {
        state.push_back(-1e9f);
      }
    state.push_back(static_cast<float>(g.world->Random().Range(0, 1 << 20)));
    return state;
  };
  EXPECT_EQ(play(true), play(false));
}

// Where a car is drawn: the middle of its shadow, which follows the car's drawn place.
bool DrawnAt(const std::vector<SceneVertex>& out, zv::Vec3 near, zv::Vec3& at) {
  zv::Vec3 sum(0.0f);
  int n = 0;
  for (const SceneVertex& v : out)
    if (std::abs(v.colour.w - SceneGeometry::kCarShadow) < 1e-4f &&
        glm::length(zv::Vec2(v.position.x - near.x, v.position.z - near.z)) < 4.0f) {
      sum += v.position;
      ++n;
    }
  if (n == 0) return false;
  at = sum / static_cast<float>(n);
  at.y = near.y;  // the patch lies on the ground
  return true;
}

// A car is drawn gathering speed as it sets off and slowing into its bay, though the game moves
// it at one speed: drawn behind its place for a moment, never ahead, and at its place after.
TEST(LotLook, CarsAreDrawnSpeedingUpAndSlowingIntoTheirBay) {
  Game g("content/levels/01.json");
  ASSERT_TRUE(g.Ok());
  SceneGeometry geometry;
  const zv::GameObject* car = g.Level().cars.at("red2").get();
  ASSERT_TRUE(car);
  const auto lane = [&] { return -(car->transform().Rotation() * zv::Vec3(0, 0, 1)); };  // backwards
  // Its neighbours step aside, so that only its own shadow lies near it.
  for (const char* other : {"red1", "red3"}) g.Level().cars.at(other)->SetActive(false);
  g.Run(0.1, &geometry);
  zv::Vec3 drawn;
  ASSERT_TRUE(DrawnAt(g.drawn, car->transform().Position(), drawn));
  EXPECT_LT(glm::length(drawn - car->transform().Position()), 1e-3f) << "a car at rest is drawn where it is";

  g.Tap("red2", &geometry);
  float most = 0.0f, least = 0.0f;
  double caughtUp = -1;
  const double start = g.world->Time();
  bool parkedSeen = false;
  float bayLag = 0.0f;
  while (car && g.world->Time() < start + 6.0) {
    g.Run(1.0 / 60.0, &geometry);
    car = g.Level().cars.at("red2").get();
    if (!car || !car->ActiveInHierarchy()) break;
    if (!DrawnAt(g.drawn, car->transform().Position(), drawn)) continue;
    const float lag = glm::dot(drawn - car->transform().Position(), lane());
    const CarMover* mover = car->Find<CarMover>();
    if (!mover->addToPointCheck && !car->Find<CarCollisionHandler>()->onRoad) {
      most = std::max(most, lag);
      least = std::min(least, lag);
      if (caughtUp < 0 && most > 0.0f && std::abs(lag) < 1e-3f) caughtUp = g.world->Time() - start;
    }
    if (mover->addToPointCheck && !parkedSeen) {
      parkedSeen = true;
      bayLag = lag;
    }
  }
  EXPECT_GT(most, 0.2f) << "the car leaves at full speed";
  EXPECT_GT(least, -1e-3f) << "the car is drawn ahead of where it is";
  EXPECT_GT(caughtUp, 0.0);
  EXPECT_LT(caughtUp, SceneGeometry::kSetOffSeconds + 0.1);
  ASSERT_TRUE(parkedSeen) << "the car never parked";
  EXPECT_GT(bayLag, 0.1f) << "the car stops dead in its bay";
}

const Font& TestFont() {
  static Font font;
  static bool loaded = font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr);
  EXPECT_TRUE(loaded);
  return font;
}

// A bounce shows what hit what: crash faces over the cars while it lasts, a spark at the contact,
// the struck car drawn off its place; nothing of it before or after.
TEST(LotLook, ABounceShowsFacesASparkAndAShake) {
  Game g("content/levels/02.json");  // "a" faces north into "b"
  ASSERT_TRUE(g.Ok());
  SceneGeometry geometry;
  InterfaceGeometry ui(TestFont());
  std::vector<UiVertex> overlay;
  const zv::Vec4 faceYellow{1.0f, 0.82f, 0.2f, 1.0f};
  auto faces = [&] {
    ui.Build(*g.world, kPhone, overlay);
    return std::count_if(overlay.begin(), overlay.end(), [&](const UiVertex& v) { return v.colour == faceYellow; });
  };
  const zv::GameObject* struck = g.Level().cars.at("b").get();
  const zv::Vec3 rest = struck->transform().Position();
  // Sparks fly above the roofs, between the two cars.
  auto sparks = [&] {
    return std::count_if(g.drawn.begin(), g.drawn.end(), [&](const SceneVertex& v) {
      return v.position.y > 1.5f && v.position.y < 2.5f &&
             glm::length(zv::Vec2(v.position.x - rest.x, v.position.z - rest.z)) < 8.0f;
    });
  };
  g.Run(0.1, &geometry);
  EXPECT_EQ(faces(), 0);
  EXPECT_EQ(sparks(), 0);
  g.Tap("a", &geometry);
  // The struck car's own triangles: what lies within reach of its middle.
  auto bodyAt = [&] {
    zv::Vec3 sum(0.0f);
    int n = 0;
    for (const SceneVertex& v : g.drawn)
      if (v.colour.w == 1.0f && v.position.y > 0.1f &&
          glm::length(zv::Vec2(v.position.x - rest.x, v.position.z - rest.z)) < 1.5f) {
        sum += v.position;
        ++n;
      }
    return n ? sum / static_cast<float>(n) : zv::Vec3(0.0f);
  };
  const zv::Vec3 still = bodyAt();
  bool faced = false, sparked = false, shaken = false;
  for (int i = 0; i < 30; ++i) {
    g.Run(1.0 / 60.0, &geometry);
    faced |= faces() >= 2 * 3 * 12;  // two discs at least
    sparked |= sparks() > 20;
    if (struck->Find<CarMover>()->IsShaken()) shaken |= glm::length(bodyAt() - still) > 0.05f;
  }
  EXPECT_TRUE(faced) << "no crash faces";
  EXPECT_TRUE(sparked) << "no spark";
  EXPECT_TRUE(shaken) << "the struck car is drawn still";
  g.Run(1.5, &geometry);
  EXPECT_EQ(faces(), 0) << "the faces stay after the bounce";
  EXPECT_EQ(sparks(), 0);
}

// A world with a lot camera and whatever a case puts in it.
struct Lot {
  zv::testing::TestWorld t;
  Lot() {
    t.Build([&] {
      zv::GameObject& cam = t.world.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      cam.AddComponent<zv::Camera>().fieldOfView = 60.0f;
      cam.transform().SetPosition({-2.5f, 56.0f, 1.0f});
      cam.transform().SetEulerAngles({90.0f, 270.0f, 0.0f});
      assembly::TiltLotCamera(cam.transform(), 60.0f);
    });
  }
  zv::GameObject& AddCar(zv::Vec3 at, int colour, bool reserve) {
    zv::GameObject* out = nullptr;
    t.Build([&] {
      const float s = 67.49259f;  // the shipped template's car scale
      zv::GameObject& o = t.world.CreateObject("Car");
      o.transform().SetPosition(at);
      o.transform().SetEulerAngles({0, 270, 0});
      o.transform().SetLocalScale(zv::Vec3(s));
      auto& col = o.AddComponent<zv::BoxCollider>();
      col.size = (zv::Vec3(2.0f, 1.4f, 4.0f) - zv::Vec3(0.2f, 0.4f, 0.2f)) / s;
      col.center = {0, col.size.y * 0.5f, 0};
      o.AddComponent<Car>().uniqueNumber = colour;
      o.AddComponent<CarMover>();
      zv::GameObject& body = t.world.CreateObject("Body", &o);
      auto& mesh = body.AddComponent<zv::MeshRenderer>();
      mesh.mesh = reserve ? "car-reserve" : "car";
      mesh.materials = {zv::Material{"paint", palette::CarColour(colour)},
                        zv::Material{"glass", {0.75f, 0.85f, 0.95f, 1}}};
      out = &o;
    });
    return *out;
  }
  std::vector<SceneVertex> Draw() {
    std::vector<SceneVertex> out;
    SceneGeometry().Build(t.world, out);
    return out;
  }
};

float TriangleArea(const SceneVertex* v) {
  const zv::Vec3 a = v[0].position, b = v[1].position, c = v[2].position;
  return 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
}

// The roof shape of each colour covers at least a third of the roof, in an ink that stands out
// by lightness; and no two colours share a shape.
TEST(LotLook, RoofShapesCoverAThirdOfTheRoofAndDifferByColour) {
  std::vector<std::pair<int, float>> shapes;  // triangles and area of each colour's shape
  for (int colour = 0; colour < palette::kCheckedColours; ++colour) {
    Lot lot;
    lot.AddCar({0, 0, 0}, colour, false);
    const auto out = lot.Draw();
    const zv::Vec4 paint = SceneGeometry::Lit(palette::CarColour(colour), zv::kUp);
    const zv::Vec4 ink = SceneGeometry::Lit(SceneGeometry::SymbolInk(palette::CarColour(colour)), zv::kUp);
    float roofY = -1e9f, roofArea = 0.0f;
    for (std::size_t i = 0; i + 2 < out.size(); i += 3)
      if (glm::length(out[i].colour - paint) < 1e-4f) roofY = std::max(roofY, out[i].position.y);
    for (std::size_t i = 0; i + 2 < out.size(); i += 3)
      if (glm::length(out[i].colour - paint) < 1e-4f && std::abs(out[i].position.y - roofY) < 1e-3f)
        roofArea += TriangleArea(&out[i]);
    int triangles = 0;
    float shapeArea = 0.0f;
    for (std::size_t i = 0; i + 2 < out.size(); i += 3)
      if (glm::length(out[i].colour - ink) < 1e-4f && out[i].position.y > roofY - 1e-3f &&
          std::abs(out[i].position.y - out[i + 1].position.y) < 1e-3f) {
        ++triangles;
        shapeArea += TriangleArea(&out[i]);
      }
    ASSERT_GT(roofArea, 0.0f) << "colour " << colour << ": no roof";
    EXPECT_GE(shapeArea, roofArea / 3.0f) << "colour " << colour;
    // Light paint takes dark ink and dark paint white ink.
    const zv::Vec4 p = palette::CarColour(colour), k = SceneGeometry::SymbolInk(p);
    const auto luma = [](zv::Vec4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; };
    EXPECT_GT(std::abs(luma(p) - luma(k)), 0.35f) << "colour " << colour;
    shapes.push_back({triangles, shapeArea / roofArea});
  }
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = i + 1; j < shapes.size(); ++j)
      EXPECT_FALSE(shapes[i].first == shapes[j].first && std::abs(shapes[i].second - shapes[j].second) < 0.02f)
          << "colours " << i << " and " << j << " share a shape";
}

// Screen height of what is drawn within `radius` of `at` (ground shadows left out), in points.
float DrawnHeight(const std::vector<SceneVertex>& out, const zv::Camera& cam, zv::Vec3 at, float radius) {
  float top = 1e9f, bottom = -1e9f;
  for (const SceneVertex& v : out) {
    if (v.colour.w < 1.0f) continue;
    if (glm::length(zv::Vec2(v.position.x - at.x, v.position.z - at.z)) > radius) continue;
    const zv::Vec2 p = cam.WorldToScreenPoint(v.position, kPhone);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return bottom > top ? bottom - top : 0.0f;
}

TEST(LotLook, PassengersStandAtLeastSixteenPointsTallOnAPhone) {
  for (bool reserve : {false, true}) {
    Lot lot;
    const zv::Vec3 at{-24.5f, 0.0f, 15.0f};  // the front row of the shipped template
    lot.t.Build([&] {
      zv::GameObject& c = lot.t.world.CreateObject("Passenger");
      c.transform().SetPosition(at);
      c.transform().SetEulerAngles({0, 270, 0});
      c.AddComponent<Customer>().uniqueNumber = 2;
      zv::GameObject& model = lot.t.world.CreateObject("Model", &c);
      auto& mesh = model.AddComponent<zv::MeshRenderer>();
      mesh.mesh = reserve ? "passenger-reserve" : "passenger";
      mesh.materials = {zv::Material{"paint", palette::CarColour(2)}};
    });
    const auto out = lot.Draw();
    const zv::Camera* cam = zv::Camera::Main(lot.t.world);
    ASSERT_TRUE(cam);
    EXPECT_GE(DrawnHeight(out, *cam, at, 4.0f), 16.0f) << (reserve ? "gold passenger" : "passenger");
  }
}

// A passenger walking up to the boarding spot gets smaller as it climbs into the car there; one
// that only stands near it does not.
TEST(LotLook, PassengersClimbIntoTheCarAtTheBoardingSpot) {
  const zv::Vec3 spot{-20.5f, 0.0f, 15.0f};
  auto height = [&](float distance, bool walking) {
    Lot lot;
    const zv::Vec3 at = spot + zv::Vec3(0, 0, -distance);
    lot.t.Build([&] {
      zv::GameObject& target = lot.t.world.CreateObject("Boarding spot");
      target.transform().SetPosition(spot);
      lot.t.world.CreateObject("Cars").AddComponent<CarManager>().customerTarget = target;
      zv::GameObject& c = lot.t.world.CreateObject("Passenger");
      c.transform().SetPosition(at);
      c.AddComponent<Customer>().uniqueNumber = 0;
      zv::GameObject& model = lot.t.world.CreateObject("Model", &c);
      auto& mesh = model.AddComponent<zv::MeshRenderer>();
      mesh.mesh = "passenger";
      mesh.materials = {zv::Material{"paint", palette::CarColour(0)}};
      model.AddComponent<zv::Animator>().SetBool("walk", walking);
    });
    lot.t.Step(1);
    return DrawnHeight(lot.Draw(), *zv::Camera::Main(lot.t.world), at, 4.0f);
  };
  const float away = height(3.0f, true), climbing = height(0.3f, true), standing = height(0.3f, false);
  EXPECT_GT(away, 16.0f);
  EXPECT_LT(climbing, 0.6f * away);
  EXPECT_GT(standing, 0.85f * away);
}

// A gold car differs in outline, not only in tint: it is drawn wider or taller somewhere.
TEST(LotLook, GoldCarsStandOutInShape) {
  auto extent = [](bool reserve) {
    Lot lot;
    lot.AddCar({0, 0, 0}, 1, reserve);
    zv::Vec3 lo(1e9f), hi(-1e9f);
    std::size_t n = 0;
    for (const SceneVertex& v : lot.Draw()) {
      if (v.colour.w < 1.0f) continue;
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      ++n;
    }
    return std::make_pair(hi - lo, n);
  };
  const auto [plain, plainCount] = extent(false);
  const auto [gold, goldCount] = extent(true);
  EXPECT_GT(goldCount, plainCount);
  EXPECT_GT(gold.z, plain.z + 0.05f) << "the gold car's wing is no wider than the body";
}

// A blocked car that is pressed points at the car that frees it for a moment, and only then.
TEST(LotLook, APressedBlockedCarShowsTheCarThatFreesIt) {
  Lot lot;
  zv::GameObject& releaser = lot.AddCar({0, 0, 8}, 0, false);
  zv::GameObject& blocked = lot.AddCar({0, 0, -8}, 1, false);
  blocked.Find<CarMover>()->isBlockCar = true;
  releaser.Find<CarMover>()->blockedCar = blocked;
  auto ringAround = [&](const std::vector<SceneVertex>& out) {
    int n = 0;
    const zv::Vec3 c = releaser.transform().Position();
    for (const SceneVertex& v : out) {
      const float d = glm::length(zv::Vec2(v.position.x - c.x, v.position.z - c.z));
      if (d > 3.0f && d < 4.2f && std::abs(v.position.y - SceneGeometry::kHintHeight) < 0.01f) ++n;
    }
    return n;
  };
  SceneGeometry geometry;
  std::vector<SceneVertex> out;
  lot.t.Step(2);
  geometry.Build(lot.t.world, out);
  EXPECT_EQ(ringAround(out), 0) << "a hint before any press";
  lot.t.world.QueuePress(*blocked.Find<zv::BoxCollider>());
  lot.t.Step(1);
  geometry.Build(lot.t.world, out);
  EXPECT_GT(ringAround(out), 30);
  lot.t.world.QueueRelease();
  lot.t.StepSeconds(SceneGeometry::kBlockedHintSeconds + 0.2);
  geometry.Build(lot.t.world, out);
  EXPECT_EQ(ringAround(out), 0) << "the hint stays";
  EXPECT_TRUE(blocked.Find<CarMover>()->isBlockCar);
}

}  // namespace
}  // namespace zorvane::render
