#pragma once
#include <string>
#include <string_view>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class RectTransform;
}

namespace zorvane {

// The settings panel: sound and vibration switches kept in saved progress, the store page and
// privacy-policy links, and the back button that returns to play. Every control runs one
// command through UIBtn.
class SettingScript : public zv::Component {
 public:
  zv::Ref<zv::GameObject> SoundOn;             // scene: mark shown while sound is on; has a button
  zv::Ref<zv::GameObject> SoundOff;            // scene
  zv::Ref<zv::GameObject> VibrationOn;         // scene
  zv::Ref<zv::GameObject> VibrationOff;        // scene
  zv::Ref<zv::GameObject> SettingPanel;        // scene
  zv::Ref<zv::GameObject> backButton;          // scene: carries the back button
  zv::Ref<zv::GameObject> privicyButton;       // scene
  zv::Ref<zv::GameObject> rateUsButton;        // scene
  zv::Ref<zv::GameObject> gamePlayPanel;       // scene: the in-play interface
  zv::Ref<zv::RectTransform> SoundToggle;      // scene: knob of the sound switch; has a button
  zv::Ref<zv::RectTransform> VibrationToggle;  // scene
  float toggleOnPoint = 0.0f;                  // scene: knob's anchored x for on
  float toggleOffPoint = 0.0f;                 // scene: knob's anchored x for off
  float toggleTime = 0.2f;                     // scene: seconds of a knob slide

  // Deployment settings, set by the assembly.
  std::string storeUrl;
  std::string privacyPolicyUrl;

  // Runs the command named exactly (letter case included); any other text does nothing.
  void UIBtn(std::string_view BtnName);

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("SoundOn", SoundOn)
        .Need("SoundOff", SoundOff)
        .Need("VibrationOn", VibrationOn)
        .Need("VibrationOff", VibrationOff)
        .Need("SettingPanel", SettingPanel)
        .Need("backButton", backButton)
        .Need("privicyButton", privicyButton)
        .Need("rateUsButton", rateUsButton)
        .Need("gamePlayPanel", gamePlayPanel)
        .Need("SoundToggle", SoundToggle)
        .Need("VibrationToggle", VibrationToggle);
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstRun() override;
  void OnDisable() override;

 private:
  // Slides the knob and, once it arrives, makes a click on it run `nextCommand`.
  void Slide(zv::RectTransform* knob, float target, const char* nextCommand);
  void BindKnob(zv::RectTransform& knob, const char* command);
  void ShowSwitch(zv::GameObject* shown, zv::GameObject* hidden);

  void BackClicked();
  void PolicyClicked();
  void RateClicked();
  void SoundOnMarkClicked();
  void SoundOffMarkClicked();
  void VibrationOnMarkClicked();
  void VibrationOffMarkClicked();
};

}  // namespace zorvane
