// The panels over play on the screen shapes players use, the short ones first (a 9:16 phone and
// a 3:4 tablet): each card keeps clear of what stays on top of it (the win's score strip, the
// heads-up bars), holds what it says and offers, and leaves the foot of the screen to the banner;
// the level map's controls and its status line each have a place of their own.
#include <gtest/gtest.h>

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

// 9:16 (390 x 693 points), 9:19.5, 9:21.5 and 3:4, in pixels.
const zv::Vec2 kScreens[] = {{1170, 2079}, {1080, 2340}, {1080, 2580}, {1536, 2048}};

std::string Name(zv::Vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

class ShortPhonePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<content::ContentError> errors;
    app_ = GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
    ASSERT_TRUE(app_) << (errors.empty() ? "" : errors.front().ToString());
    zv::RunState::StartRun();
    store_.SetInt("Level no", 13);
    world_ = std::make_unique<zv::World>(defaults_.Fill({.store = &store_, .ads = &house_}));
    house_.Attach(*world_);
    app_->Install(*world_);
    world_->LoadScene(GameApp::kLevelSceneBase + 13);
    house_.Initialize([](const zv::AdInitStatus*) {});
    for (int i = 0; i < 5; ++i) world_->Frame(0.02f);
    // The banner below play, as the house ads lay it out.
    banner_ = house_.CreateBanner("banner-unit", {320, 50}, zv::AdPosition::Bottom);
    banner_->Load({});
    for (int i = 0; i < 200; ++i) world_->Frame(0.02f);
    banner_->Show();
    for (int i = 0; i < 5; ++i) world_->Frame(0.02f);
    for (zv::Image* image : world_->FindActive<zv::Image>())
      if (image->gameObject().Name().rfind("Banner (", 0) == 0) bannerAd_ = &image->gameObject();
    ASSERT_TRUE(bannerAd_) << "the banner did not show";
  }
  // The top of the banner at the foot of the screen.
  float BannerTop(zv::Vec2 screen) { return zv::ComputeScreenRect(*bannerAd_, screen).min.y; }
  const zv::GameObject& Object(const char* name) {
    const zv::GameObject* o = world_->FindObject(name);
    EXPECT_TRUE(o) << name;
    static zv::GameObject* none = nullptr;
    return o ? *o : *none;
  }
  zv::Rect At(const char* name, zv::Vec2 screen) { return zv::ComputeScreenRect(Object(name), screen); }

  // Every element under `panel` with a size of its own lies on `card`, within a few pixels.
  void ExpectOnCard(const zv::GameObject& panel, const zv::Rect& card, zv::Vec2 screen, const char* skip = "") {
    for (const zv::GameObject* child : panel.transform().Children()) {
      if (child->Name() == skip) continue;
      const zv::Rect r = zv::ComputeScreenRect(*child, screen);
      if (r.Width() < 1.0f || r.Width() >= screen.x - 1.0f) continue;  // scaled to nothing, or the backdrop
      EXPECT_GE(r.min.y, card.min.y - 2.0f) << child->Name() << " above its card at " << Name(screen);
      EXPECT_LE(r.max.y, card.max.y + 2.0f) << child->Name() << " below its card at " << Name(screen);
    }
  }

  zv::MemoryStore store_;
  zv::HouseAdService house_;
  zv::DefaultServices defaults_;
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<zv::World> world_;
  std::unique_ptr<zv::AdBanner> banner_;
  const zv::GameObject* bannerAd_ = nullptr;
};

TEST_F(ShortPhonePanels, TheWinCardHasRoomBelowTheScoreStrip) {
  for (const zv::Vec2 screen : kScreens) {
    const zv::Rect strip = At("LevelCompletedScreen", screen), card = At("Win card", screen);
    // Screen y grows downwards: the card starts a clear gap below the strip.
    const float gap = 0.02f * screen.y;
    EXPECT_GE(card.min.y - strip.max.y, gap) << "the card meets the score strip at " << Name(screen);
    EXPECT_LE(card.max.y, BannerTop(screen)) << "the card reaches the banner at " << Name(screen);
    ExpectOnCard(Object("levelCompletePanel"), card, screen);
  }
}

// The cards over play keep clear of the heads-up bars along the top (dimmed under them, but still
// where the player's eye goes first) and of the banner at the foot.
TEST_F(ShortPhonePanels, TheOtherCardsKeepClearOfTheTopBarsAndTheBanner) {
  struct Card {
    const char* card;
    const char* panel;
  };
  for (const Card c : {Card{"Pause card", "PauseGameScreen"}, Card{"Restart card", "restartPanel"},
                       Card{"No lives card", "noLivePanel"}, Card{"Fail card", "levelFailPanel"}}) {
    for (const zv::Vec2 screen : kScreens) {
      SCOPED_TRACE(std::string(c.card) + " at " + Name(screen));
      const zv::Rect bar = At("levelBar", screen), card = At(c.card, screen);
      EXPECT_GE(card.min.y - bar.max.y, 0.02f * screen.y) << "meets the top bars";
      EXPECT_LE(card.max.y, BannerTop(screen)) << "reaches the banner";
      ExpectOnCard(Object(c.panel), card, screen);
    }
  }
}

bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(ShortPhonePanels, TheLevelMapsControlsAndStatusLineEachHaveTheirOwnPlace) {
  std::vector<const zv::GameObject*> parts;
  for (const char* name : {"Map title", "MapBackButton", "mapStatusText", "PreviousPage", "NextPage"})
    parts.push_back(&Object(name));
  // The buttons of the page on show.
  for (const zv::GameObject* page : Object("LevelSelectScreen").transform().Children())
    if (page->Name().rfind("Map page ", 0) == 0 && page->ActiveSelf())
      for (const zv::GameObject* b : page->transform().Children()) parts.push_back(b);
  ASSERT_GT(parts.size(), 10u);
  for (const zv::Vec2 screen : kScreens)
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const zv::Rect a = zv::ComputeScreenRect(*parts[i], screen);
      EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= screen.x && a.max.y <= screen.y)
          << parts[i]->Name() << " off the screen at " << Name(screen);
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const zv::Rect b = zv::ComputeScreenRect(*parts[j], screen);
        EXPECT_FALSE(Overlap(a, b)) << parts[i]->Name() << " and " << parts[j]->Name() << " at " << Name(screen);
        // The status line is a row of its own, whatever it says and however long.
        if (i == 2) {
          EXPECT_FALSE(a.min.y < b.max.y && b.min.y < a.max.y)
              << "the status line shares a row with " << parts[j]->Name() << " at " << Name(screen);
        }
      }
    }
}

}  // namespace
}  // namespace zorvane::assembly
