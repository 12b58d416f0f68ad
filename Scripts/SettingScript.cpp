/*
 * Turns every click on the panel into a named command for UIBtn, which moves the knob, swaps the
 * marks and stores the new flag. OnCreate writes missing flags, and OnEnable redraws both switches
 * from the store each time the component is enabled. A switch can be clicked on its mark or on its
 * knob. The marks have fixed commands, while the knob is given a new one by BindKnob whenever a
 * slide ends.
 */
#include "Scripts/SettingScript.h"
#include "Scripts/ProgressKeys.h"

#include "Scripts/Haptics.h"
#include "Scripts/SoundManager.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

namespace {
constexpr const char* kSoundKey = keys::kSound;
constexpr const char* kVibrationKey = keys::kVibration;

// Null for an empty reference as well as for an object without a button, so callers just skip the
// wiring.
zv::Button* ButtonOn(const zv::Ref<zv::GameObject>& obj) {
  zv::GameObject* o = obj.get();
  return o ? o->Find<zv::Button>() : nullptr;
}

// Any stored value but 1, such as 2, reads as off; SoundManager tests the sound flag the same way.
bool FlagOn(zv::World& world, const char* key) { return world.Store().GetInt(key) == 1; }
}  // namespace

void SettingScript::OnCreate() {
  zv::KeyValueStore& store = world().Store();
  // Only an absent key gets the default of on, so a 0 the player stored earlier survives.
  if (!store.HasKey(kSoundKey)) store.SetInt(kSoundKey, 1);
  if (!store.HasKey(kVibrationKey)) store.SetInt(kVibrationKey, 1);
  // These three listeners are added once and stay through OnDisable, unlike the mark listeners,
  // which come and go with each enabling.
  if (zv::Button* b = ButtonOn(backButton)) b->AddListener(this, &SettingScript::BackClicked);
  if (zv::Button* b = ButtonOn(privicyButton)) b->AddListener(this, &SettingScript::PolicyClicked);
  if (zv::Button* b = ButtonOn(rateUsButton)) b->AddListener(this, &SettingScript::RateClicked);
}

void SettingScript::OnEnable() {
  // The command handed to Slide is the opposite of the state drawn. With the flag at 1 the knob
  // goes to toggleOnPoint, and a click there then runs "SoundOff", which stores 0.
  if (FlagOn(world(), kSoundKey)) {
    Slide(SoundToggle.get(), toggleOnPoint, "SoundOff");
    ShowSwitch(SoundOn.get(), SoundOff.get());
  } else {
    Slide(SoundToggle.get(), toggleOffPoint, "SoundOn");
    ShowSwitch(SoundOff.get(), SoundOn.get());
  }
  if (FlagOn(world(), kVibrationKey)) {
    Slide(VibrationToggle.get(), toggleOnPoint, "VibrationOff");
    ShowSwitch(VibrationOn.get(), VibrationOff.get());
  } else {
    Slide(VibrationToggle.get(), toggleOffPoint, "VibrationOn");
    ShowSwitch(VibrationOff.get(), VibrationOn.get());
  }
  // Clicking the visible mark flips its switch.
  if (zv::Button* b = ButtonOn(SoundOn)) b->AddListener(this, &SettingScript::SoundOnMarkClicked);
  if (zv::Button* b = ButtonOn(SoundOff)) b->AddListener(this, &SettingScript::SoundOffMarkClicked);
  if (zv::Button* b = ButtonOn(VibrationOff)) b->AddListener(this, &SettingScript::VibrationOffMarkClicked);
  if (zv::Button* b = ButtonOn(VibrationOn)) b->AddListener(this, &SettingScript::VibrationOnMarkClicked);
}

void SettingScript::OnDisable() {
  // The panel is enabled every time it opens; without this each opening would stack another
  // copy of the mark listeners.
  if (zv::Button* b = ButtonOn(SoundOn)) b->RemoveListener(this, &SettingScript::SoundOnMarkClicked);
  if (zv::Button* b = ButtonOn(SoundOff)) b->RemoveListener(this, &SettingScript::SoundOffMarkClicked);
  if (zv::Button* b = ButtonOn(VibrationOff)) b->RemoveListener(this, &SettingScript::VibrationOffMarkClicked);
  if (zv::Button* b = ButtonOn(VibrationOn)) b->RemoveListener(this, &SettingScript::VibrationOnMarkClicked);
}

void SettingScript::OnFirstRun() {
  // The panel starts closed, whatever state the scene gave it.
  if (zv::GameObject* panel = SettingPanel.get()) panel->SetActive(false);
  SoundManager::ApplySoundSetting(world());
}

// Each switch command sets a state instead of flipping one, so running "SoundOff" twice still
// leaves 0 stored and the off mark shown.
void SettingScript::UIBtn(std::string_view BtnName) {
  zv::KeyValueStore& store = world().Store();
  if (BtnName == "SoundOff") {
    Slide(SoundToggle.get(), toggleOffPoint, "SoundOn");
    ShowSwitch(SoundOff.get(), SoundOn.get());
    // Stored before the next call, because ApplySoundSetting reads the flag back from the store to
    // decide on muting.
    store.SetInt(kSoundKey, 0);
    SoundManager::ApplySoundSetting(world());
  } else if (BtnName == "SoundOn") {
    Slide(SoundToggle.get(), toggleOnPoint, "SoundOff");
    ShowSwitch(SoundOn.get(), SoundOff.get());
    store.SetInt(kSoundKey, 1);
    SoundManager::ApplySoundSetting(world());
  } else if (BtnName == "VibrationOff") {
    Slide(VibrationToggle.get(), toggleOffPoint, "VibrationOn");
    ShowSwitch(VibrationOff.get(), VibrationOn.get());
    store.SetInt(kVibrationKey, 0);
  } else if (BtnName == "VibrationOn") {
    Slide(VibrationToggle.get(), toggleOnPoint, "VibrationOff");
    ShowSwitch(VibrationOn.get(), VibrationOff.get());
    store.SetInt(kVibrationKey, 1);
    // A short buzz tells the player the switch works.
    Haptics::Vibrate(world(), Haptics::kPressMs);
  } else if (BtnName == "Rate") {
    world().Urls().Open(storeUrl);
  } else if (BtnName == "Policy") {
    world().Urls().Open(privacyPolicyUrl);
  } else if (BtnName == "Back") {
    // Each reference is tested on its own, so an empty one does not hold up the other steps, and
    // isTouch is set in any case.
    if (zv::GameObject* panel = SettingPanel.get()) panel->SetActive(false);
    if (zv::GameObject* play = gamePlayPanel.get()) play->SetActive(true);
    LevelManager::isTouch = true;
  }
}

void SettingScript::ShowSwitch(zv::GameObject* shown, zv::GameObject* hidden) {
  // Hiding comes first so that the two marks are never active together.
  if (hidden) hidden->SetActive(false);
  if (shown) shown->SetActive(true);
}

// Until the slide ends the knob keeps the command bound at its last arrival. `nextCommand` is held
// as a bare pointer by the tween and later by the click listener, so it must outlive both; the
// callers here pass string literals.
void SettingScript::Slide(zv::RectTransform* knob, float target, const char* nextCommand) {
  if (!knob) return;
  zv::TweenEngine& tweens = world().Tweens();
  // SetId below puts this same key on the new tween, which is how the next Slide of the knob finds
  // it.
  const zv::TweenKey key = zv::TweenKeyOf(knob->gameObject());
  // A newer slide of the same knob replaces one still under way, so the last command wins.
  tweens.Kill(key);
  // The callbacks hold references, not raw pointers, and test them, so a knob or panel that goes
  // away during the slide turns them into no-ops.
  zv::Ref<zv::RectTransform> k(knob);
  zv::Ref<SettingScript> self(this);
  tweens
      .ToFloat(
          knob->gameObject(), [k] { return k ? k->anchoredPosition.x : 0.0f; },
          [k](float x) {
            if (zv::RectTransform* r = k.get()) r->anchoredPosition.x = x;
          },
          target, toggleTime)
      .SetId(key)
      .OnComplete([self, k, nextCommand] {
        if (self && k) self->BindKnob(*k, nextCommand);
      });
}

// The old command has to go before the new one is added, or one click would run both "SoundOff"
// and "SoundOn".
void SettingScript::BindKnob(zv::RectTransform& knob, const char* command) {
  zv::Button* button = knob.gameObject().Find<zv::Button>();
  if (!button) return;
  // Only our own listeners go; those from the scene data are persistent and stay.
  button->RemoveAllListeners();
  zv::Ref<SettingScript> self(this);
  button->AddListener(this, command, [self, command] {
    if (SettingScript* s = self.get()) s->UIBtn(command);
  });
}

void SettingScript::BackClicked() { UIBtn("Back"); }
void SettingScript::PolicyClicked() { UIBtn("Policy"); }
void SettingScript::RateClicked() { UIBtn("Rate"); }
// A mark is named for the state it shows and a command for the state it asks for, so the names
// cross in these four.
void SettingScript::SoundOnMarkClicked() { UIBtn("SoundOff"); }
void SettingScript::SoundOffMarkClicked() { UIBtn("SoundOn"); }
void SettingScript::VibrationOnMarkClicked() { UIBtn("VibrationOff"); }
void SettingScript::VibrationOffMarkClicked() { UIBtn("VibrationOn"); }

}  // namespace zorvane
