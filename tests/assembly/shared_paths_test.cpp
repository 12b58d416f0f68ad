// Levels on one lot template drive the same sampled roads: sampled once per run, on the first
// load, and shared by every level and every later load.
#include <gtest/gtest.h>

#include "app/assembly/GameApp.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/path/RoadPathObject.h"

namespace zorvane::assembly {
namespace {

const glm::vec3* MainLeftOf(const BuiltLevel& b) {
  for (zv::RoadPathObject* p : b.root->FindAllInDescendants<zv::RoadPathObject>(true))
    if (p->gameObject().Name() == "Main left") return p->path.Vertices().data();
  return nullptr;
}

// A game scene holds only the level being played; the next level's scene drives the roads the
// first one sampled.
TEST(SharedPaths, EachSceneBuildsOnlyItsLevelAndLaterLoadsShareTheSampledRoads) {
  const std::string levels = std::string(ZV_SOURCE_DIR) + "/content/levels/";
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {levels + "01.json", levels + "80.json"}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  ASSERT_EQ(app->Levels()[0].templateName, app->Levels()[1].templateName);
  zv::RunState::StartRun();
  zv::DefaultServices defaults;
  zv::World world(defaults.Fill());
  world.SetLogSink([](std::string_view) {});
  app->Install(world);
  const glm::vec3* first = nullptr;
  for (const int level : {2, 1, 2}) {
    world.LoadScene(GameApp::kLevelSceneBase + level);
    world.Frame(0.02f);
    const auto& built = app->BuiltLevels();
    ASSERT_EQ(built.size(), 2u);
    const BuiltLevel& playing = built[static_cast<std::size_t>(level - 1)];
    ASSERT_NE(playing.root, nullptr) << "level " << level;
    EXPECT_TRUE(playing.root->ActiveInHierarchy());
    EXPECT_EQ(built[static_cast<std::size_t>(2 - level)].root, nullptr) << "only level " << level << " is built";
    const glm::vec3* roads = MainLeftOf(playing);
    ASSERT_NE(roads, nullptr);
    if (!first) first = roads;
    EXPECT_EQ(roads, first) << "level " << level << " samples its roads again";
  }
}

}  // namespace
}  // namespace zorvane::assembly
