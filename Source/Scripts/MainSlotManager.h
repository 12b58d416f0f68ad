#pragma once
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

class SlotsManager;

// The two slot-booster counters of the game screen and the buttons that spend them.
class MainSlotManager : public zv::Component {
 public:
  static zv::Ref<MainSlotManager> instance;  // set when the component is created

  zv::Ref<SlotsManager> slotManagerInstance;  // the running level's slot list, registered by it
  zv::Ref<zv::Text> pSlotText;
  zv::Ref<zv::Text> tSlotText;
  zv::Ref<zv::Text> buyStatusText;  // no operation uses it
  zv::Ref<zv::Text> coinText;       // no operation uses it
  zv::Ref<zv::GameObject> pPlusIcon;
  zv::Ref<zv::GameObject> tPlusIcon;
  zv::Ref<zv::GameObject> buyPanel;
  zv::Ref<zv::GameObject> pSlotButton;
  zv::Ref<zv::GameObject> pSlotMax;

  static constexpr int kMaxPermanentSlots = 2;

  void AddPermanentSlot();
  void AddTemporarySlot();
  void IncreasePermanentSlotOnIAP(int num);
  void IncreaseTemporarySlotOnIAP(int num);
  // The running level has a spot left to switch on.
  bool LevelHasExtraSlots() const;

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("pSlotText", pSlotText)
        .Need("tSlotText", tSlotText)
        .Need("pPlusIcon", pPlusIcon)
        .Need("tPlusIcon", tPlusIcon)
        .Need("buyPanel", buyPanel)
        .Need("pSlotButton", pSlotButton)
        .Need("pSlotMax", pSlotMax);
  }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
};

}  // namespace zorvane
