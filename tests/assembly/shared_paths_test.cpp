// Levels on one lot template drive the same sampled roads: sampled once per run, on the first
// load, and shared by every level and every later load.
#include <gtest/gtest.h>

#include "app/assembly/GameApp.h"
#include "platform/path/RoadPathObject.h"

namespace zorvane::assembly {
namespace {

const glm::vec3* MainLeftOf(const BuiltLevel& b) {
  for (zv::RoadPathObject* p : b.root->FindAllInDescendants<zv::RoadPathObject>(true))
    if (p->gameObject().Name() == "Main left") return p->path.Vertices().data();
  return nullptr;
}

TEST(SharedPaths, LevelsOnOneTemplateAndLaterLoadsShareTheSampledRoads) {
  const std::string levels = std::string(ZV_SOURCE_DIR) + "/content/levels/";
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {levels + "01.json", levels + "40.json"}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  ASSERT_EQ(app->Levels()[0].templateName, app->Levels()[1].templateName);
  ResetProcessState();
  zv::World world;
  world.SetLogSink([](std::string_view) {});
  app->Install(world);
  world.LoadScene(GameApp::kGameScene);
  world.Frame(0.02f);
  ASSERT_EQ(app->BuiltLevels().size(), 2u);
  const glm::vec3* first = MainLeftOf(app->BuiltLevels()[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MainLeftOf(app->BuiltLevels()[1]), first);

  world.LoadScene(GameApp::kLevelSceneBase + 2);  // a retry builds the scene again
  world.Frame(0.02f);
  EXPECT_EQ(MainLeftOf(app->BuiltLevels()[0]), first);
  EXPECT_EQ(MainLeftOf(app->BuiltLevels()[1]), first);
}

}  // namespace
}  // namespace zorvane::assembly
