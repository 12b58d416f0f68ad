/*
 * Builds the controls that SettingScript and ProgressReset act on, and hands each component its
 * references. One local row builder makes both switches and fills the references passed to it,
 * while the other settings buttons are stored straight into SettingScript. The reset runs from its
 * button to Ask, then from the confirmation panel to Confirm or Cancel. Each component is added
 * before its controls, because the references and listeners need it to exist.
 */
#include "app/assembly/scene/Settings.h"

#include <string>
#include <tuple>

#include "Scripts/ProgressReset.h"
#include "Scripts/SettingScript.h"
#include "Scripts/UiText.h"
#include "app/assembly/scene/SceneKit.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// The knob rests on one half of the switch; each word sits on the other.
constexpr float kKnobOn = 60.0f, kKnobOff = -60.0f;
constexpr float kSoundRowY = 200, kVibrationRowY = 40;
// Centres of two columns: captions span -420 to -20 and switches 110 to 370, which leaves 130
// between them.
constexpr float kCaptionX = -220, kSwitchX = 240;
constexpr zv::Vec2 kCaptionSize{400, 110};
constexpr zv::Vec2 kSwitchSize{260, 110};
constexpr zv::Vec2 kKnobSize{110, 110};
// The panels' bodies, behind their content.
constexpr Place kResetCard{{0, 90}, {940, 920}};
// These three buttons step down by 150 at a height of 120, leaving gaps of 30; the back button
// starts 35 below the last of them. Another row would need all of them moved.
constexpr Place kRateUs{{0, -130}, {520, 120}};
constexpr Place kPrivacy{{0, -280}, {520, 120}};
constexpr Place kReset{{0, -430}, {520, 120}};
constexpr Place kBack{{0, -590}, {420, 130}};

// Nearly opaque: the settings behind would show through the usual dim.
const zv::Vec4 kResetBackdrop{0.05f, 0.07f, 0.12f, 0.96f};
constexpr Place kResetTitle{{0, 420}, {900, 140}};
constexpr Place kResetWarning{{0, 200}, {900, 260}};
constexpr Place kResetConfirm{{0, -60}, {520, 150}};
constexpr Place kResetKeep{{0, -260}, {520, 140}};
// Placed on the menu, not on the confirmation panel, so the card's bounds do not apply to it.
constexpr Place kResetNotice{{0, -330}, {960, 120}};

constexpr float kCaptionFont = 64, kResetTitleFont = 84, kWarningFont = 52, kNoticeFont = 48;

}  // namespace

void BuildSettings(GameSceneParts& p) {
  UiKit& ui = p.ui;
  zv::GameObject& panels = *p.panels;
  zv::GameObject& settings = *p.settingsPanel;

  // Sits on the panels' parent, as ProgressReset does, and not on the panel it controls, so hiding
  // that panel does not deactivate the component.
  auto& setting = panels.AddComponent<SettingScript>();
  setting.SettingPanel = settings;
  setting.gamePlayPanel = *p.hud;
  setting.storeUrl = p.settings.storeUrl;
  setting.privacyPolicyUrl = p.settings.privacyPolicyUrl;
  setting.toggleOnPoint = kKnobOn;
  setting.toggleOffPoint = kKnobOff;
  auto toggleRow = [&](const std::string& caption, float y, const std::string& on, const std::string& off,
                       const std::string& knob, zv::Ref<zv::GameObject>& onRef, zv::Ref<zv::GameObject>& offRef,
                       zv::Ref<zv::RectTransform>& knobRef) {
    // The caption serves as a key as well as a name: it prefixes the object names and picks the
    // translated text, where anything but "Sound" gets the vibration wording.
    ui.Label(caption + " caption", settings, kCentre, {kCaptionX, y}, kCaptionSize,
             Tr(caption == "Sound" ? Ui::Sound : Ui::Vibration), kCaptionFont, zv::TextAlign::Left);
    zv::GameObject& track = ui.Node(caption + " switch", settings, kCentre, {kSwitchX, y}, kSwitchSize);
    track.AddComponent<zv::Image>().color = kGrey;
    UiKit::Style(track, zv::ImageStyle::Bar);
    // The on and off buttons both fill the whole track at the same spot, so the one left showing
    // gives the switch its word and colour.
    onRef = ui.Button(on, track, kCentre, {0, 0}, kSwitchSize, Tr(Ui::SwitchOn), "", nullptr, kGreen).gameObject();
    offRef = ui.Button(off, track, kCentre, {0, 0}, kSwitchSize, Tr(Ui::SwitchOff), "", nullptr, kGrey).gameObject();
    // Each word sits on the half the knob leaves free.
    for (auto [obj, name, x] : {std::tuple{onRef.get(), on, kKnobOff}, std::tuple{offRef.get(), off, kKnobOn}})
      if (zv::GameObject* l = obj ? obj->ChildNamed(name + " label") : nullptr)
        if (auto* rt = l->Find<zv::RectTransform>()) rt->anchoredPosition = {x, 0};
    // Starts on the on side whatever the stored setting is. Centred at 60 and 110 wide, it covers
    // 5 to 115 of a half that ends at 130, so the other half stays free for the word.
    zv::Button& k = ui.Button(knob, track, kCentre, {kKnobOn, 0}, kKnobSize, "", "", nullptr, {1, 1, 1, 1});
    UiKit::Style(k.gameObject(), zv::ImageStyle::Badge);  // a round knob
    knobRef = k.gameObject().Find<zv::RectTransform>();
  };
  toggleRow("Sound", kSoundRowY, "SoundOn", "SoundOff", "SoundToggle", setting.SoundOn, setting.SoundOff,
            setting.SoundToggle);
  toggleRow("Vibration", kVibrationRowY, "VibrationOn", "VibrationOff", "VibrationToggle", setting.VibrationOn,
            setting.VibrationOff, setting.VibrationToggle);
  setting.rateUsButton =
      ui.Button("rateUsButton", settings, kCentre, kRateUs.pos, kRateUs.size, Tr(Ui::RateUs), "", nullptr, kGold)
          .gameObject();
  setting.privicyButton = ui.Button("privicyButton", settings, kCentre, kPrivacy.pos, kPrivacy.size,
                                    Tr(Ui::PrivacyPolicy), "", nullptr, kGrey)
                              .gameObject();
  setting.backButton =
      ui.Button("backButton", settings, kCentre, kBack.pos, kBack.size, Tr(Ui::Back), "", nullptr, kGreen).gameObject();
  zv::BindKey(*setting.backButton, zv::UiKey::Back);

  // Reset progress, behind a confirmation that says what goes and what stays.
  auto& reset = panels.AddComponent<ProgressReset>();
  // The listener holds a Ref to the component, so a click after the component is gone does
  // nothing.
  ui.Button("resetProgressButton", settings, kCentre, kReset.pos, kReset.size, Tr(Ui::ResetProgress), "Ask",
            Call(reset, &ProgressReset::Ask), kRed);
  zv::GameObject& resetPanel = ui.Panel("resetConfirmPanel", panels, kResetBackdrop);
  ui.Card("Reset card", resetPanel, kResetCard.pos, kResetCard.size);
  reset.confirmPanel = resetPanel;
  ui.Label("Reset title", resetPanel, kCentre, kResetTitle.pos, kResetTitle.size, Tr(Ui::ResetTitle), kResetTitleFont)
      .shadow = true;
  ui.Label("Reset warning", resetPanel, kCentre, kResetWarning.pos, kResetWarning.size, Tr(Ui::ResetWarning),
           kWarningFont);
  zv::Button& resetYes = ui.Button("ConfirmReset", resetPanel, kCentre, kResetConfirm.pos, kResetConfirm.size,
                                   Tr(Ui::ResetConfirm), "Confirm", Call(reset, &ProgressReset::Confirm), kRed);
  zv::Button& resetNo = ui.Button("CancelReset", resetPanel, kCentre, kResetKeep.pos, kResetKeep.size,
                                  Tr(Ui::ResetKeep), "Cancel", Call(reset, &ProgressReset::Cancel), kGrey);
  zv::BindKey(resetYes.gameObject(), zv::UiKey::Confirm);
  // Back goes to the button that cancels, so leaving the confirmation by key does not run the
  // reset.
  zv::BindKey(resetNo.gameObject(), zv::UiKey::Back);
  resetPanel.SetActive(false);
  // Starts empty, so the menu shows no notice until a text is set.
  reset.notice = ui.Label("resetNotice", *p.menu, kCentre, kResetNotice.pos, kResetNotice.size, "", kNoticeFont);
}

}  // namespace zorvane::assembly
