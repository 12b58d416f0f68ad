// The house ads' words as the renderer lays them out: on every promotion and screen shape, each
// text stays inside its own rectangle and no two texts of one ad cover each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "platform/core/World.h"
#include "platform/services/HouseAdService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::render {
namespace {

// Shows each kind of house ad for each promotion in a bare world and measures the ink of the
// visible texts. The test first finds one ad unit per promotion, then takes each unit through
// loading, showing and destroying a banner, an interstitial and a rewarded ad. Between these calls
// it runs the world for a moment, which delivers the service's events and lets the display catch
// up before ExpectClearLayout looks at it.
struct Inked {
  std::string name;
  zv::Rect rect;  // the text's rectangle
  zv::Rect ink;   // where its glyphs land
};

// Every text under the house ads' root, laid out at `screen`.
std::vector<Inked> InkOf(zv::HouseAdService& house, zv::Vec2 screen, const Font& font) {
  std::vector<Inked> out;
  zv::GameObject* root = house.Root();
  // No root gives an empty list, which ExpectClearLayout reports as a failure instead of passing
  // with nothing checked.
  if (!root) return out;
  const float k = root->Find<zv::Canvas>()->ScaleFactor(screen);
  // The search covers the whole world, so the root canvas's scale suits each text found because
  // this world holds nothing but the house ads.
  for (zv::Text* t : root->world().FindActive<zv::Text>()) {
    if (t->text.empty() || !zv::IsVisible(t->gameObject())) continue;
    const zv::Rect r = zv::ComputeScreenRect(t->gameObject(), screen);
    std::vector<UiVertex> v;
    InterfaceGeometry(font).AppendText(t->text, r, t->fontSize * k, t->alignment, {1, 1, 1, 1}, v);
    zv::Rect ink{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const UiVertex& p : v) {
      ink.min = glm::min(ink.min, p.position);
      ink.max = glm::max(ink.max, p.position);
    }
    out.push_back({t->gameObject().Name() + " \"" + t->text + "\"", r, ink});
  }
  return out;
}

bool Overlap(const zv::Rect& a, const zv::Rect& b) {
  // Strict comparisons let rectangles touch: spans of 0 to 10 and 10 to 20 do not overlap.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void ExpectClearLayout(zv::HouseAdService& house, const Font& font, const std::string& what) {
  for (const zv::Vec2 screen : {zv::Vec2(540, 960), zv::Vec2(1080, 2340), zv::Vec2(720, 1280), zv::Vec2(1536, 2048)}) {
    SCOPED_TRACE(what + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    const std::vector<Inked> texts = InkOf(house, screen, font);
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const Inked& a = texts[i];
      EXPECT_GE(a.ink.min.x, a.rect.min.x - 1.0f) << a.name << " runs out on the left";
      EXPECT_LE(a.ink.max.x, a.rect.max.x + 1.0f) << a.name << " runs out on the right";
      EXPECT_GE(a.ink.min.y, a.rect.min.y - 1.0f) << a.name << " runs out at the top";
      EXPECT_LE(a.ink.max.y, a.rect.max.y + 1.0f) << a.name << " runs out at the bottom";
      // Starting at i + 1 compares each pair once and no text with itself.
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(a.ink, texts[j].ink)) << a.name << " covers " << texts[j].name;
    }
  }
}

TEST(HouseAdsLayout, EveryPromotionsWordsKeepClearOfEachOther) {
  Font font;
  ASSERT_TRUE(font.Load(std::string(ZV_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", nullptr));
  // One ad unit for each promotion.
  std::vector<std::string> units;
  // Promotions are told apart by address, which relies on PromoFor returning a reference to the
  // same object whenever it picks the same promotion.
  std::set<const zv::HouseAdService::Promo*> seen;
  for (int i = 0; i < 200 && seen.size() < 4; ++i) {
    const std::string unit = "unit-" + std::to_string(i);
    // The insert succeeds only for a promotion not met before, so units gets one name for each;
    // the search ends at four promotions or after 200 names.
    if (seen.insert(&zv::HouseAdService::PromoFor(unit)).second) units.push_back(unit);
  }
  ASSERT_EQ(units.size(), 4u);

  zv::HouseAdService house;
  zv::World world;
  house.Attach(world);
  house.Initialize([](const zv::AdInitStatus*) {});
  // Each step delivers events first and then runs a 0.02 s frame, so 0.5 s is about 25 rounds.
  auto run = [&](double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      house.DispatchEvents(world.Time());
      world.Frame(0.02f);
    }
  };
  run(0.1);
  for (const std::string& unit : units) {
    SCOPED_TRACE(zv::HouseAdService::PromoFor(unit).headline);
    auto banner = house.CreateBanner(unit, zv::AdSize::Banner(), zv::AdPosition::Bottom);
    banner->Load({});
    // The load callbacks capture these by reference and move the ads into them, so they must live
    // through the run below. An ad that has not arrived by then is still null and ends the test.
    std::unique_ptr<zv::AdInterstitial> interstitial;
    std::unique_ptr<zv::AdRewarded> rewarded;
    house.LoadInterstitial(
        unit, {}, [&](std::unique_ptr<zv::AdInterstitial> a, const zv::AdError*) { interstitial = std::move(a); });
    house.LoadRewarded(unit, {},
                       [&](std::unique_ptr<zv::AdRewarded> a, const zv::AdError*) { rewarded = std::move(a); });
    run(0.5);
    ASSERT_TRUE(interstitial && rewarded);
    banner->Show();
    run(0.1);
    ExpectClearLayout(house, font, "the banner");
    interstitial->Show();
    run(0.1);
    ExpectClearLayout(house, font, "the interstitial over the banner");
    // Both ads go before the rewarded one is shown, so that its texts are measured without theirs.
    interstitial->Destroy();
    banner->Destroy();
    rewarded->Show(nullptr);
    run(0.1);
    ExpectClearLayout(house, font, "the rewarded ad");
    rewarded->Destroy();
    run(0.1);
  }
}

}  // namespace
}  // namespace zorvane::render
