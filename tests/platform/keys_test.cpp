#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/Keys.h"
#include "platform/ui/UiQuery.h"

namespace zv {
namespace {

// Canvas units equal screen pixels; every element is placed by its lower left corner.
class UiKeys : public ::testing::Test {
 protected:
  static constexpr Vec2 kScreen{1000, 2000};

  GameObject& MakeCanvas(const std::string& name, int sortOrder) {
    GameObject& o = world.CreateObject(name);
    auto& c = o.AddComponent<Canvas>();
    c.referenceResolution = kScreen;
    c.sortOrder = sortOrder;
    return o;
  }
  GameObject& MakeImage(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = min;
    rt.sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  }
  // A full-screen panel with its own group.
  GameObject& MakePanel(const std::string& name, GameObject& parent) {
    GameObject& p = MakeImage(name, parent, {0, 0}, kScreen);
    p.AddComponent<CanvasGroup>();
    return p;
  }
  Button& MakeButton(const std::string& name, GameObject& parent, Vec2 min, UiKey key) {
    GameObject& o = MakeImage(name, parent, min, {200, 100});
    BindKey(o, key);
    return o.AddComponent<Button>();
  }
  std::string Target(UiKey key) {
    KeyBinding* b = KeyTarget(world, key, kScreen);
    return b ? b->gameObject().Name() : "";
  }

  World world;
};

TEST_F(UiKeys, TheTopmostPressableBindingWinsAndCoveredOnesArePassedOver) {
  GameObject& hud = MakeCanvas("hud", 10);
  Button& pause = MakeButton("pause", hud, {800, 1800}, UiKey::Back);
  GameObject& panels = MakeCanvas("panels", 20);
  GameObject& shop = MakePanel("shop", panels);
  Button& shopBack = MakeButton("shopBack", shop, {400, 200}, UiKey::Back);
  MakeButton("buy", shop, {400, 600}, UiKey::Confirm);
  // A later panel of the same canvas draws over the shop.
  GameObject& settings = MakePanel("settings", panels);
  MakeButton("settingsBack", settings, {400, 400}, UiKey::Back);

  EXPECT_EQ(Target(UiKey::Back), "settingsBack");
  EXPECT_EQ(Target(UiKey::Confirm), "");  // the shop's buy button is under the settings
  settings.SetActive(false);
  EXPECT_EQ(Target(UiKey::Back), "shopBack");
  EXPECT_EQ(Target(UiKey::Confirm), "buy");

  // A button that would not click is no target; neither is one whose group is closed.
  shopBack.interactable = false;
  EXPECT_EQ(Target(UiKey::Back), "");
  shopBack.interactable = true;
  shop.Find<CanvasGroup>()->alpha = 0.0f;
  shop.Find<CanvasGroup>()->blocksTouches = false;
  EXPECT_EQ(Target(UiKey::Back), "pause");

  EXPECT_EQ(PressKey(world, UiKey::Back, kScreen), pause.gameObject().Find<KeyBinding>());
  EXPECT_EQ(pause.ClickCount(), 1);
  EXPECT_EQ(shopBack.ClickCount(), 0);
}

TEST_F(UiKeys, CanvasOrderBeatsCreationOrder) {
  GameObject& top = MakeCanvas("top", 30);
  GameObject& dialog = MakePanel("dialog", top);
  MakeButton("dialogOk", dialog, {400, 900}, UiKey::Confirm);
  GameObject& below = MakeCanvas("below", 5);
  MakeButton("belowOk", below, {0, 0}, UiKey::Confirm);
  EXPECT_EQ(Target(UiKey::Confirm), "dialogOk");
  dialog.SetActive(false);
  EXPECT_EQ(Target(UiKey::Confirm), "belowOk");
}

TEST_F(UiKeys, APanelWithoutAButtonRunsItsActionWhileNothingCoversIt) {
  GameObject& menu = MakeCanvas("menu", 30);
  GameObject& map = MakePanel("map", menu);
  MakeImage("level 1", map, {400, 900}, {200, 200});  // takes the hit at the centre: still the map's own
  int backs = 0;
  BindKey(map, UiKey::Back, [&] { ++backs; });
  GameObject& confirm = MakePanel("confirm", menu);
  Button& cancel = MakeButton("cancel", confirm, {0, 0}, UiKey::Back);

  EXPECT_EQ(Target(UiKey::Back), "cancel");
  confirm.SetActive(false);
  EXPECT_EQ(Target(UiKey::Back), "map");
  ASSERT_NE(PressKey(world, UiKey::Back, kScreen), nullptr);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(cancel.ClickCount(), 0);

  // A closed group (faded out, or shown but not taking input) takes no key.
  CanvasGroup& g = *map.Find<CanvasGroup>();
  g.interactable = false;
  EXPECT_EQ(PressKey(world, UiKey::Back, kScreen), nullptr);
  g.interactable = true;
  g.alpha = 0.0f;
  EXPECT_EQ(Target(UiKey::Back), "");
  EXPECT_EQ(backs, 1);
  // Nor does a binding switched off.
  g.alpha = 1.0f;
  map.Find<KeyBinding>()->SetEnabled(false);
  EXPECT_EQ(Target(UiKey::Back), "");
}

}  // namespace
}  // namespace zv
