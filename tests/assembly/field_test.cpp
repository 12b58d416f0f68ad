#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/defaults/DefaultServices.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/LotFraming.h"
#include "platform/core/RunState.h"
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

struct Screen {
  const char* what;
  zv::Vec2 points;  // the screen in points
  float scale;      // pixels per point
};

// Portrait phones from 9:16 to 9:21.5 and a 3:4 tablet, as their players hold them.
const Screen kScreens[] = {
    {"9:16 phone", {390, 693}, 3}, {"9:19.5 phone", {390, 844}, 3},
    {"9:21.5 phone", {390, 932}, 3}, {"3:4 tablet", {768, 1024}, 2},
};

// On every screen shape, for a small, a middle and the largest lot: the lot fills the width or the
// height of the field between the top bar and the booster row (no bars left empty); every car's
// press area is at least 44 x 44 points on a phone and overlaps no other car's; and no control of
// the interface covers a car, a parking point, a waiting passenger or the boarding spot.
TEST(Field, TheLotFillsTheFieldWithRoomyTouchAreasAndNothingOverIt) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  for (const int level : {1, 12, 35, 40}) {
    zv::RunState::StartRun();
    zv::MemoryStore store;
    store.SetInt("Level no", 40);
    zv::DefaultServices defaults;
    zv::World world(defaults.Fill({.store = &store}));
    zv::ScenePointerRouter router;
    world.SetPointerRouter(&router);
    app->Install(world);
    world.LoadScene(GameApp::kLevelSceneBase + level);
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);  // the queues' front cars roll in
    const BuiltLevel* lv = nullptr;
    for (const BuiltLevel& b : app->BuiltLevels())
      if (b.root && b.root->ActiveInHierarchy()) lv = &b;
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
      router.SetScreenSize(px);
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
      // A finger's width (44 points) on a phone, or as far as the press area reaches before it
      // meets a neighbour's. The screen's x runs along world z, its y along world x.
      auto stoppedByNeighbour = [&](std::size_t i, int axis) {
        const zv::Rect& a = presses[i].second;
        for (std::size_t j = 0; j < presses.size(); ++j) {
          const zv::Rect& b = presses[j].second;
          if (j == i || a.min[1 - axis] >= b.max[1 - axis] || b.min[1 - axis] >= a.max[1 - axis]) continue;
          if (std::abs(a.max[axis] - b.min[axis]) < 1e-3f || std::abs(a.min[axis] - b.max[axis]) < 1e-3f) return true;
        }
        return false;
      };
      if (sc.scale == 3)
        for (std::size_t i = 0; i < presses.size(); ++i) {
          const zv::Rect& r = screenPresses[i];
          if (r.Width() / sc.scale < 44.0f) {
            EXPECT_TRUE(stoppedByNeighbour(i, 1)) << "car " << presses[i].first << ": press area "
                                                  << r.Width() / sc.scale << " points wide, with room to grow";
          }
          if (r.Height() / sc.scale < 44.0f) {
            EXPECT_TRUE(stoppedByNeighbour(i, 0)) << "car " << presses[i].first << ": press area "
                                                  << r.Height() / sc.scale << " points tall, with room to grow";
          }
          // Even between neighbours a car is no sliver.
          EXPECT_GE(std::min(r.Width(), r.Height()) / sc.scale, 20.0f) << "car " << presses[i].first;
        }
      for (const zv::GameObject* p : lv->points)
        if (p->ActiveInHierarchy())
          seen.push_back({"point " + p->Name(), OnScreen(*cam, {p->transform().Position(), zv::Vec3(1.0f, 0.1f, 1.0f)}, px)});
      std::vector<const zv::GameObject*> people;
      for (Customer* c : world.FindActive<Customer>()) people.push_back(&c->gameObject());
      ASSERT_FALSE(people.empty());
      if (const zv::GameObject* spot = lv->manager->customerTarget.get()) people.push_back(spot);
      for (const zv::GameObject* o : people)
        seen.push_back({o->Name(), OnScreen(*cam, {o->transform().Position() + zv::Vec3(0, 0.8f, 0),
                                                   zv::Vec3(0.5f, 0.8f, 0.5f)}, px)});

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
              << "the press areas of " << presses[i].first << " and " << presses[j].first << " overlap: "
              << Show(presses[i].second) << " and " << Show(presses[j].second);
    }
  }
}

}  // namespace
}  // namespace zorvane::assembly
