#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/LotFraming.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {
namespace {

bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const zv::Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

// Edges that only touch do not overlap.
zv::Rect Inset(zv::Rect r) { return {r.min + 1e-3f, r.max - 1e-3f}; }

// A world box as the camera shows it: the screen rect round its corners.
zv::Rect OnScreen(const zv::Camera& cam, const zv::OrientedBox& box, zv::Vec2 screen) {
  zv::Rect r{zv::Vec2(1e9f), zv::Vec2(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    zv::Vec3 p = box.center;
    for (int a = 0; a < 3; ++a) p += box.axes[a] * (((i >> a) & 1) ? box.halfExtents[a] : -box.halfExtents[a]);
    const zv::Vec2 s = cam.WorldToScreenPoint(p, screen);
    r.min = glm::min(r.min, s);
    r.max = glm::max(r.max, s);
  }
  return r;
}

// The ground rect (x, z) a box covers.
zv::Rect Ground(const zv::OrientedBox& box) {
  zv::Rect r{zv::Vec2(1e9f), zv::Vec2(-1e9f)};
  for (int i = 0; i < 4; ++i) {
    const zv::Vec3 p = box.center + box.axes[0] * ((i & 1) ? box.halfExtents[0] : -box.halfExtents[0]) +
                       box.axes[2] * ((i & 2) ? box.halfExtents[2] : -box.halfExtents[2]);
    r.min = glm::min(r.min, zv::Vec2(p.x, p.z));
    r.max = glm::max(r.max, zv::Vec2(p.x, p.z));
  }
  return r;
}

// A finger's width (44 points) on a phone both ways, unless the car is boxed in along that way:
// its press area then reaches another's, or the road (ground rects in `walls`), on both sides.
// The screen's x runs along world z, its y along world x.
void ExpectFingerWide(const std::vector<std::pair<std::string, zv::Rect>>& presses,
                      const std::vector<zv::Rect>& screenPresses, float scale,
                      const std::vector<zv::Rect>& walls = {}) {
  auto boxedIn = [&](std::size_t i, int axis) {
    const zv::Rect& a = presses[i].second;
    bool below = false, above = false;
    auto meet = [&](const zv::Rect& b) {
      if (a.min[1 - axis] >= b.max[1 - axis] || b.min[1 - axis] >= a.max[1 - axis]) return;
      below = below || std::abs(a.min[axis] - b.max[axis]) < 1e-3f;
      above = above || std::abs(a.max[axis] - b.min[axis]) < 1e-3f;
    };
    for (std::size_t j = 0; j < presses.size(); ++j)
      if (j != i) meet(presses[j].second);
    for (const zv::Rect& w : walls) meet(w);
    return below && above;
  };
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const zv::Rect& r = screenPresses[i];
    if (r.Width() / scale < 44.0f) {
      EXPECT_TRUE(boxedIn(i, 1)) << "car " << presses[i].first << ": press area " << r.Width() / scale
                                 << " points wide, with room to grow";
    }
    if (r.Height() / scale < 44.0f) {
      EXPECT_TRUE(boxedIn(i, 0)) << "car " << presses[i].first << ": press area " << r.Height() / scale
                                 << " points tall, with room to grow";
    }
    // Even between neighbours a car is no sliver.
    EXPECT_GE(std::min(r.Width(), r.Height()) / scale, 20.0f) << "car " << presses[i].first;
  }
}

// The phone the lots are laid out for: there every car gets a finger's width both ways, boxed in
// or not.
constexpr zv::Vec2 kLayoutPhone{390, 844};

void ExpectFullFinger(const std::vector<std::pair<std::string, zv::Rect>>& presses,
                      const std::vector<zv::Rect>& screenPresses, float scale) {
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const zv::Vec2 size = screenPresses[i].Size() / scale;
    EXPECT_TRUE(size.x >= 44.0f && size.y >= 44.0f)
        << "car " << presses[i].first << ": press area " << size.x << " x " << size.y << " points";
  }
}

// The ground rects of the road round the lot.
std::vector<zv::Rect> Roads(zv::World& world) {
  std::vector<zv::Rect> roads;
  for (zv::BoxCollider* c : world.FindActive<zv::BoxCollider>())
    if (c->gameObject().Name().rfind("Road ", 0) == 0) roads.push_back(Ground(c->WorldBox()));
  return roads;
}

// A shipped level as a launch shows it from the map, with every level up to `open` unlocked,
// a second on (the queues' front cars have rolled in).
struct LevelInPlay {
  zv::MemoryStore store;
  zv::DefaultServices defaults;
  zv::World world;
  zv::ScenePointerRouter router;
  GameApp& app;

  LevelInPlay(GameApp& a, int level, int open) : world(Start(store, defaults, open)), app(a) {
    world.SetPointerRouter(&router);
    app.Install(world);
    world.LoadScene(GameApp::kLevelSceneBase + level);
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);
  }
  const BuiltLevel* Level() const {
    for (const BuiltLevel& b : app.BuiltLevels())
      if (b.root && b.root->ActiveInHierarchy()) return &b;
    return nullptr;
  }

 private:
  static zv::WorldServices Start(zv::MemoryStore& store, zv::DefaultServices& defaults, int open) {
    zv::RunState::StartRun();
    store.SetInt("Level no", open);
    return defaults.Fill({.store = &store});
  }
};

struct Screen {
  const char* what;
  zv::Vec2 points;  // the screen in points
  float scale;      // pixels per point
};

// Portrait phones from 9:16 to 9:21.5 and a 3:4 tablet, as their players hold them.
const Screen kScreens[] = {
    {"9:16 phone", {390, 693}, 3},
    {"9:19.5 phone", {390, 844}, 3},
    {"9:21.5 phone", {390, 932}, 3},
    {"3:4 tablet", {768, 1024}, 2},
};

// The finger check a screen gets: in full on the layout phone, leaning on the neighbours elsewhere.
void ExpectTouchable(const Screen& sc, const std::vector<std::pair<std::string, zv::Rect>>& presses,
                     const std::vector<zv::Rect>& screenPresses, const std::vector<zv::Rect>& walls) {
  if (sc.points == kLayoutPhone) ExpectFullFinger(presses, screenPresses, sc.scale);
  else if (sc.scale == 3) ExpectFingerWide(presses, screenPresses, sc.scale, walls);
}

// On every screen shape, for a small, a middle and the largest lot: the lot fills the width or the
// height of the field between the top bar and the booster row (no bars left empty); every car's
// press area is at least 44 x 44 points on the 390 x 844 phone, and on the other phones unless
// boxed in, and overlaps no other car's;
// and no control of the interface covers a car, a parking point, a waiting passenger or the
// boarding spot.
TEST(Field, TheLotFillsTheFieldWithRoomyTouchAreasAndNothingOverIt) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  for (const int level : {1, 12, 35, 40}) {
    LevelInPlay play(*app, level, 40);
    zv::World& world = play.world;
    const BuiltLevel* lv = play.Level();
    ASSERT_TRUE(lv) << "level " << level;
    zv::Camera* cam = zv::Camera::Main(world);
    LotFraming* framing = world.FindFirstActive<LotFraming>();
    ASSERT_TRUE(cam && framing);

    // The controls that stay on screen in play.
    std::vector<const zv::GameObject*> controls;
    for (zv::Button* b : world.FindActive<zv::Button>())
      if (zv::IsVisible(b->gameObject())) controls.push_back(&b->gameObject());
    // The booster row, shown once play starts, as well as what shows before.
    for (const char* bar : {"levelBar", "coinBar", "Lives bar", "Boosters"})
      for (zv::RectTransform* r : world.FindActive<zv::RectTransform>())
        if (r->gameObject().Name() == bar) controls.push_back(&r->gameObject());
    ASSERT_GE(controls.size(), 8u);

    for (const Screen& sc : kScreens) {
      SCOPED_TRACE(std::string(sc.what) + ", level " + std::to_string(level));
      const zv::Vec2 px = sc.points * sc.scale;
      play.router.SetScreenSize(px);
      world.Frame(0.02f);

      // What the player must see, on screen.
      struct Seen {
        std::string what;
        zv::Rect rect;
      };
      std::vector<Seen> seen;
      std::vector<std::pair<std::string, zv::Rect>> presses;  // ground (world x, z)
      std::vector<zv::Rect> screenPresses;
      for (const std::string& id : lv->carOrder) {
        zv::GameObject* car = lv->cars.at(id).get();
        if (!car || !car->ActiveInHierarchy()) continue;  // queued
        const auto* h = car->Find<CarCollisionHandler>();
        ASSERT_TRUE(h && h->_inputCollider);
        const zv::OrientedBox press = h->_inputCollider->WorldBox();
        const zv::Rect r = OnScreen(*cam, press, px);
        seen.push_back({"car " + id, r});
        presses.emplace_back(id, Ground(press));
        screenPresses.push_back(r);
      }
      ExpectTouchable(sc, presses, screenPresses, Roads(world));
      for (const zv::GameObject* p : lv->points)
        if (p->ActiveInHierarchy())
          seen.push_back(
              {"point " + p->Name(), OnScreen(*cam, {p->transform().Position(), zv::Vec3(1.0f, 0.1f, 1.0f)}, px)});
      std::vector<const zv::GameObject*> people;
      for (Customer* c : world.FindActive<Customer>()) people.push_back(&c->gameObject());
      ASSERT_FALSE(people.empty());
      if (const zv::GameObject* spot = lv->manager->customerTarget.get()) people.push_back(spot);
      for (const zv::GameObject* o : people)
        seen.push_back(
            {o->Name(),
             OnScreen(*cam, {o->transform().Position() + zv::Vec3(0, 0.8f, 0), zv::Vec3(0.5f, 0.8f, 0.5f)}, px)});

      const zv::Rect field = framing->Field(px);
      const zv::Rect all = OnScreen(*cam, {(lv->viewMin + lv->viewMax) * 0.5f, (lv->viewMax - lv->viewMin) * 0.5f}, px);
      for (const Seen& s : seen) {
        EXPECT_TRUE(s.rect.min.x >= 0 && s.rect.min.y >= 0 && s.rect.max.x <= px.x && s.rect.max.y <= px.y)
            << s.what << " off the screen: " << Show(s.rect);
        for (const zv::GameObject* c : controls)
          EXPECT_FALSE(Overlap(s.rect, zv::ComputeScreenRect(*c, px)))
              << c->Name() << " covers " << s.what << " " << Show(s.rect);
      }
      // As large as fits: the lot and the road round it reach across the field one way or the other.
      EXPECT_TRUE(all.Width() >= 0.9f * field.Width() || all.Height() >= 0.85f * field.Height())
          << "the lot " << Show(all) << " in the field " << Show(field);

      for (std::size_t i = 0; i < presses.size(); ++i)
        for (std::size_t j = i + 1; j < presses.size(); ++j)
          EXPECT_FALSE(Overlap(Inset(presses[i].second), Inset(presses[j].second)))
              << "the press areas of " << presses[i].first << " and " << presses[j].first
              << " overlap: " << Show(presses[i].second) << " and " << Show(presses[j].second);
    }
  }
}

// Every car of every shipped level, on each phone shape and the tablet: its press area holds the
// car, overlaps no other car's and no road, is a finger's width both ways on the 390 x 844 phone
// the lots are laid out for (on the other phones unless boxed in), and a tap anywhere on it
// reaches the car (nothing else along the ray takes it).
TEST(Field, EveryShippedCarHasAFingersWidthOrAllTheRoomBetweenItsNeighbours) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  int levels = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(ZV_SOURCE_DIR) + "/content/levels"))
    levels += e.path().extension() == ".json";
  ASSERT_GE(levels, 100);
  for (int level = 1; level <= levels; ++level) {
    LevelInPlay play(*app, level, levels);
    zv::World& world = play.world;
    const BuiltLevel* lv = play.Level();
    ASSERT_TRUE(lv) << "level " << level;
    zv::Camera* cam = zv::Camera::Main(world);
    ASSERT_TRUE(cam);
    const std::vector<zv::Rect> roads = Roads(world);
    ASSERT_EQ(roads.size(), 4u) << "level " << level;
    for (const Screen& sc : kScreens) {
      SCOPED_TRACE(std::string(sc.what) + ", level " + std::to_string(level));
      const zv::Vec2 px = sc.points * sc.scale;
      play.router.SetScreenSize(px);
      world.Frame(0.02f);
      std::vector<std::pair<std::string, zv::Rect>> presses;
      std::vector<zv::Rect> screenPresses;
      for (const std::string& id : lv->carOrder) {
        zv::GameObject* car = lv->cars.at(id).get();
        if (!car || !car->ActiveInHierarchy()) continue;  // queued
        const auto* h = car->Find<CarCollisionHandler>();
        const auto* body = car->Find<zv::BoxCollider>();  // the trigger, inside the body
        ASSERT_TRUE(h && h->_inputCollider && body && body != h->_inputCollider.get());
        const zv::Rect press = Ground(h->_inputCollider->WorldBox()), inside = Ground(body->WorldBox());
        EXPECT_TRUE(press.min.x <= inside.min.x && press.min.y <= inside.min.y && press.max.x >= inside.max.x &&
                    press.max.y >= inside.max.y)
            << "car " << id << ": its press area " << Show(press) << " leaves out its body " << Show(inside);
        for (const zv::Rect& road : roads)
          EXPECT_FALSE(Overlap(Inset(press), road)) << "car " << id << ": its press area reaches onto the road";
        presses.emplace_back(id, press);
        screenPresses.push_back(OnScreen(*cam, h->_inputCollider->WorldBox(), px));
        // Taps at the middle and near each corner of the area's top, as the pointer router casts them.
        const zv::OrientedBox box = h->_inputCollider->WorldBox();
        const float top = box.center.y + box.halfExtents.y * std::abs(box.axes[1].y);
        for (const zv::Vec2 f :
             {zv::Vec2(0.5f), zv::Vec2(0.03f), zv::Vec2(0.97f), zv::Vec2(0.03f, 0.97f), zv::Vec2(0.97f, 0.03f)}) {
          const zv::Vec2 g = press.min + press.Size() * f;
          const zv::Vec2 at = cam->WorldToScreenPoint({g.x, top - 1e-3f, g.y}, px);
          const zv::Ray ray = cam->ScreenPointToRay(at, px);
          const auto hit = world.Physics().Raycast(ray.origin, ray.direction, cam->farClip, play.router.layerMask,
                                                   play.router.hitTriggers);
          EXPECT_TRUE(hit && hit->collider == h->_inputCollider.get())
              << "car " << id << ": a tap at (" << g.x << ", " << g.y << ") of its press area goes to "
              << (hit ? hit->collider->gameObject().Name() : std::string("nothing"));
        }
      }
      for (std::size_t i = 0; i < presses.size(); ++i)
        for (std::size_t j = i + 1; j < presses.size(); ++j)
          EXPECT_FALSE(Overlap(Inset(presses[i].second), Inset(presses[j].second)))
              << "the press areas of " << presses[i].first << " and " << presses[j].first << " overlap";
      ExpectTouchable(sc, presses, screenPresses, roads);
    }
  }
}

}  // namespace
}  // namespace zorvane::assembly
