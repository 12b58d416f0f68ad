// The banner held off the screen while a menu covers play: a show asked for meanwhile waits for
// the hold to end, a hide asked for meanwhile is kept, and a hold changes nothing of a banner
// nobody asked to show.
#include <gtest/gtest.h>

#include "Scripts/ads/AdControllers.h"
#include "platform/services/ScriptedAdService.h"
#include "tests/game/LevelFlowScene.h"

namespace zorvane {
namespace {

class BannerHoldTest : public ::testing::Test {
 protected:
  BannerHoldTest() : scene(t), ads(dynamic_cast<zv::ScriptedAdService&>(t.world.Ads())) {
    t.SetOnline(true);
    scene.AddLives();
    scene.AddServices();
    scene.Load();
  }
  BannerViewController& Banner() { return *BannerViewController::instance; }
  std::size_t Shows() const { return ads.CountCalls("Banner.Show"); }
  std::size_t Hides() const { return ads.CountCalls("Banner.Hide"); }

  zv::testing::TestWorld t;
  testing::LevelFlowScene scene;
  zv::ScriptedAdService& ads;
};

TEST_F(BannerHoldTest, AShowAskedForWhileHeldWaitsForTheHoldToEnd) {
  t.Step();
  Banner().HoldOffScreen(true);
  t.StepSeconds(3.5);  // the level start's ads: the banner is loaded and asked to show
  ASSERT_TRUE(Banner().HasBannerView());
  EXPECT_EQ(Shows(), 0u);
  Banner().HoldOffScreen(false);
  EXPECT_EQ(Shows(), 1u);
  Banner().HoldOffScreen(true);
  EXPECT_EQ(Hides(), 1u);
  Banner().HoldOffScreen(true);  // no change, no call
  EXPECT_EQ(Hides(), 1u);
}

TEST_F(BannerHoldTest, AHideOrANeverShownBannerStaysOffWhenTheHoldEnds) {
  t.Step();
  Banner().HoldOffScreen(true);
  Banner().HoldOffScreen(false);
  EXPECT_EQ(Shows(), 0u) << "nobody asked for the banner yet";
  t.StepSeconds(3.5);
  EXPECT_EQ(Shows(), 1u);
  Banner().HoldOffScreen(true);
  Banner().HideAd();
  Banner().HoldOffScreen(false);
  EXPECT_EQ(Shows(), 1u) << "hidden on purpose while held";
}

}  // namespace
}  // namespace zorvane
