// The shell: settings panel, sound and vibration, loading screen, tutorial hand, idle
// animations, and the deployment settings reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/AnimateCoin.h"
#include "Scripts/DeploymentSettings.h"
#include "Scripts/Haptics.h"
#include "Scripts/Loading.h"
#include "Scripts/Rotation.h"
#include "Scripts/SettingScript.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Tutorial.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/presentation/Audio.h"
#include "platform/testing/TestWorld.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane {
namespace {

using ::testing::ElementsAre;

// Both end points differ from the 0 at which the fixture places its knobs, so a knob that never
// moved cannot pass for one that arrived.
constexpr float kOn = 50.0f;
constexpr float kOff = -50.0f;
constexpr float kSlide = 0.2f;

// The game scene's settings panel, with SettingScript on the panel itself, and two audio
// sources (one on an inactive object).
struct SettingsPanel {
  zv::testing::TestWorld t;
  // These raw pointers refer to objects created in `t.world`, so use them only while the fixture
  // is alive.
  SettingScript* script = nullptr;
  zv::GameObject* panel = nullptr;
  zv::GameObject* gamePlay = nullptr;
  zv::GameObject *soundOn = nullptr, *soundOff = nullptr, *vibrationOn = nullptr, *vibrationOff = nullptr;
  zv::RectTransform *soundKnob = nullptr, *vibrationKnob = nullptr;
  zv::Button *back = nullptr, *policy = nullptr, *rate = nullptr;
  zv::AudioSource *music = nullptr, *hiddenSource = nullptr;
  // Both knobs feed this one counter through their scene listeners.
  int sceneKnobClicks = 0;

  // `saved` fills the store before the scene is built, so the script starts with those values as
  // if an earlier run had left them. The default empty function leaves the store untouched, which
  // is how a test gets a fresh install.
  explicit SettingsPanel(const std::function<void(zv::KeyValueStore&)>& saved = {}) {
    if (saved) saved(t.store);
    zv::World& w = t.world;
    t.Build([&] {
      music = &w.CreateObject("Music").AddComponent<zv::AudioSource>();
      music->clip = zv::AudioClip{"theme"};
      zv::GameObject& hidden = w.CreateObject("Hidden speaker");
      // Switched off so that tests can check muting against a source whose object is inactive.
      hidden.SetActive(false);
      hiddenSource = &hidden.AddComponent<zv::AudioSource>();
      gamePlay = &w.CreateObject("Game play");
      gamePlay->SetActive(false);
      panel = &w.CreateObject("Settings");
      auto mark = [&](const char* name) {
        zv::GameObject& o = w.CreateObject(name, panel);
        o.AddComponent<zv::Button>();
        return &o;
      };
      soundOn = mark("Sound on");
      soundOff = mark("Sound off");
      vibrationOn = mark("Vibration on");
      vibrationOff = mark("Vibration off");
      auto knob = [&](const char* name) {
        zv::GameObject& o = w.CreateObject(name, panel);
        zv::RectTransform& r = o.AddComponent<zv::RectTransform>();
        // The non-zero y lets a test see that sliding the knob leaves its height alone.
        r.anchoredPosition = {0.0f, 7.0f};
        // The listener captures `this`, so a fixture must stay where it was constructed; a copy or
        // move would leave the knobs counting into the old object.
        o.AddComponent<zv::Button>().AddPersistentListener("scene", [this] { ++sceneKnobClicks; });
        return &r;
      };
      soundKnob = knob("Sound knob");
      vibrationKnob = knob("Vibration knob");
      auto button = [&](const char* name) { return &w.CreateObject(name, panel).AddComponent<zv::Button>(); };
      back = button("Back");
      policy = button("Privacy");
      rate = button("Rate us");
      script = &panel->AddComponent<SettingScript>();
      script->SoundOn = soundOn;
      script->SoundOff = soundOff;
      script->VibrationOn = vibrationOn;
      script->VibrationOff = vibrationOff;
      script->SettingPanel = panel;
      script->backButton = &back->gameObject();
      script->privicyButton = &policy->gameObject();
      script->rateUsButton = &rate->gameObject();
      script->gamePlayPanel = gamePlay;
      script->SoundToggle = soundKnob;
      script->VibrationToggle = vibrationKnob;
      script->toggleOnPoint = kOn;
      script->toggleOffPoint = kOff;
      script->toggleTime = kSlide;
      script->storeUrl = "https://store.example.com/apps/zorvane";
      script->privacyPolicyUrl = "https://zorvane.example.org/privacy";
    });
  }

  // Runs 0.2 + 0.05 = 0.25 s, a little past one slide, so the knob arrives and its completion
  // step, which rebinds the knob, has run too.
  void Settle() { t.StepSeconds(kSlide + 0.05); }
  // What the level's settings button does.
  void OpenPanel() { panel->SetActive(true); }
  zv::Button& KnobButton(zv::RectTransform* knob) { return *knob->gameObject().Find<zv::Button>(); }
  zv::Button& MarkButton(zv::GameObject* mark) { return *mark->Find<zv::Button>(); }
};

TEST(SettingsTest, FreshInstallWritesBothOnAndShowsOn) {
  SettingsPanel p;
  // The fallback of -1 is neither switch value, so reading 1 proves that the key was really
  // written. No frame has run yet, so the defaults are in place as soon as the scene is built.
  EXPECT_EQ(p.t.store.GetInt("Sound", -1), 1);
  EXPECT_EQ(p.t.store.GetInt("Vibration", -1), 1);
  // The panel hides itself on its first frame. A test that needs it visible has to step once first
  // and open it afterwards.
  p.t.Step();
  EXPECT_FALSE(p.panel->ActiveSelf()) << "hidden once it first runs";
  p.OpenPanel();
  p.Settle();
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOn);
  EXPECT_FLOAT_EQ(p.vibrationKnob->anchoredPosition.x, kOn);
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.y, 7.0f) << "only x slides";
  EXPECT_TRUE(p.soundOn->ActiveSelf());
  EXPECT_FALSE(p.soundOff->ActiveSelf());
  EXPECT_TRUE(p.vibrationOn->ActiveSelf());
  EXPECT_FALSE(p.vibrationOff->ActiveSelf());
  EXPECT_FALSE(p.music->mute);
}

TEST(SettingsTest, StoredSoundOfTwoReadsOffUntilFlipped) {
  // The value 2 is neither on nor off as the script writes them; it shows that a switch counts as
  // on for exactly 1, not for any non-zero number.
  SettingsPanel p([](zv::KeyValueStore& s) { s.SetInt("Sound", 2); });
  p.Settle();
  EXPECT_EQ(p.t.store.GetInt("Sound"), 2) << "not corrected by reading";
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOff);
  EXPECT_TRUE(p.soundOff->ActiveSelf());
  EXPECT_FALSE(p.soundOn->ActiveSelf());
  EXPECT_TRUE(p.music->mute);
  EXPECT_TRUE(p.hiddenSource->mute) << "inactive sources are muted too";
  p.music->Play();
  EXPECT_TRUE(p.music->PendingRequests().empty()) << "no sound while off";

  p.script->UIBtn("SoundOn");
  EXPECT_EQ(p.t.store.GetInt("Sound"), 1);
  EXPECT_FALSE(p.music->mute);
  EXPECT_FALSE(p.hiddenSource->mute);
}

TEST(SettingsTest, KnobRunsTheOppositeCommandOnlyAfterItsSlideCompletes) {
  SettingsPanel p;
  zv::Button& knob = p.KnobButton(p.soundKnob);
  // The scene listener still hears this click, so it counts towards the total checked at the end,
  // though the store does not change.
  knob.Click();  // nothing bound before the first slide arrives
  EXPECT_EQ(p.t.store.GetInt("Sound"), 1);
  p.Settle();

  knob.Click();  // bound to "SoundOff"
  EXPECT_EQ(p.t.store.GetInt("Sound"), 0) << "written at once";
  EXPECT_TRUE(p.soundOff->ActiveSelf());
  EXPECT_FALSE(p.soundOn->ActiveSelf());
  // Three frames leave the knob part way, with the old command still attached and the new state
  // already stored.
  p.t.Step(3);
  EXPECT_LT(p.soundKnob->anchoredPosition.x, kOn);
  EXPECT_GT(p.soundKnob->anchoredPosition.x, kOff);

  // The command is swapped when the slide completes, so this click runs "SoundOff" a second time
  // and the stored 0 stays as it is.
  knob.Click();  // still the binding from before this slide
  EXPECT_EQ(p.t.store.GetInt("Sound"), 0);
  p.Settle();
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOff);

  knob.Click();  // now "SoundOn"
  EXPECT_EQ(p.t.store.GetInt("Sound"), 1);
  p.Settle();
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOn);
  // Runtime and scene listeners are counted apart. Rebinding has to replace the runtime one, or a
  // single click would run both "SoundOff" and "SoundOn".
  EXPECT_EQ(knob.ListenerCount(), 1u);
  EXPECT_EQ(knob.PersistentListenerCount(), 1u) << "scene listeners survive rebinding";
  // The four clicks are the one before the first slide, the one that turned sound off, the repeat
  // during the slide and the one that turned sound on again.
  EXPECT_EQ(p.sceneKnobClicks, 4);
}

TEST(SettingsTest, CommandsMatchExactlyAndBackReturnsToPlay) {
  SettingsPanel p;
  p.t.Step();
  p.OpenPanel();
  p.Settle();
  // This flag is static and outlives each test's world, so it is set here to make the change to
  // true by Back visible whatever ran before.
  LevelManager::isTouch = false;
  const auto before = p.t.store.Entries();
  // The near misses differ from real commands by case or a trailing space; the rest are unknown
  // words and the empty string. None may be trimmed or folded into a match.
  for (const char* wrong : {"back", "BACK", "Back ", "soundOff", "SOUNDOFF", "vibrationoff", "rate", "policy", ""}) {
    p.script->UIBtn(wrong);
    // Waiting out a full slide makes a wrongly started one show up as a changed knob position.
    p.Settle();
    EXPECT_TRUE(p.panel->ActiveSelf()) << wrong;
    EXPECT_FALSE(p.gamePlay->ActiveSelf()) << wrong;
    EXPECT_FALSE(LevelManager::isTouch) << wrong;
    EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOn) << wrong;
    EXPECT_TRUE(p.soundOn->ActiveSelf()) << wrong;
  }
  // An equal entry count shows that no key was added; the next two checks show that the switches
  // kept their values.
  EXPECT_EQ(p.t.store.Entries().size(), before.size());
  EXPECT_EQ(p.t.store.GetInt("Sound"), 1);
  EXPECT_EQ(p.t.store.GetInt("Vibration"), 1);
  EXPECT_TRUE(p.t.urls.Opened().empty());

  // Going through the button instead of UIBtn also proves that the script attached the Back
  // command to it.
  p.back->Click();
  EXPECT_FALSE(p.panel->ActiveSelf());
  EXPECT_TRUE(p.gamePlay->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);
}

TEST(SettingsTest, ClickingAVisibleMarkFlipsItsSwitch) {
  SettingsPanel p;
  p.t.Step();
  p.OpenPanel();
  p.Settle();
  // A mark shows the current state and clicking it asks for the opposite, so the "on" mark turns
  // the sound off.
  p.MarkButton(p.soundOn).Click();
  EXPECT_TRUE(p.soundOff->ActiveSelf());
  EXPECT_FALSE(p.soundOn->ActiveSelf());
  EXPECT_EQ(p.t.store.GetInt("Sound"), 0);
  EXPECT_TRUE(p.music->mute);
  p.Settle();
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOff);

  p.MarkButton(p.vibrationOn).Click();
  EXPECT_EQ(p.t.store.GetInt("Vibration"), 0);
  EXPECT_TRUE(p.vibrationOff->ActiveSelf());
  // There is no wait between these two clicks. Unlike the knobs, the marks carry fixed commands,
  // so they work while a slide is still running.
  p.MarkButton(p.vibrationOff).Click();
  EXPECT_EQ(p.t.store.GetInt("Vibration"), 1);
  EXPECT_TRUE(p.vibrationOn->ActiveSelf());
  EXPECT_FALSE(p.vibrationOff->ActiveSelf());
}

TEST(SettingsTest, RepeatingACommandOnlyRepeatsItsEffect) {
  SettingsPanel p;
  p.Settle();
  p.script->UIBtn("SoundOff");
  // Four frames put the knob somewhere between the two ends, and that position is the reference
  // for the repeated command.
  p.t.Step(4);
  const float midway = p.soundKnob->anchoredPosition.x;
  // The repeat has to carry on from the knob's present x; starting again from the "on" point would
  // show as a jump in the check below.
  p.script->UIBtn("SoundOff");
  EXPECT_EQ(p.t.store.GetInt("Sound"), 0);
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, midway) << "no jump back to the start";
  p.Settle();
  EXPECT_FLOAT_EQ(p.soundKnob->anchoredPosition.x, kOff);
  EXPECT_TRUE(p.soundOff->ActiveSelf());
  EXPECT_FALSE(p.soundOn->ActiveSelf());
  EXPECT_EQ(p.KnobButton(p.soundKnob).ListenerCount(), 1u);
}

TEST(SettingsTest, ReopeningThePanelDoesNotStackMarkListeners) {
  SettingsPanel p;
  p.t.Step();
  // Each round opens and closes the panel, and a fourth opening follows the loop. If opening added
  // a listener without removing the last one, the counts below would grow with each round.
  for (int i = 0; i < 3; ++i) {
    p.OpenPanel();
    p.Settle();
    p.script->UIBtn("Back");
  }
  p.OpenPanel();
  for (zv::GameObject* mark : {p.soundOn, p.soundOff, p.vibrationOn, p.vibrationOff})
    EXPECT_EQ(p.MarkButton(mark).ListenerCount(), 1u) << mark->Name();
  EXPECT_EQ(p.back->ListenerCount(), 1u);
}

TEST(SettingsTest, RateAndPolicyOpenTheirPagesOnTheDevice) {
  SettingsPanel p;
  // Clicked without a single frame having run, so the buttons must already be bound when the scene
  // has been built.
  p.rate->Click();
  p.policy->Click();
  EXPECT_THAT(p.t.urls.Opened(),
              ElementsAre("https://store.example.com/apps/zorvane", "https://zorvane.example.org/privacy"));
  // An address the device refuses opens nothing and breaks nothing.
  p.script->storeUrl = "";
  p.script->UIBtn("Rate");
  EXPECT_EQ(p.t.urls.Opened().size(), 2u);
}

TEST(HapticsTest, VibratesOnlyWhenTheSwitchReadsExactlyOne) {
  struct Case {
    bool stored;
    int value;
    bool buzzes;
  };
  // The first case stores nothing and expects a buzz: a missing key counts as on. A stored 0 or 2
  // keeps the device still.
  for (const Case c : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 0, false}, Case{true, 2, false}}) {
    // A new world for each case keeps the stored switch and the recorded buzzes of one case out of
    // the next.
    zv::testing::TestWorld t;
    if (c.stored) t.store.SetInt("Vibration", c.value);
    Haptics::Vibrate(t.world, Haptics::kBounceMs);
    EXPECT_EQ(t.haptics.Calls(), c.buzzes ? std::vector<int>{Haptics::kBounceMs} : std::vector<int>{})
        << c.stored << " " << c.value;
  }
}

TEST(HapticsTest, TurningVibrationOnGivesOneBuzzAndOffGivesNone) {
  SettingsPanel p;
  p.script->UIBtn("VibrationOff");
  EXPECT_TRUE(p.t.haptics.Calls().empty());
  // A direct request is also dropped, because the helper consults the stored switch and does not
  // rely on its callers to do so.
  Haptics::Vibrate(p.t.world, Haptics::kPressMs);
  EXPECT_TRUE(p.t.haptics.Calls().empty());
  p.script->UIBtn("VibrationOn");
  // The record covers the whole test, so a single entry also confirms that neither the "off"
  // command nor the blocked request buzzed.
  EXPECT_THAT(p.t.haptics.Calls(), ElementsAre(Haptics::kPressMs));
}

TEST(SoundManagerTest, PlaysOnTheFirstActiveSourceAndRestartsWithANewClip) {
  zv::testing::TestWorld t;
  zv::AudioSource *inactive = nullptr, *first = nullptr, *second = nullptr;
  SoundManager* sound = nullptr;
  t.Build([&] {
    // The inactive source is created first, so simply taking the first source in creation order
    // would pick the wrong one and fail.
    zv::GameObject& off = t.world.CreateObject("Off");
    off.SetActive(false);
    inactive = &off.AddComponent<zv::AudioSource>();
    first = &t.world.CreateObject("First").AddComponent<zv::AudioSource>();
    second = &t.world.CreateObject("Second").AddComponent<zv::AudioSource>();
    sound = &t.world.CreateObject("Sound").AddComponent<SoundManager>();
    sound->carCrash = zv::AudioClip{"crash"};
  });
  t.Step();
  ASSERT_EQ(sound->audioSourece.get(), first);

  sound->PlayAudio(zv::AudioClip{"horn"});
  sound->PlayAudio(sound->carCrash);
  // Each PlayAudio call queues a Stop and then a Play, so two calls give four requests: indices 0
  // and 1 belong to the horn, 2 and 3 to the crash.
  const auto requests = first->TakePlayRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].kind, zv::PlayRequest::Kind::Stop);
  EXPECT_EQ(requests[3].kind, zv::PlayRequest::Kind::Play);
  EXPECT_EQ(requests[3].clip.name, "crash");
  EXPECT_TRUE(second->PendingRequests().empty());
  EXPECT_TRUE(inactive->PendingRequests().empty());
}

TEST(SoundManagerTest, SoundOffAtStartMutesEverySource) {
  zv::testing::TestWorld t;
  // Stored before the scene is built, so the mute has to come from the manager's own start and not
  // from a settings command.
  t.store.SetInt("Sound", 0);
  zv::AudioSource *a = nullptr, *b = nullptr;
  t.Build([&] {
    a = &t.world.CreateObject("A").AddComponent<zv::AudioSource>();
    zv::GameObject& off = t.world.CreateObject("B");
    off.SetActive(false);
    b = &off.AddComponent<zv::AudioSource>();
    t.world.CreateObject("Sound").AddComponent<SoundManager>();
  });
  t.Step();
  EXPECT_TRUE(a->mute);
  EXPECT_TRUE(b->mute);
}

// ---- loading screen

struct LoadingRun {
  std::vector<std::string> texts;  // every label change, in order
  double requestedAt = -1.0;       // game time of the frame that asked for the game scene
};

// Steps a small loading scene until scene 1 is built, noting each label change on the way. A null
// `dots` keeps the component's own default.
LoadingRun RunLoading(float frameTime, const char* dots = nullptr) {
  zv::testing::TestWorld t(frameTime);
  LoadingRun run;
  bool loaded = false;
  t.world.RegisterScene(1, "Game", [&](zv::World&) { loaded = true; });
  zv::Text* label = nullptr;
  t.Build([&] {
    zv::GameObject& o = t.world.CreateObject("Loading");
    label = &o.AddComponent<zv::Text>();
    Loading& l = o.AddComponent<Loading>();
    l.loadingText = label;
    if (dots) l.dots = dots;
  });
  std::string last;
  // The five-second limit ends the loop if the game scene is never requested. `requestedAt` then
  // stays at -1 and the timing checks fail instead of the test hanging.
  while (!loaded && t.world.Time() < 5.0) {
    const double before = t.world.Time();
    t.Step();
    // Leave before touching `label`: it belongs to the loading scene, which the load has just
    // replaced.
    if (loaded) {
      run.requestedAt = before;
      break;
    }
    // `last` starts empty, so the first non-empty label is recorded as a change, while frames that
    // repeat a label add nothing.
    if (label->text != last) run.texts.push_back(last = label->text);
  }
  return run;
}

TEST(LoadingTest, FourLabelsThenTheGameSceneAtOnePointSixSeconds) {
  for (float frameTime : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
    const LoadingRun run = RunLoading(frameTime);
    EXPECT_THAT(run.texts, ElementsAre("Loading", "Loading.", "Loading..", "Loading...")) << frameTime;
    // The request comes on the first frame at or after 1.6 s, so it may be late by less than one
    // frame: with 0.1 s frames it falls between 1.6 and 1.7. The small allowance absorbs rounding
    // in the summed clock.
    EXPECT_GE(run.requestedAt, 1.6 - 1e-6) << frameTime;
    EXPECT_LT(run.requestedAt, 1.6 + frameTime) << frameTime;
  }
}

TEST(LoadingTest, TwoDotsAlternateBetweenNoneAndOne) {
  // With two dots the count wraps after one, so the four labels carry 0, 1, 0 and 1 dots.
  const LoadingRun run = RunLoading(1.0f / 60.0f, "..");
  EXPECT_THAT(run.texts, ElementsAre("Loading", "Loading.", "Loading", "Loading."));
}

// ---- tutorial hand

struct TutorialScene {
  zv::testing::TestWorld t;
  Tutorial* tutorial = nullptr;
  zv::RectTransform* hand = nullptr;

  // A negative `saved` means that nothing is stored, which stands for a fresh install; 0 and above
  // are written before the tutorial starts.
  explicit TutorialScene(int saved = -1) {
    if (saved >= 0) t.store.SetInt("Tutorial", saved);
    t.Build([&] {
      zv::GameObject& h = t.world.CreateObject("Hand");
      // The hand starts hidden so that a test can tell whether the tutorial brought it up.
      h.SetActive(false);
      hand = &h.AddComponent<zv::RectTransform>();
      tutorial = &t.world.CreateObject("Tutorial").AddComponent<Tutorial>();
      tutorial->hand = hand;
      for (zv::Vec2 p : {zv::Vec2{100.0f, 200.0f}, zv::Vec2{-300.0f, 50.0f}}) {
        auto& r = t.world.CreateObject("Point").AddComponent<zv::RectTransform>();
        r.anchoredPosition = p;
        tutorial->points.emplace_back(&r);
      }
      tutorial->startScale = 1.0f;
      tutorial->endScale = 1.5f;
      tutorial->scalingTime = 0.4f;
    });
  }
  float Scale() const { return hand->transform().LocalScale().x; }
  // Lowest and highest hand scale seen over `seconds`.
  std::pair<float, float> ScaleRange(double seconds) {
    // The present scale counts as the first sample, so the range is valid even if no frame runs.
    float lo = Scale(), hi = Scale();
    const double end = t.world.Time() + seconds;
    while (t.world.Time() < end) {
      t.Step();
      lo = std::min(lo, Scale());
      hi = std::max(hi, Scale());
    }
    return {lo, hi};
  }
};

TEST(TutorialTest, FreshInstallMovesTheHandThenPulsesForGood) {
  TutorialScene s;
  EXPECT_EQ(s.t.store.GetInt("Tutorial", -1), 0);
  s.t.Step();
  EXPECT_TRUE(s.hand->gameObject().ActiveSelf());
  // After 0.1 s the hand is still travelling; the further 0.2 s below is enough for it to arrive,
  // drop the point and begin to pulse.
  s.t.StepSeconds(0.1);
  EXPECT_GT(s.hand->anchoredPosition.x, 0.0f);
  EXPECT_LT(s.hand->anchoredPosition.x, 100.0f);
  EXPECT_EQ(s.tutorial->points.size(), 2u) << "dropped only once reached";
  s.t.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(s.hand->anchoredPosition.x, 100.0f);
  EXPECT_FLOAT_EQ(s.hand->anchoredPosition.y, 200.0f);
  EXPECT_EQ(s.tutorial->points.size(), 1u);
  EXPECT_TRUE(s.tutorial->scaling);

  // The window is slightly longer than the scaling time of 0.4 s, and both ends of the pulse must
  // appear in it.
  const auto [lo, hi] = s.ScaleRange(0.45);
  EXPECT_NEAR(hi, 1.5f, 1e-3f);
  EXPECT_NEAR(lo, 1.0f, 0.02f);
  s.t.StepSeconds(10.0);
  const auto [lo2, hi2] = s.ScaleRange(0.45);
  EXPECT_NEAR(hi2, 1.5f, 1e-3f) << "still pulsing";
  EXPECT_NEAR(lo2, 1.0f, 0.02f);
}

TEST(TutorialTest, FurtherClicksMoveOnAndAnEmptyListLeavesTheHandShown) {
  TutorialScene s;
  // The first move must finish before the click, because its point leaves the list on arrival.
  s.t.StepSeconds(0.5);
  s.tutorial->NextClick();
  s.t.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(s.hand->anchoredPosition.x, -300.0f);
  EXPECT_TRUE(s.tutorial->points.empty());

  // Hidden on purpose: with no points left, the next click has nowhere to move the hand, so
  // reappearing at the last point is the effect to look for.
  s.hand->gameObject().SetActive(false);
  s.tutorial->NextClick();
  s.t.StepSeconds(0.3);
  EXPECT_TRUE(s.hand->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(s.hand->anchoredPosition.x, -300.0f);
  EXPECT_FLOAT_EQ(s.hand->anchoredPosition.y, 50.0f);
}

TEST(TutorialTest, AnyOtherStoredValueKeepsTheHandAway) {
  TutorialScene s(1);
  s.t.StepSeconds(1.0);
  EXPECT_EQ(s.t.store.GetInt("Tutorial"), 1);
  EXPECT_FALSE(s.hand->gameObject().ActiveSelf());
  EXPECT_EQ(s.tutorial->points.size(), 2u);
  EXPECT_FLOAT_EQ(s.Scale(), 1.0f);
}

// ---- idle animations

TEST(RotationTest, SpinsNinetyDegreesASecondAboutItsOwnZAtAnyFrameRate) {
  // The coarsest rate makes the second out of four steps of 22.5 degrees, so a turn that ignored
  // frame length would miss the target at one rate or another.
  for (float frameTime : {1.0f / 60.0f, 1.0f / 24.0f, 0.25f}) {
    zv::testing::TestWorld t(frameTime);
    zv::GameObject* o = nullptr;
    t.Build([&] {
      o = &t.world.CreateObject("Spinner");
      // The tilt about x sets the object's own z axis apart from the world's; without it, a spin
      // about either axis would look the same.
      o->transform().SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
      o->AddComponent<Rotation>().isRotating = true;
    });
    const zv::Quat start = o->transform().LocalRotation();
    t.StepSeconds(1.0);
    // Multiplying on the right applies the quarter turn in the object's own frame, after the
    // starting tilt.
    const zv::Quat want = start * zv::QuatFromEuler({0.0f, 0.0f, 90.0f});
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared; 1 means equal orientation.
    EXPECT_NEAR(std::abs(glm::dot(o->transform().LocalRotation(), want)), 1.0f, 1e-5f) << frameTime;
  }
}

TEST(RotationTest, PulsesOnceDownToMinAndRestsAtMax) {
  zv::testing::TestWorld t;
  Rotation* r = nullptr;
  t.Build([&] {
    r = &t.world.CreateObject("Pulser").AddComponent<Rotation>();
    r->isScaling = true;
    r->minScale = 0.5f;
    r->MaxScale = 1.5f;
    r->scalingTime = 1.0f;
  });
  auto scale = [&] { return r->transform().LocalScale().x; };
  float lowest = scale();
  double lowestAt = 0.0;
  while (t.world.Time() < 1.2) {
    t.Step();
    // The strict comparison keeps the time of the first frame that reached the lowest scale.
    if (scale() < lowest) lowest = scale(), lowestAt = t.world.Time();
  }
  EXPECT_NEAR(lowest, 0.5f, 1e-4f);
  // The low point lies halfway through the pulse: with a scaling time of 1.0 s that is 0.5 s, give
  // or take a few frames.
  EXPECT_NEAR(lowestAt, 0.5, 0.05);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
  EXPECT_FALSE(r->isScaling);

  r->Scaling();  // the flag was consumed
  // Long enough for a complete second pulse, so one that was wrongly started would have left a
  // trace or a running tween.
  t.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
  EXPECT_FALSE(t.world.Tweens().IsTweening(r->gameObject()));
}

TEST(AnimateCoinTest, RoundTripsBetweenItsPlaceAndTheTargetEverySecond) {
  zv::testing::TestWorld t;
  zv::GameObject* coin = nullptr;
  t.Build([&] {
    coin = &t.world.CreateObject("Coin");
    coin->transform().SetPosition({1.0f, 0.0f, 0.0f});
    auto& a = t.world.CreateObject("Bouncer").AddComponent<AnimateCoin>();
    a.coin = coin;
    a.target = {1.0f, 2.0f, 0.0f};
    // Linear easing keeps the speed constant at 2 units in half a second, or 4 units a second,
    // which is what the tolerance below is built on.
    a.type = zv::Ease::Linear;
  });
  // A frame's worth of travel at 4 units a second.
  const float slack = 4.0f / 60.0f + 1e-4f;
  // The coin is at the target on odd half seconds and back home on whole seconds. The samples
  // after ten seconds would reveal drift that builds up over many trips.
  for (double at : {0.5, 1.0, 1.5, 2.0, 10.5, 11.0}) {
    t.StepUntil([&] { return t.world.Time() >= at - 1e-9; });
    // Adding 0.5 before truncating rounds to the nearest count of half seconds: 1.5 gives 3, odd,
    // so the coin is at the target; 2.0 gives 4, even, so it is home.
    const bool far = static_cast<long long>(at * 2.0 + 0.5) % 2 == 1;
    EXPECT_NEAR(coin->transform().Position().y, far ? 2.0f : 0.0f, slack) << at;
  }
  EXPECT_NEAR(coin->transform().Position().x, 1.0f, 1e-5f);
}

// ---- deployment settings

constexpr const char* kGoodSettings = R"({
  "storeUrl": "https://store.example.com/apps/zorvane",
  "privacyPolicyUrl": "https://zorvane.example.org/privacy",
  "bannerAdUnitId": "banner-0000",
  "interstitialAdUnitId": "interstitial-0000",
  "rewardedAdUnitId": "rewarded-0000",
  "comment": "unknown keys are ignored"
})";

TEST(DeploymentSettingsTest, ReadsEveryValue) {
  const DeploymentSettingsResult r = DeploymentSettings::Parse(kGoodSettings, "content/settings.json");
  // Stops the test on failure, because the lines below read through `settings`.
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.settings->storeUrl, "https://store.example.com/apps/zorvane");
  EXPECT_EQ(r.settings->privacyPolicyUrl, "https://zorvane.example.org/privacy");
  EXPECT_EQ(r.settings->bannerAdUnitId, "banner-0000");
  EXPECT_EQ(r.settings->interstitialAdUnitId, "interstitial-0000");
  EXPECT_EQ(r.settings->rewardedAdUnitId, "rewarded-0000");
}

TEST(DeploymentSettingsTest, TheProjectsOwnSettingsFileReads) {
  // Climbs from tests/game to the project root, so the source tree must be present where the test
  // runs.
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content" / "settings.json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  const DeploymentSettingsResult r = DeploymentSettings::Parse(text.str(), "content/settings.json");
  EXPECT_TRUE(r.Ok()) << r.error;
}

TEST(DeploymentSettingsTest, ErrorsNameTheFileThePlaceAndWhatWasExpected) {
  // Builds a variant of the good text by changing the first match. `from` must occur in it: a
  // failed search gives npos, and the replace then throws.
  auto replace = [](std::string from, std::string to) {
    std::string s = kGoodSettings;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // `pointer` is the path of the offending value, with the empty string meaning the whole
  // document; `says` is a fragment that the message must contain.
  struct Case {
    std::string text;
    std::string pointer;
    std::string says;
  };
  // A misspelt key such as "storeURL" counts as unknown and is ignored, so the complaint is that
  // "storeUrl" is missing. Syntax errors point at the innermost value being read, such as element
  // 1 of the broken array, while a stray comma between members points at the whole document.
  const Case cases[] = {
      {"", "", "malformed JSON"},
      {"[1, 2]", "", "expected an object"},
      {replace("\"rewarded-0000\"", "\"rewarded-0000\",,"), "", "malformed JSON"},
      {replace("\"banner-0000\"", "\"banner-0000"), "/bannerAdUnitId", "malformed JSON"},
      {replace("\"banner-0000\"", "[\"a\", }"), "/bannerAdUnitId/1", "malformed JSON"},
      {replace("\"storeUrl\"", "\"storeURL\""), "/storeUrl", "missing; expected an https address"},
      {replace("\"rewardedAdUnitId\"", "\"rewarded\""), "/rewardedAdUnitId", "missing; expected an ad unit"},
      {replace("\"https://store.example.com/apps/zorvane\"", "42"), "/storeUrl", "expected a string, found number"},
      {replace("https://zorvane.example.org/privacy", "http://zorvane.example.org/privacy"), "/privacyPolicyUrl",
       "expected an https address"},
      {replace("https://zorvane.example.org/privacy", "https://a b"), "/privacyPolicyUrl", "expected an https address"},
      {replace("banner-0000", ""), "/bannerAdUnitId", "non-empty identifier"},
      {replace("banner-0000", "banner 0000"), "/bannerAdUnitId", "without spaces"},
      {replace("\"comment\"", "\"storeUrl\""), "/storeUrl", "duplicate key"},
  };
  for (const Case& c : cases) {
    const DeploymentSettingsResult r = DeploymentSettings::Parse(c.text, "content/settings.json");
    EXPECT_FALSE(r.Ok()) << c.text;
    EXPECT_EQ(r.errorPointer, c.pointer) << c.text;
    // An empty pointer is printed as "/", so the message still names a place when the whole
    // document is at fault.
    EXPECT_THAT(r.error, ::testing::StartsWith("content/settings.json: at " + (c.pointer.empty() ? "/" : c.pointer)))
        << c.text;
    EXPECT_THAT(r.error, ::testing::HasSubstr(c.says)) << c.text;
    EXPECT_THAT(r.error, ::testing::EndsWith(": " + r.expected)) << "the same expectation alone";
    EXPECT_THAT(r.expected, ::testing::HasSubstr(c.says)) << c.text;
    // `expected` carries no file name, so it can be shown by itself, while `error` adds the file
    // and the place in front of it.
    EXPECT_THAT(r.expected, ::testing::Not(::testing::HasSubstr("settings.json"))) << c.text;
  }
}

TEST(DeploymentSettingsTest, SyntaxErrorsCarryLineAndColumn) {
  // The cut-off literal sits inside the value of "storeUrl" on the second line, so the error can
  // name the key as well as the position.
  const DeploymentSettingsResult r = DeploymentSettings::Parse("{\n  \"storeUrl\": tru\n}", "settings.json");
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.errorPointer, "/storeUrl");
  EXPECT_THAT(r.error, ::testing::ContainsRegex("line [0-9]+, column [0-9]+"));
  // The JSON library opens its own messages with this tag, which must not leak into the text shown
  // to the reader.
  EXPECT_THAT(r.error, ::testing::Not(::testing::HasSubstr("[json.exception")));
}

}  // namespace
}  // namespace zorvane
