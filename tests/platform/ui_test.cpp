/*
 * Builds small worlds in code and checks where UI rectangles land, how a canvas scales, how nested
 * groups combine, which graphic a touch hits, in what order button listeners run and what stops a
 * click. Two coordinate systems meet here: layout uses canvas units with y going up from the
 * bottom left, touches use screen pixels with y going down from the top left, and the canvas scale
 * links them. Hit tests rest on the layout and group rules checked before them, and the click
 * reasons combine all of these. Several tests change one scene step by step, so an expectation
 * there depends on the lines above it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zv {
namespace {

// Compares edge by edge with non-fatal checks, so a wrong rectangle reports each edge that is off
// and the caller's loop goes on to its next case. The tolerance absorbs float rounding in the
// scale and pivot arithmetic.
void ExpectRect(const Rect& got, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(got.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(got.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(got.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(got.max.y, max.y, 1e-3f) << what;
}

TEST(UiRectLayout, AnchorsPivotAndOffsets) {
  const Rect parent{{100, 200}, {500, 1000}};  // 400 x 800, not at the origin
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 min, max;
  };
  // The size is the anchor span plus sizeDelta, and the pivot point sits at its place between the
  // anchors, moved by pos. For "centre" the anchors meet at (300, 600), pos moves the pivot to
  // (310, 580), and half of 100 x 50 to each side gives (260, 555) to (360, 605). For "stretch,
  // inset" the span of 400 x 800 shrinks to 380 x 760, still centred.
  const Case cases[] = {
      {"stretch, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 220}, {490, 980}},
      {"stretch, shifted", {0, 0}, {1, 1}, {0, 0}, {10, 0}, {-20, 0}, {110, 200}, {490, 1000}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {260, 555}, {360, 605}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {410, 950}, {490, 990}},
      {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 60}, {105, 205}, {155, 265}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {100, 900}, {500, 1000}},
  };
  World world;
  auto& rt = world.CreateObject("e").AddComponent<RectTransform>();
  // One component serves all cases, so each case has to set all five fields; a field left out
  // would keep the value of the case before.
  for (const Case& c : cases) {
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    ExpectRect(rt.LayoutIn(parent), c.min, c.max, c.name);
  }
}

TEST(UiRectLayout, TreeUnderCanvasScalesChildrenAboutParentPivot) {
  World world;
  GameObject& root = world.CreateObject("canvas");
  root.AddComponent<Canvas>();  // 1080 x 1920
  GameObject& panel = world.CreateObject("panel", &root);
  auto& prt = panel.AddComponent<RectTransform>();
  // Only the size is set, so the expected numbers also pin the default anchors and pivot: the
  // panel is centred on (540, 960) and covers (340, 760) to (740, 1160).
  prt.sizeDelta = {400, 400};
  GameObject& corner = world.CreateObject("corner", &panel);
  auto& crt = corner.AddComponent<RectTransform>();
  // Anchors and pivot share the parent's top right corner, so the element hangs inwards from that
  // corner and keeps touching it when the parent is scaled.
  crt.anchorMin = crt.anchorMax = crt.pivot = {1, 1};
  crt.sizeDelta = {100, 100};
  // A plain object in between fills its parent.
  GameObject& plain = world.CreateObject("plain", &panel);
  // Stretched over the lower left quarter of an object without a RectTransform. The result, (340,
  // 760) to (540, 960), is a quarter of the panel, which shows that the plain object passed the
  // panel's rectangle on unchanged.
  GameObject& inner = world.CreateObject("inner", &plain);
  inner.AddComponent<RectTransform>().SetStretch({0, 0}, {0.5f, 0.5f});

  const Vec2 screen{540, 960};  // half the reference size: 2 canvas units per pixel
  ExpectRect(crt.ComputeRect(screen), {640, 1060}, {740, 1160}, "corner");
  ExpectRect(inner.Find<RectTransform>()->ComputeRect(screen), {340, 760}, {540, 960}, "inner");

  // The scale works about the panel's pivot at (540, 960), so 400 units become 200 and the edges
  // move to 440 and 640. The corner shrinks from 100 to 50 units and follows the panel's new top
  // right corner, which puts its min at (590, 1010). On screen, y is flipped and then halved:
  // (1920 - 1060) / 2 = 430 is the top edge.
  panel.transform().SetLocalScale(Vec3{0.5f, 0.5f, 1.0f});
  ExpectRect(prt.ComputeRect(screen), {440, 860}, {640, 1060}, "scaled panel");
  ExpectRect(crt.ComputeRect(screen), {590, 1010}, {640, 1060}, "corner of scaled panel");
  // Screen pixels: top left origin, y down.
  ExpectRect(crt.ComputeScreenRect(screen), {295, 430}, {320, 455}, "corner on screen");
}

// Match 0 takes the width ratio and match 1 the height ratio; values between blend them
// geometrically, not linearly. At 1080 x 1080 the ratios are 1 and 0.5625, so match 0.5 gives the
// square root of 0.5625, 0.75, where a linear blend would give 0.78125. A screen of zero size
// yields 1, not 0.
TEST(UiCanvasScale, MatchWidthOrHeight) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},     {{540, 960}, 0.0f, 0.5f},      {{540, 960}, 1.0f, 0.5f},
      {{1080, 1080}, 0.0f, 1.0f},     {{1080, 1080}, 1.0f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f},
      {{2160, 1920}, 0.5f, 1.41421f}, {{0, 0}, 0.5f, 1.0f},
  };
  World world;
  auto& canvas = world.CreateObject("c").AddComponent<Canvas>();
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }

  canvas.matchWidthOrHeight = 1.0f;
  // The height ratio 0.5625 applies to both axes, so 1080 pixels span 1920 units. Pixel (270, 810)
  // lies 270 above the bottom, and 270 / 0.5625 = 480 on each axis. Converting back must return
  // the same pixel.
  const Vec2 screen{1080, 1080};  // canvas is 1920 x 1920
  const Vec2 topLeft = canvas.ScreenToCanvas({0, 0}, screen);
  EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
  EXPECT_NEAR(topLeft.y, 1920.0f, 1e-3f);
  const Vec2 p = canvas.ScreenToCanvas({270, 810}, screen);
  EXPECT_NEAR(p.x, 480.0f, 1e-3f);
  EXPECT_NEAR(p.y, 480.0f, 1e-3f);
  const Vec2 back = canvas.CanvasToScreen(p, screen);
  EXPECT_NEAR(back.x, 270.0f, 1e-3f);
  EXPECT_NEAR(back.y, 810.0f, 1e-3f);
}

// Walks three nested groups. Alphas multiply, while each flag is true only if every group that
// counts has it true, so one false anywhere up the chain is enough to clear it.
TEST(UiCanvasGroups, NestedGroupsMultiplyAlphaAndAndFlags) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b", &a);
  GameObject& c = world.CreateObject("c", &b);
  auto& ga = a.AddComponent<CanvasGroup>();
  auto& gb = b.AddComponent<CanvasGroup>();
  auto& gc = c.AddComponent<CanvasGroup>();
  ga.alpha = 0.5f;
  ga.interactable = false;
  gb.alpha = 0.5f;
  gb.blocksTouches = false;
  gc.alpha = 0.8f;

  // 0.5 * 0.5 * 0.8 = 0.2. The two false flags come from different ancestors, a and b, so both
  // must have been visited; for b alone c's 0.8 stays out and the alpha is 0.25.
  GroupState s = GroupStateOf(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.2f);
  EXPECT_FALSE(s.interactable);
  EXPECT_FALSE(s.blocksTouches);
  EXPECT_FLOAT_EQ(EffectiveAlpha(b), 0.25f);

  // The cut lies above b, not at it: 0.5 * 0.8 = 0.4. Interactable turns true because only a had
  // cleared it, and blocksTouches stays false because b itself clears it.
  gb.ignoreParentGroups = true;  // b's own values, then c's; a no longer counts
  s = GroupStateOf(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.4f);
  EXPECT_TRUE(s.interactable);
  EXPECT_FALSE(s.blocksTouches);

  gb.ignoreParentGroups = false;
  // The alpha is again 0.4, this time from a and c, so the number alone couldn't tell this state
  // from the one before. The blocksTouches check can: b's false no longer counts.
  gb.SetEnabled(false);  // a disabled group has no effect
  EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.4f);
  EXPECT_TRUE(GroupStateOf(c).blocksTouches);

  // An inactive ancestor forces the alpha to 0 whatever the groups say.
  a.SetActive(false);
  EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.0f);
}

// An object with a graphic needs that graphic enabled and not fully transparent, on top of what
// its groups and active state allow. Each step restores the property it changed before the next
// one, so a single cause is tested at a time.
TEST(UiCanvasGroups, IsVisible) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  auto& group = parent.AddComponent<CanvasGroup>();
  GameObject& obj = world.CreateObject("obj", &parent);
  GameObject& empty = world.CreateObject("empty", &parent);
  auto& img = obj.AddComponent<Image>();
  EXPECT_TRUE(IsVisible(obj));
  EXPECT_TRUE(IsVisible(empty)) << "no graphic: shown by its groups alone";

  img.color.w = 0.0f;
  EXPECT_FALSE(IsVisible(obj));
  img.color.w = 1.0f;
  img.SetEnabled(false);
  EXPECT_FALSE(IsVisible(obj));
  img.SetEnabled(true);
  group.alpha = 0.0f;
  EXPECT_FALSE(IsVisible(obj));
  EXPECT_FALSE(IsVisible(empty));
  group.alpha = 1.0f;
  parent.SetActive(false);
  EXPECT_FALSE(IsVisible(obj));
}

// A canvas whose units equal screen pixels (y flipped), for readable hit tests.
class UiHitTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kScreen{1000, 2000};

  GameObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject& o = world.CreateObject(name);
    auto& c = o.AddComponent<Canvas>();
    // Reference and screen size are equal, so the scale factor is 1 at any match value and test
    // points can be read straight off the image rectangles.
    c.referenceResolution = kScreen;
    c.sortOrder = sortOrder;
    return o;
  }
  // An image covering [min, min + size] in canvas units.
  Image& MakeImage(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    // With anchors and pivot at the parent's bottom left, min is counted from the parent's corner,
    // not from the canvas, which matters once images are nested.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = min;
    rt.sizeDelta = size;
    return o.AddComponent<Image>();
  }
  // Screen point of a canvas point.
  static Vec2 At(float x, float y) { return {x, kScreen.y - y}; }
  Graphic* Hit(Vec2 canvasPoint) { return HitTest(world, At(canvasPoint.x, canvasPoint.y), kScreen); }

  World world;
};

// Draw order decides between overlapping images: a later sibling beats an earlier one, and a child
// beats its parent. The point (350, 350) lies in back and its child but outside front, so it
// isolates the second rule.
TEST_F(UiHitTest, TopmostWins) {
  GameObject& c = MakeCanvas("c");
  Image& back = MakeImage("back", c, {0, 0}, {500, 500});
  Image& front = MakeImage("front", c, {100, 100}, {100, 100});  // later sibling: on top
  Image& child = MakeImage("child", back.gameObject(), {300, 300}, {100, 100});
  EXPECT_EQ(Hit({150, 150}), &front);
  EXPECT_EQ(Hit({350, 350}), &child) << "a child draws over its parent";
  EXPECT_EQ(Hit({50, 450}), &back);
  EXPECT_EQ(Hit({700, 700}), nullptr);

  // Moving front to index 0 draws it before back, which then covers it completely.
  front.transform().SetSiblingIndex(0);
  EXPECT_EQ(Hit({150, 150}), &back) << "sibling order is draw order";

  // Canvases stack by sort order, whatever their creation order.
  GameObject& over = MakeCanvas("over", 5);
  Image& cover = MakeImage("cover", over, {0, 0}, {200, 200});
  EXPECT_EQ(Hit({150, 150}), &cover);
  // The canvas was created last, so only the negative sort order can put it below. Set to 0 it
  // ties with the first canvas, and creation order decides.
  over.Find<Canvas>()->sortOrder = -1;
  EXPECT_EQ(Hit({150, 150}), &back);
  over.Find<Canvas>()->sortOrder = 0;
  EXPECT_EQ(Hit({150, 150}), &cover) << "equal sort order: the later canvas is on top";
}

// Three layers share the point (50, 50): back, front, and a label under front. Each step takes out
// or restores one layer, and the hit falls to the topmost one left.
TEST_F(UiHitTest, TransparentAndInactiveElementsLetHitsThrough) {
  GameObject& c = MakeCanvas("c");
  Image& back = MakeImage("back", c, {0, 0}, {500, 500});
  Image& front = MakeImage("front", c, {0, 0}, {500, 500});
  Image& label = MakeImage("label", front.gameObject(), {0, 0}, {100, 100});
  ASSERT_EQ(Hit({50, 50}), &label);

  auto& group = front.gameObject().AddComponent<CanvasGroup>();
  group.blocksTouches = false;
  EXPECT_EQ(Hit({50, 50}), &back) << "the whole subtree is transparent";
  // The label's new group cuts it off from front's group, so it takes touches again while front
  // itself still lets them through.
  label.gameObject().AddComponent<CanvasGroup>().ignoreParentGroups = true;
  EXPECT_EQ(Hit({50, 50}), &label) << "a group that ignores its parents blocks again";
  label.gameObject().SetActive(false);
  EXPECT_EQ(Hit({50, 50}), &back);

  // The label is inactive from here on, so the remaining steps test front alone. A group that
  // isn't interactable still catches the touch, which keeps it from reaching what lies behind.
  group.blocksTouches = true;
  group.interactable = false;
  EXPECT_EQ(Hit({50, 50}), &front) << "not interactable still blocks";

  front.raycastTarget = false;
  EXPECT_EQ(Hit({50, 50}), &back);
  front.raycastTarget = true;
  front.SetEnabled(false);
  EXPECT_EQ(Hit({50, 50}), &back);
  front.SetEnabled(true);
  front.gameObject().SetActive(false);
  EXPECT_EQ(Hit({50, 50}), &back);
  c.Find<Canvas>()->SetEnabled(false);
  EXPECT_EQ(Hit({50, 50}), nullptr);
}

TEST_F(UiHitTest, ScaledToZeroTakesNoHits) {
  GameObject& c = MakeCanvas("c");
  Image& back = MakeImage("back", c, {0, 0}, {500, 500});
  Image& popup = MakeImage("popup", c, {0, 0}, {500, 500});
  // A zero scale leaves no area to hit, although the popup is still active and drawn last. At 0.5
  // it covers (0, 0) to (250, 250), so (200, 200) hits it and (300, 300) goes past it to back.
  popup.transform().SetLocalScale(Vec3{0.0f});
  EXPECT_EQ(Hit({250, 250}), &back);
  popup.transform().SetLocalScale(Vec3{0.5f});  // about its pivot at the bottom left
  EXPECT_EQ(Hit({200, 200}), &popup);
  EXPECT_EQ(Hit({300, 300}), &back);
}

// Persistent listeners run first even when added after a runtime one; runtime listeners follow in
// the order they were added. RemoveAllListeners clears the runtime list only.
TEST(UiButtonListeners, PersistentAndRuntimeLists) {
  World world;
  auto& button = world.CreateObject("b").AddComponent<Button>();
  std::vector<std::string> calls;
  // The returned callback keeps its own copy of the text but a reference to calls, so calls must
  // outlive the clicks.
  auto note = [&calls](std::string s) { return [&calls, s] { calls.push_back(s); }; };
  // Only the addresses are used: a listener is identified by a pair of pointers, here receiver and
  // key. r1 with key is registered twice on purpose, to see which of the two a removal takes.
  int r1 = 0, r2 = 0, key = 0;

  button.AddListener(&r1, &key, note("r1 first"));
  button.AddPersistentListener("scene", note("scene"));
  button.AddListener(&r2, &key, note("r2"));
  button.AddListener(&r1, &key, note("r1 second"));
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "r1 first", "r2", "r1 second"}));

  calls.clear();
  button.RemoveListener(&r1, &key);  // the most recent equal pair only
  button.RemoveListener(&r2, &r1);   // no such pair: nothing happens
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "r1 first", "r2"}));

  calls.clear();
  button.RemoveAllListeners();
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
  EXPECT_EQ(button.PersistentListenerCount(), 1u);
  EXPECT_EQ(button.PersistentListenerName(0), "scene");
}

// Swaps its own listener from inside the callback. It is built as Clicker{&button}, so the button
// pointer has to remain the first member.
struct Clicker {
  Button* button = nullptr;
  int clicks = 0;
  void OnClick() {
    ++clicks;
    // Changes during a click take effect from the next one.
    button->AddListener(this, &Clicker::OnLater);
    button->RemoveListener(this, &Clicker::OnClick);
  }
  void OnLater() { ++later; }
  int later = 0;
};

TEST(UiButtonListeners, ChangesDuringAClickApplyFromTheNext) {
  World world;
  auto& button = world.CreateObject("b").AddComponent<Button>();
  Clicker clicker{&button};
  button.AddListener(&clicker, &Clicker::OnClick);
  int afterwards = 0;
  // Registered after the clicker, so it runs once the list has already been changed in the same
  // click. It must still run exactly once per click.
  button.AddListener([&] { ++afterwards; });

  button.Click();
  EXPECT_EQ(clicker.clicks, 1);
  EXPECT_EQ(clicker.later, 0) << "added during the click";
  EXPECT_EQ(afterwards, 1) << "ran although the list changed before it";

  // OnLater has replaced OnClick by now: clicks stays at 1 and later rises to 1.
  button.Click();
  EXPECT_EQ(clicker.clicks, 1) << "removed during the first click";
  EXPECT_EQ(clicker.later, 1);
  EXPECT_EQ(afterwards, 2);
}

// Base scene: a button with a child label at the centre of a canvas, a panel beside it.
struct ClickScene {
  World world;
  GameObject* canvas;
  GameObject* parent;  // holds the button; has a group
  Button* button;
  Image* buttonImage;
  Image* sibling;  // same size and place as the button, drawn before it

  ClickScene() {
    canvas = &world.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    parent = &world.CreateObject("parent", canvas);
    parent->AddComponent<CanvasGroup>();
    // Created before the button, so the button covers it in the base scene; the sibling case
    // reverses that order. Nothing else in the base scene blocks the click.
    sibling = &Element("sibling", *parent);
    buttonImage = &Element("button", *parent);
    button = &buttonImage->gameObject().AddComponent<Button>();
    world.CreateObject("label", &buttonImage->gameObject()).AddComponent<Text>();
  }
  Image& Element(const std::string& name, GameObject& under) {
    GameObject& o = world.CreateObject(name, &under);
    o.AddComponent<RectTransform>().sizeDelta = {300, 120};
    return o.AddComponent<Image>();
  }
};

// Each case starts from a clickable scene and makes one change, so the reported blocker has a
// single cause. The base case also shows that the button's own label lying over it doesn't count
// as a cover.
TEST(UiWhyNotClickable, Reasons) {
  struct Case {
    const char* name;
    std::function<void(ClickScene&)> change;
    ClickBlocker expected;
  };
  const Case cases[] = {
      {"clickable, its own label on top", [](ClickScene&) {}, ClickBlocker::None},
      {"object inactive", [](ClickScene& s) { s.parent->SetActive(false); }, ClickBlocker::Inactive},
      {"button disabled", [](ClickScene& s) { s.button->SetEnabled(false); }, ClickBlocker::Inactive},
      {"group alpha 0", [](ClickScene& s) { s.parent->Find<CanvasGroup>()->alpha = 0; }, ClickBlocker::Hidden},
      {"button not interactable", [](ClickScene& s) { s.button->interactable = false; }, ClickBlocker::NotInteractable},
      {"group not interactable", [](ClickScene& s) { s.parent->Find<CanvasGroup>()->interactable = false; },
       ClickBlocker::NotInteractable},
      {"sibling drawn over it", [](ClickScene& s) { s.sibling->transform().SetSiblingIndex(5); },
       ClickBlocker::Covered},
      {"canvas on top",
       [](ClickScene& s) {
         GameObject& top = s.world.CreateObject("top");
         top.AddComponent<Canvas>().sortOrder = 1;
         s.Element("cover", top);
       },
       ClickBlocker::Covered},
      {"no hit target, empty behind",
       [](ClickScene& s) {
         // All three graphics overlap at the button's centre. Any one left as a target would still
         // take the hit, and the result would no longer be that nothing is reached.
         s.buttonImage->raycastTarget = false;
         s.sibling->raycastTarget = false;
         s.button->gameObject().ChildNamed("label")->Find<Text>()->raycastTarget = false;
       },
       ClickBlocker::Unreachable},
  };
  for (const Case& c : cases) {
    // The changes are never undone, so every case needs a fresh scene.
    ClickScene s;
    c.change(s);
    const ClickBlocker got = WhyNotClickable(*s.button);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << ToString(got);
  }
}

}  // namespace
}  // namespace zv
