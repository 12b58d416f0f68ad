// The assembled scenes leave no required scene field unset: a control the assembly forgot to
// wire (the level number or the lives count in the top bar, say) is named here, not found later
// as a number that never changes on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assembly/GameApp.h"
#include "platform/core/RunState.h"
#include "platform/core/Wiring.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/MemoryStore.h"

namespace zorvane::assembly {
namespace {

TEST(SceneWiring, EveryRequiredFieldOfTheRealScenesIsSet) {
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
  // The loading screen, the game scene after it, and a level chosen on the map.
  for (const int scene : {GameApp::kLoadingScene, GameApp::kGameScene, GameApp::kLevelSceneBase + 5}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    world.LoadScene(scene);
    world.Frame(0.02f);
    ASSERT_EQ(world.ActiveSceneIndex(), scene);
    const std::vector<std::string>& unset = app->UnsetFieldsOfLastScene();
    std::string list;
    for (const std::string& u : unset) list += "\n  " + u;
    EXPECT_TRUE(unset.empty()) << "unset:" << list;
  }
}

}  // namespace
}  // namespace zorvane::assembly
