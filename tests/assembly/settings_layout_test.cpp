// The settings panel on the screen shapes players use: its controls, "Reset progress" among them,
// keep clear of each other and of the house banner along the bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assembly/GameApp.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {
namespace {

// Touching edges do not count as overlap, so a control may sit exactly against the banner or
// another control.
bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(SettingsLayout, TheResetEntryKeepsClearOfTheOtherControlsAndTheBanner) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  zv::HouseAdService house;
  zv::DefaultServices defaults;
  // The service is handed to the world first and attached to it afterwards, since each needs the
  // other; both steps come before the game is installed.
  zv::World world(defaults.Fill({.store = &store, .ads = &house}));
  house.Attach(world);
  app->Install(world);
  world.LoadScene(GameApp::kLevelSceneBase + 1);
  house.Initialize([](const zv::AdInitStatus*) {});
  // Frames run after initialising and again after loading the banner, giving the world time to
  // advance between the ad calls.
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  auto banner = house.CreateBanner("banner-unit", {320, 50}, zv::AdPosition::Bottom);
  banner->Load({});
  for (int i = 0; i < 30; ++i) world.Frame(0.02f);
  banner->Show();
  zv::GameObject* panel = world.FindObject("settingPanel");
  ASSERT_TRUE(panel);
  // The test opens the panel directly rather than through a tap, then runs a frame before anything
  // is measured.
  panel->SetActive(true);
  world.Frame(0.02f);

  std::vector<const zv::GameObject*> controls;
  // These names must match the scene's objects letter for letter, including "privicyButton"; a
  // name that is not found ends the test.
  for (const char* name :
       {"SoundToggle", "VibrationToggle", "rateUsButton", "privicyButton", "backButton", "resetProgressButton"}) {
    const zv::GameObject* o = world.FindObject(name);
    ASSERT_TRUE(o) << name;
    controls.push_back(o);
  }
  // The banner is recognised by the start of its object's name, among active images only, so one
  // that exists but is not shown fails the assertion below.
  const zv::GameObject* shown = nullptr;
  for (zv::Image* image : world.FindActive<zv::Image>())
    if (image->gameObject().Name().rfind("Banner (", 0) == 0) shown = &image->gameObject();
  ASSERT_TRUE(shown) << "the banner did not show";
  for (const zv::Vec2 screen : {zv::Vec2(540, 960), zv::Vec2(1080, 2340), zv::Vec2(720, 1280), zv::Vec2(1536, 2048)}) {
    // Adds the screen size to any failure message in this pass, as the checks themselves name only
    // the controls.
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    const zv::Rect b = zv::ComputeScreenRect(*shown, screen);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const zv::Rect r = zv::ComputeScreenRect(*controls[i], screen);
      EXPECT_FALSE(Overlap(r, b)) << controls[i]->Name() << " under the banner";
      EXPECT_GE(r.min.y, 0.0f) << controls[i]->Name() << " off the screen";
      // Starting at i + 1 avoids comparing a control with itself and visits each pair once: six
      // controls make 15 pairs per screen.
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(r, zv::ComputeScreenRect(*controls[j], screen)))
            << controls[i]->Name() << " covers " << controls[j]->Name();
    }
  }
}

}  // namespace
}  // namespace zorvane::assembly
