/*
 * Serves the game's own promotions as banner, interstitial and rewarded ads, built from interface
 * objects in the attached world. Outcomes such as loads, clicks and rewards are queued and reach
 * the caller when DispatchEvents runs. A load succeeds only if Initialize's queued task has
 * already run with a world attached. A banner is created first and loaded afterwards, while a
 * full-screen ad is handed over by its load and can be shown once. The service keeps the one
 * full-screen ad on screen in onScreen_ and drives its countdown; the ads reach back through a Ref
 * that they test before queuing events.
 */
#include "platform/services/HouseAdService.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/World.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zv {

namespace {

// PromoIndexFor picks by position, so reordering or adding entries changes which promotion an ad
// unit shows. The length must match kPromoCount, which the static_assert below enforces.
constexpr HouseAdService::Promo kPromos[] = {
    {"Zorvane", "Clear the jam. New car parks every week.", Vec4{0.12f, 0.55f, 0.60f, 1.0f}},
    {"Rush hour", "Beat today's car park in five moves.", Vec4{0.45f, 0.22f, 0.62f, 1.0f}},
    {"Full tank", "A weekend of unlimited lives is coming.", Vec4{0.90f, 0.50f, 0.12f, 1.0f}},
    {"Bring a friend", "Two drivers, one car park.", Vec4{0.20f, 0.60f, 0.25f, 1.0f}},
};
constexpr Vec4 kBackdrop{0.05f, 0.05f, 0.08f, 0.96f};
constexpr Vec2 kReference{360.0f, 640.0f};  // dp of a typical phone held upright
constexpr int kCanvasOrder = 1000;          // above every game canvas
// The full-screen loads pass the address of this object to their callbacks, so it has to outlive
// the call; at namespace scope it does.
const AdError kNotServed{1, "house ads have not started or the ad unit is empty"};
const AdError kCannotShow{4, "the ad cannot be shown"};

RectTransform& Place(GameObject& obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  RectTransform& r = obj.AddComponent<RectTransform>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}
// Anchors at both corners of the parent with a zero sizeDelta make the object exactly as large as
// the parent, whatever the screen shape.
GameObject& Stretched(World& w, std::string name, GameObject& parent) {
  GameObject& o = w.CreateObject(std::move(name), &parent);
  Place(o, Vec2{0.0f}, Vec2{1.0f}, Vec2{0.5f}, Vec2{0.0f}, Vec2{0.0f});
  return o;
}
// Words in a band across `parent`, from `bottom` to `top` of its height, kept `inset` from the
// edges: texts of one element each get a band of their own, so none runs over another.
Text& Label(World& w, std::string name, GameObject& parent, std::string text, float fontSize, float bottom = 0.0f,
            float top = 1.0f, Vec2 inset = Vec2{0.0f}) {
  GameObject& o = w.CreateObject(std::move(name), &parent);
  // With stretched anchors sizeDelta is added to the band's size, so the inset counts twice, once
  // per side: an inset of 6 by 2 gives -12 by -4, shared evenly because the pivot is central.
  Place(o, Vec2{0.0f, bottom}, Vec2{1.0f, top}, Vec2{0.5f}, Vec2{0.0f}, -2.0f * inset);
  Text& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.alignment = TextAlign::Center;
  t.raycastTarget = false;  // taps go to the element behind the words
  return t;
}
// A picture or shape in `parent` at a fixed place; it takes no taps of its own.
Image& Art(World& w, std::string name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
           std::string sprite, ImageStyle style, Vec4 colour) {
  GameObject& o = w.CreateObject(std::move(name), &parent);
  Place(o, anchor, anchor, pivot, position, size);
  Image& img = o.AddComponent<Image>();
  img.sprite = std::move(sprite);
  img.style = style;
  img.color = colour;
  img.raycastTarget = false;
  return img;
}
// The small "Ad" mark every advertisement carries, its top left corner at `position`.
void AdTag(World& w, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size, const std::string& word,
           float fontSize) {
  Image& tag = Art(w, "Ad tag", parent, anchor, Vec2{0.0f, 1.0f}, position, size, "", ImageStyle::Plain,
                   Vec4{0.98f, 0.80f, 0.20f, 1.0f});
  Label(w, "Ad tag label", tag.gameObject(), word, fontSize).color = Vec4{0.10f, 0.10f, 0.12f, 1.0f};
}
// Scales the colour channels and leaves alpha alone: red 0.90 darkened by 0.3 becomes 0.63.
Vec4 Darker(Vec4 c, float by) { return Vec4{c.x * (1.0f - by), c.y * (1.0f - by), c.z * (1.0f - by), c.w}; }
// The call to action: a light raised button in the promotion's ink, whose taps go to the promotion.
void CallToAction(World& w, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                  const std::string& words, float fontSize, Vec4 ink) {
  Image& button =
      Art(w, "Install", parent, anchor, pivot, position, size, "", ImageStyle::Button, Vec4{0.97f, 0.97f, 0.99f, 1.0f});
  Text& t = Label(w, "Install label", button.gameObject(), words, fontSize, 0.0f, 1.0f, Vec2{6.0f, 2.0f});
  // Words handed over by the game can be longer than the English ones, and the button has a fixed
  // size.
  t.fit = true;
  t.color = Darker(ink, 0.35f);
}

// `pattern` with {0} and {1} filled in.
std::string Fill(const std::string& pattern, const std::string& a, const std::string& b = "") {
  std::string out = pattern;
  for (const auto& [mark, with] : {std::pair<const char*, const std::string*>{"{0}", &a}, {"{1}", &b}})
    if (const std::size_t at = out.find(mark); at != std::string::npos) out.replace(at, 3, *with);
  return out;
}
int WholeSecondsLeft(double remaining) { return remaining <= 0.0 ? 0 : static_cast<int>(std::ceil(remaining - 1e-9)); }

}  // namespace

static_assert(sizeof kPromos / sizeof kPromos[0] == HouseAdService::kPromoCount);

int HouseAdService::PromoIndexFor(std::string_view adUnitId) {
  std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs and builds
  // Bytes are read as unsigned, so identifiers outside ASCII hash alike whether or not char is
  // signed, and the unsigned product wraps by definition. "a" ends on a multiple of 4 and gives
  // index 0; an empty identifier leaves the start value and gives 1.
  for (unsigned char c : adUnitId) h = (h ^ c) * 16777619u;
  return static_cast<int>(h % kPromoCount);
}

const HouseAdService::Promo& HouseAdService::PromoFor(std::string_view adUnitId) {
  return kPromos[PromoIndexFor(adUnitId)];
}

// Copies the built-in English texts in table order, so headlines[i] and lines[i] belong to the
// promotion with index i. Replacement words must keep that order.
HouseAdService::Words::Words() {
  for (int i = 0; i < kPromoCount; ++i) {
    headlines[i] = kPromos[i].headline;
    lines[i] = kPromos[i].line;
  }
}

HouseAdService::HouseAdService() : HouseAdService(Timing{}) {}
HouseAdService::HouseAdService(Timing timing) : timing_(timing) {}

HouseAdService::~HouseAdService() {
  // Life() hands out this token, so it is marked dead before the destruction of the root can run
  // anything that looks at the service.
  life_->alive = false;
  if (GameObject* root = root_.get()) root->world().Destroy(*root);
}

// Returns the shared root, creating it on first use or again if the old one is gone. Gives null
// while no world is attached, which callers must handle.
GameObject* HouseAdService::EnsureRoot() {
  if (GameObject* root = root_.get()) return root;
  if (!world_) return nullptr;
  GameObject& root = world_->CreateObject("House ads");
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = kReference;
  // Scaled like the game's own canvases (same blend, a third of their reference size), so the
  // banner takes the same share of every screen shape and the game can keep its controls above it.
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = kCanvasOrder;
  root.KeepAcrossLoads();
  root_ = Ref<GameObject>(root);
  return &root;
}

void HouseAdService::Initialize(std::function<void(const AdInitStatus*)> done) {
  // Queued with no delay, so the callback runs from DispatchEvents and not inside this call. The
  // world is tested at that moment, so one attached in between still counts, and started_ never
  // falls back to false. The status is a local: its pointer is valid only during the callback.
  queue_.Post(0.0, [this, done = std::move(done)] {
    AdInitStatus status;
    started_ = started_ || world_ != nullptr;
    status.adapters["house"] = AdapterStatus{started_, started_ ? "house promotions" : "no interface to show ads in"};
    done(&status);
  });
}

// ---- banner

class HouseBanner final : public AdBanner {
 public:
  // Builds the whole view at once but leaves it inactive until Refresh finds it both shown and
  // loaded. Without a root it stops early, view_ stays empty and each later Load reports failure.
  // The button label and ad mark take their words here, whereas Load fills in the headline and
  // line.
  HouseBanner(HouseAdService& svc, std::string unit, AdSize size, AdPosition position)
      : svc_(svc), unit_(std::move(unit)) {
    GameObject* root = svc.EnsureRoot();
    if (!root) return;
    World& w = root->world();
    GameObject& view = w.CreateObject("Banner (" + unit_ + ")", root);
    const bool bottom = position == AdPosition::Bottom;
    const Vec2 anchor{0.5f, bottom ? 0.0f : 1.0f};
    const Vec2 box{float(size.width), float(size.height)};
    // One point serves as both anchors and the pivot, so the banner lies flush against its screen
    // edge, centred.
    Place(view, anchor, anchor, anchor, Vec2{0.0f}, box);
    Image& back = view.AddComponent<Image>();
    back.color = kBackdrop;
    back.style = ImageStyle::Backdrop;
    // Icon on the left, the call to action on the right, headline over line between them.
    const float dp = box.y / 50.0f, icon = 40.0f * dp, cta = 76.0f * dp;
    icon_ = Ref<Image>(Art(w, "Icon", view, Vec2{0.0f, 0.5f}, Vec2{0.0f, 0.5f}, Vec2{6.0f * dp, 0.0f}, Vec2{icon},
                           "app-icon", ImageStyle::Plain, kBackdrop));
    const float textLeft = 6.0f * dp + icon + 8.0f * dp, textRight = cta + 10.0f * dp;
    Text& head = Label(w, "Promo", view, "", 15.0f * dp, 0.5f, 1.0f, Vec2{0.0f, 2.0f * dp});
    Text& line = Label(w, "Line", view, "", 10.0f * dp, 0.0f, 0.5f, Vec2{0.0f, 3.0f * dp});
    for (Text* t : {&head, &line}) {
      RectTransform* r = t->gameObject().Find<RectTransform>();
      // The texts span the full width until this cuts the icon and button areas off and shifts
      // them into the gap. At 320 by 50, textLeft is 54 and textRight 86, so the width is 180 and
      // the centre moves by -16: the text runs from 54 to 234, and the button begins at 238.
      r->sizeDelta.x = -(textLeft + textRight);
      r->anchoredPosition.x = (textLeft - textRight) * 0.5f;
      t->alignment = TextAlign::Left;
      t->fit = true;
    }
    head.shadow = true;
    text_ = Ref<Text>(head);
    line_ = Ref<Text>(line);
    CallToAction(w, view, Vec2{1.0f, 0.5f}, Vec2{1.0f, 0.5f}, Vec2{-6.0f * dp, 0.0f}, Vec2{cta, 30.0f * dp},
                 svc.words_.install, 14.0f * dp, HouseAdService::PromoFor(unit_).colour);
    AdTag(w, view, Vec2{0.0f, 1.0f}, Vec2{0.0f}, Vec2{16.0f, 10.0f} * dp, svc.words_.tag, 8.0f * dp);
    // The listener sits on the whole view, and the pictures and labels in it take no taps, so a
    // tap on the call to action lands here too. Clicked is queued, and the banner is tested again
    // on delivery because it may be gone by then.
    view.AddComponent<Button>().AddListener([self = Ref<HouseBanner>(this)] {
      if (self && self->svc_)
        self->svc_->queue_.Post(0.0, [self] {
          if (self) self->Clicked.Raise();
        });
    });
    view.SetActive(false);
    view_ = Ref<GameObject>(view);
  }
  ~HouseBanner() override { Destroy(); }

  void Load(const AdRequest&) override {
    HouseAdService* svc = svc_.get();
    if (!svc || destroyed_) return;
    // Decided when Load is called, not on delivery: a load made before the service has started
    // fails even if the start completes meanwhile. Failures are queued without the load delay.
    const bool fill = view_ && svc->CanServe(unit_);
    svc->queue_.Post(fill ? svc->timing_.loadSeconds : 0.0, [self = Ref<HouseBanner>(this), fill] {
      if (!self || self->destroyed_) return;
      if (!fill) {
        self->LoadFailed.Raise(kNotServed);
        return;
      }
      const HouseAdService::Promo& promo = HouseAdService::PromoFor(self->unit_);
      if (HouseAdService* svc = self->svc_.get()) {
        // Read on delivery, so words set while the load was pending are the ones shown.
        const HouseAdService::Words& words = svc->words_;
        const int i = HouseAdService::PromoIndexFor(self->unit_);
        if (Text* t = self->text_.get()) t->text = words.headlines[i];
        if (Text* t = self->line_.get()) t->text = words.lines[i];
      }
      if (GameObject* v = self->view_.get())
        if (Image* img = v->Find<Image>()) img->color = promo.colour;
      if (Image* icon = self->icon_.get()) icon->color = Darker(promo.colour, 0.25f);
      self->loaded_ = true;
      // Each successful load earns one new impression, even if the banner is already on screen.
      self->impressed_ = false;
      self->Loaded.Raise();
      // A Loaded handler may have deleted the banner, so it is tested again before being touched.
      if (self) self->Refresh();
    });
  }
  void Show() override {
    if (destroyed_) return;
    shown_ = true;
    Refresh();
  }
  void Hide() override {
    if (destroyed_) return;
    shown_ = false;
    Refresh();
  }
  // Final: afterwards Load, Show and Hide do nothing, and loads still in the queue are dropped
  // silently. A second call, such as the destructor's, returns at once.
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    if (GameObject* v = view_.get()) v->world().Destroy(*v);
  }

 private:
  // On screen while shown and loaded; the first time it appears after a load is an impression.
  void Refresh() {
    GameObject* v = view_.get();
    if (!v) return;
    const bool visible = shown_ && loaded_;
    v->SetActive(visible);
    if (!visible || impressed_) return;
    impressed_ = true;
    if (HouseAdService* svc = svc_.get())
      svc->queue_.Post(0.0, [self = Ref<HouseBanner>(this)] {
        if (self && !self->destroyed_) self->ImpressionRecorded.Raise();
      });
  }

  Ref<HouseAdService> svc_;
  std::string unit_;
  Ref<GameObject> view_;
  Ref<Text> text_, line_;
  Ref<Image> icon_;
  bool loaded_ = false, shown_ = false, impressed_ = false, destroyed_ = false;
};

std::unique_ptr<AdBanner> HouseAdService::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
  return std::make_unique<HouseBanner>(*this, adUnitId, size, position);
}

// ---- full-screen ads

// A full-screen ad whose countdown the service runs while it is on screen.
class HouseScreen {
 public:
  virtual ~HouseScreen() = default;
  virtual void Tick(double now) = 0;
};

void HouseAdService::DispatchEvents(double now) {
  // Callbacks go first, so an ad opened by one of them is already ticked in the same call. The
  // countdown reads the queue's clock because Open takes its start time from there.
  queue_.Dispatch(now);
  if (AdFullScreen* ad = onScreen_.get())
    if (auto* ticking = dynamic_cast<HouseScreen*>(ad)) ticking->Tick(queue_.Now());
}

template <class Base>
class HouseFullScreen : public Base, public HouseScreen {
 public:
  HouseFullScreen(HouseAdService& svc, std::string unit, bool rewarded)
      : svc_(svc), unit_(std::move(unit)), rewarded_(rewarded) {}
  ~HouseFullScreen() override { Destroy(); }

  bool CanShow() const override { return !shown_ && !destroyed_ && svc_ && svc_->world_; }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    RemovePanel();
  }

  void Tick(double now) override {
    if (!panel_) return;
    const double length = rewarded_ ? svc_->timing_.rewardedLength : svc_->timing_.interstitialCloseAfter;
    // With the default 5 seconds, an interstitial 0.3 seconds in has 4.7 left and shows 5; at 5.0
    // it reaches 0, the text empties and the close button starts to work.
    const int left = WholeSecondsLeft(length - (now - shownAt_));
    // The text is rewritten only when the whole second changes, not on every tick.
    if (left != shownSeconds_) {
      shownSeconds_ = left;
      if (Text* t = countdown_.get()) {
        if (left > 0) t->text = Fill(rewarded_ ? svc_->words_.rewardIn : svc_->words_.closeIn, std::to_string(left));
        else t->text = rewarded_ ? svc_->words_.rewardEarned : "";
      }
    }
    if (left > 0) return;
    if (!rewarded_) {
      if (Button* b = close_.get()) b->interactable = true;
    } else if (!earned_) {
      // Set before queuing, so later ticks at zero do not pay again. The reward arrives even if
      // the player closes the panel before delivery, provided the ad object still exists.
      earned_ = true;
      svc_->queue_.Post(0.0, [self = Ref<HouseFullScreen>(this), pay = onReward_] {
        if (self && pay) pay(AdReward{"house", 1.0});
      });
    }
  }

  GameObject* Panel() const { return panel_.get(); }

 protected:
  void Open(std::function<void(const AdReward&)> onReward) {
    HouseAdService* svc = svc_.get();
    if (!svc) return;
    Ref<HouseFullScreen> self(this);
    GameObject* root = svc->EnsureRoot();
    // Refuses an ad that was already shown or destroyed, and any ad while another is on screen.
    // Nothing has been changed yet, so an ad refused because of another one can be tried again
    // later.
    if (!CanShow() || !root || svc->onScreen_) {
      svc->queue_.Post(0.0, [self] {
        if (self) self->FullScreenFailed.Raise(kCannotShow);
      });
      return;
    }
    shown_ = true;
    onReward_ = std::move(onReward);
    shownAt_ = svc->queue_.Now();
    BuildPanel(*root);
    // The base pointer is paired with the ad's own life token, so onScreen_ stops resolving once
    // the ad is gone.
    svc->onScreen_ = Ref<AdFullScreen>(static_cast<AdFullScreen*>(this), this->Life());
    svc->queue_.Post(0.0, [self] {
      if (self) self->FullScreenOpened.Raise();
      // Tested again because the handler of the first event may delete the ad.
      if (self) self->ImpressionRecorded.Raise();
    });
    // Fills in the countdown at once instead of leaving it blank until the next dispatch; a length
    // of zero also completes here.
    Tick(shownAt_);
  }

 private:
  void BuildPanel(GameObject& root) {
    World& w = root.world();
    const HouseAdService::Promo& promo = HouseAdService::PromoFor(unit_);
    GameObject& panel = Stretched(w, std::string(rewarded_ ? "Rewarded" : "Interstitial") + " (" + unit_ + ")", root);
    Image& backdrop = panel.AddComponent<Image>();  // takes every tap: the game below is out of reach
    backdrop.color = kBackdrop;
    backdrop.style = ImageStyle::Backdrop;

    // The card, top to bottom: picture, a row of stars, headline, line, call to action.
    GameObject& card = w.CreateObject("Promo", &panel);
    Place(card, Vec2{0.5f}, Vec2{0.5f}, Vec2{0.5f}, Vec2{0.0f, -10.0f}, Vec2{300.0f, 430.0f});
    Image& cardImage = card.AddComponent<Image>();
    cardImage.color = promo.colour;
    cardImage.style = ImageStyle::Card;
    Ref<HouseFullScreen> self(this);
    card.AddComponent<Button>().AddListener([self] {
      if (self && self->svc_)
        self->svc_->queue_.Post(0.0, [self] {
          if (self) self->Clicked.Raise();
        });
    });
    const HouseAdService::Words& words = svc_->words_;
    const int i = HouseAdService::PromoIndexFor(unit_);
    // The picture covers 14 to 172 below the card's top edge, so the icon, centred at 172,
    // straddles its lower border. The stars end at 202, just above the headline's band, which
    // starts 0.47 * 430 = 202.1 down.
    Art(w, "Art", card, Vec2{0.5f, 1.0f}, Vec2{0.5f, 1.0f}, Vec2{0.0f, -14.0f}, Vec2{272.0f, 158.0f}, "promo-art",
        ImageStyle::Plain, Vec4{1.0f});
    Art(w, "Icon", card, Vec2{0.0f, 1.0f}, Vec2{0.0f, 0.5f}, Vec2{22.0f, -172.0f}, Vec2{52.0f}, "app-icon",
        ImageStyle::Plain, Darker(promo.colour, 0.3f));
    for (int s = 0; s < 5; ++s)
      Art(w, "Star " + std::to_string(s + 1), card, Vec2{0.5f, 1.0f}, Vec2{0.5f}, Vec2{-36.0f + 18.0f * s, -194.0f},
          Vec2{16.0f}, "star", ImageStyle::Plain, Vec4{1.0f, 0.84f, 0.25f, 1.0f});
    Text& headline = Label(w, "Headline", card, words.headlines[i], 28.0f, 0.40f, 0.53f, Vec2{16.0f, 2.0f});
    headline.fit = true;
    headline.shadow = true;
    Label(w, "Line", card, words.lines[i], 16.0f, 0.21f, 0.39f, Vec2{22.0f, 2.0f});
    CallToAction(w, card, Vec2{0.5f, 0.0f}, Vec2{0.5f, 0.0f}, Vec2{0.0f, 18.0f}, Vec2{210.0f, 50.0f}, words.install,
                 22.0f, promo.colour);
    AdTag(w, panel, Vec2{0.0f, 1.0f}, Vec2{10.0f, -12.0f}, Vec2{28.0f, 18.0f}, words.tag, 12.0f);

    GameObject& countdown = w.CreateObject("Countdown", &panel);
    Place(countdown, Vec2{0.5f, 1.0f}, Vec2{0.5f, 1.0f}, Vec2{0.5f, 1.0f}, Vec2{0.0f, -16.0f}, Vec2{200.0f, 32.0f});
    Text& countdownText = countdown.AddComponent<Text>();
    countdownText.alignment = TextAlign::Center;
    countdownText.fontSize = 18.0f;
    countdownText.raycastTarget = false;
    countdown_ = Ref<Text>(countdownText);

    GameObject& close = w.CreateObject("Close", &panel);
    Place(close, Vec2{1.0f}, Vec2{1.0f}, Vec2{1.0f}, Vec2{-8.0f, -8.0f}, Vec2{44.0f, 44.0f});
    Image& closeImage = close.AddComponent<Image>();
    closeImage.color = Vec4{0.20f, 0.22f, 0.27f, 1.0f};
    closeImage.style = ImageStyle::Badge;
    Label(w, "Label", close, words.close, 22.0f).color = Vec4{1.0f};
    Button& closeButton = close.AddComponent<Button>();
    // A rewarded ad can be closed from the start, at the cost of the reward if it has not been
    // earned.
    closeButton.interactable = rewarded_;  // the interstitial's waits for its countdown
    closeButton.AddListener([self] {
      if (self) self->CloseByPlayer();
    });
    close_ = Ref<Button>(closeButton);
    // No countdown value is negative, so the first Tick always writes the text.
    shownSeconds_ = -1;
    panel_ = Ref<GameObject>(panel);
  }

  // Takes the panel down at once and queues FullScreenClosed. Only this path raises that event;
  // Destroy removes the panel without it.
  void CloseByPlayer() {
    Button* b = close_.get();
    if (!panel_ || !b || !b->interactable) return;
    RemovePanel();
    if (HouseAdService* svc = svc_.get())
      svc->queue_.Post(0.0, [self = Ref<HouseFullScreen>(this)] {
        if (self) self->FullScreenClosed.Raise();
      });
  }

  void RemovePanel() {
    HouseAdService* svc = svc_.get();
    // Clears the slot only if this ad holds it: destroying an ad that was closed or never shown
    // must not release another one on screen.
    if (svc && svc->onScreen_.get() == static_cast<AdFullScreen*>(this)) svc->onScreen_.Reset();
    if (GameObject* p = panel_.get()) p->world().Destroy(*p);
    panel_.Reset();
  }

  Ref<HouseAdService> svc_;
  std::string unit_;
  bool rewarded_;
  Ref<GameObject> panel_;
  Ref<Text> countdown_;
  Ref<Button> close_;
  std::function<void(const AdReward&)> onReward_;
  double shownAt_ = 0.0;
  int shownSeconds_ = -1;
  bool shown_ = false, destroyed_ = false, earned_ = false;
};

class HouseInterstitial final : public HouseFullScreen<AdInterstitial> {
 public:
  HouseInterstitial(HouseAdService& svc, std::string unit) : HouseFullScreen(svc, std::move(unit), false) {}
  void Show() override { Open(nullptr); }
};

class HouseRewarded final : public HouseFullScreen<AdRewarded> {
 public:
  HouseRewarded(HouseAdService& svc, std::string unit) : HouseFullScreen(svc, std::move(unit), true) {}
  void Show(std::function<void(const AdReward&)> onReward) override { Open(std::move(onReward)); }
};

// The outcome is fixed at the call and delivered later, so the identifier is copied. The callback
// receives either an ad it then owns and a null error, or no ad and the error.
void HouseAdService::LoadInterstitial(const std::string& adUnitId, const AdRequest&, InterstitialLoaded done) {
  const bool fill = CanServe(adUnitId);
  queue_.Post(fill ? timing_.loadSeconds : 0.0, [this, adUnitId, fill, done = std::move(done)] {
    if (fill) done(std::make_unique<HouseInterstitial>(*this, adUnitId), nullptr);
    else done(nullptr, &kNotServed);
  });
}

void HouseAdService::LoadRewarded(const std::string& adUnitId, const AdRequest&, RewardedLoaded done) {
  const bool fill = CanServe(adUnitId);
  queue_.Post(fill ? timing_.loadSeconds : 0.0, [this, adUnitId, fill, done = std::move(done)] {
    if (fill) done(std::make_unique<HouseRewarded>(*this, adUnitId), nullptr);
    else done(nullptr, &kNotServed);
  });
}

}  // namespace zv
