#include <gtest/gtest.h>

#include <string>

#include "app/assembly/GameApp.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/store/MemoryStore.h"

namespace zorvane::assembly {
namespace {

// Home leads from a level back to the loading screen, whose load destroys the level: the front
// ends (sounds, the window's and the page's lookups) ask the game which level is shown every
// frame, so no entry may still point at the destroyed one.
TEST(BuiltLevels, TheLoadingScreenKeepsNoLevelOfTheSceneBefore) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  zv::DefaultServices defaults;
  zv::World world(defaults.Fill({.store = &store}));
  app->Install(world);
  world.LoadScene(GameApp::kLevelSceneBase + 3);
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  int shown = 0;
  for (const BuiltLevel& lv : app->BuiltLevels()) shown += lv.root && lv.root->ActiveInHierarchy();
  ASSERT_EQ(shown, 1);

  world.LoadScene(GameApp::kLoadingScene);
  world.Frame(0.02f);
  for (const BuiltLevel& lv : app->BuiltLevels()) EXPECT_EQ(lv.root, nullptr) << "a level of the scene before";
}

}  // namespace
}  // namespace zorvane::assembly
