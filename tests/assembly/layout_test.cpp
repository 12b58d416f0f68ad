/*
 * Loads the game's content into a world, opens a level, shows a house banner and compares its
 * screen rectangle with those of the booster images. The setup runs in a fixed order: the world is
 * built around the ad service, the service is attached to that world, and only then are the game
 * installed and the scene loaded. Frames are run between the ad calls so that the world can
 * advance before the images are collected. The rectangles are then computed for each screen size
 * from the same objects, without reloading the scene.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/assembly/GameApp.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: x from 0 to 10
// and x from 10 to 20 are clear of each other.
bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The house banner along the bottom must leave the booster row free on the screen shapes players
// use, phones tall and short and a tablet: otherwise the boosters sit under it and cannot be tapped.
TEST(Layout, TheBannerLeavesTheBoosterRowFree) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  zv::HouseAdService house;
  zv::DefaultServices defaults;
  zv::World world(defaults.Fill({.store = &store, .ads = &house}));
  house.Attach(world);
  app->Install(world);
  world.LoadScene(GameApp::kLevelSceneBase + 13);
  house.Initialize([](const zv::AdInitStatus*) {});
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  auto banner = house.CreateBanner("banner-unit", {320, 50}, zv::AdPosition::Bottom);
  banner->Load({});
  for (int i = 0; i < 200; ++i) world.Frame(0.02f);
  banner->Show();
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);

  // A booster may be represented by its button or its lock, so both names count, and at least
  // three active images must match.
  const std::set<std::string> row = {"reverseButton", "tParkingButton", "pParkingButton",
                                     "reverseLock",   "tParkingLock",   "pParkingLock"};
  const zv::GameObject* shown = nullptr;
  std::vector<const zv::GameObject*> boosters;
  for (zv::Image* image : world.FindActive<zv::Image>()) {
    const std::string& name = image->gameObject().Name();
    if (name.rfind("Banner (", 0) == 0) shown = &image->gameObject();
    if (row.count(name)) boosters.push_back(&image->gameObject());
  }
  ASSERT_TRUE(shown) << "the banner did not show";
  ASSERT_GE(boosters.size(), 3u);
  for (const zv::Vec2 screen : {zv::Vec2(540, 960), zv::Vec2(1080, 2340), zv::Vec2(1536, 2048)}) {
    const zv::Rect b = zv::ComputeScreenRect(*shown, screen);
    // A banner without width would cover nothing, and passing against it would prove nothing.
    ASSERT_GT(b.Width(), 0.0f);
    for (const zv::GameObject* o : boosters)
      EXPECT_FALSE(Overlap(b, zv::ComputeScreenRect(*o, screen)))
          << o->Name() << " under the banner at " << screen.x << "x" << screen.y;
  }
}

}  // namespace
}  // namespace zorvane::assembly
