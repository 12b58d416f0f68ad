// Extra parking slots: the permanent and temporary stocks, the level's list of extra slots and
// the slots that come back in later levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "Source/Scripts/SlotsManager.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Widgets.h"

namespace zorvane {
namespace {

// The game screen's slot counters and a level with two fixed parking points and `extraSlots`
// switched-off extra slots. Build index 1; every load rebuilds it.
class SlotsTest : public ::testing::Test {
 protected:
  SlotsTest() {
    t.world.RegisterScene(1, "Game", [this](zv::World&) { Populate(); });
  }

  void Load(int extra, bool withSlotList = true) {
    extraSlots = extra;
    withSlots = withSlotList;
    t.world.LoadScene(1);
    t.Step();
  }

  zv::GameObject* Obj(const std::string& name, zv::GameObject* parent = nullptr, bool active = true) {
    zv::GameObject& o = t.world.CreateObject(name, parent);
    o.SetActive(active);
    return &o;
  }

  void Populate() {
    main = &Obj("Game screen")->AddComponent<MainSlotManager>();
    main->pSlotText = pText = &Obj("PSlot count")->AddComponent<zv::Text>();
    main->tSlotText = tText = &Obj("TSlot count")->AddComponent<zv::Text>();
    main->pPlusIcon = pPlus = Obj("PSlot plus", nullptr, false);
    main->tPlusIcon = tPlus = Obj("TSlot plus", nullptr, false);
    main->buyPanel = buyPanel = Obj("Buy slots", nullptr, false);
    main->pSlotButton = pButton = Obj("PSlot button");
    main->pSlotMax = pMax = Obj("PSlot max");

    zv::GameObject* level = Obj("Level");
    // Disabled: the parking controller stays idle here but is still the one the refill finds.
    cars = &Obj("Lot", level)->AddComponent<CarManager>();
    cars->SetEnabled(false);
    for (int p = 0; p < 2; ++p) Obj("Point " + std::to_string(p), level)->AddComponent<ParkingPoint>().isnull = true;
    extras.clear();
    std::vector<zv::Ref<zv::GameObject>> list;
    for (int e = 0; e < extraSlots; ++e) {
      zv::GameObject* slot = Obj("Extra slot " + std::to_string(e + 1), level, false);
      Obj("Point", slot)->AddComponent<ParkingPoint>().isnull = true;
      extras.push_back(slot);
      list.emplace_back(slot);
    }
    if (withSlots) Obj("Slots", level)->AddComponent<SlotsManager>().addAbleSlots = list;
  }

  // Which extra slots are on, as "1.." digits.
  std::string ActiveExtras() const {
    std::string out;
    for (std::size_t e = 0; e < extras.size(); ++e)
      if (extras[e]->ActiveSelf()) out += std::to_string(e + 1);
    return out;
  }
  int Int(const char* key) const { return t.store.GetInt(key); }

  zv::testing::TestWorld t;
  int extraSlots = 0;
  bool withSlots = true;
  MainSlotManager* main = nullptr;
  CarManager* cars = nullptr;
  zv::Text *pText = nullptr, *tText = nullptr;
  zv::GameObject *pPlus = nullptr, *tPlus = nullptr, *buyPanel = nullptr, *pButton = nullptr, *pMax = nullptr;
  std::vector<zv::GameObject*> extras;
};

TEST_F(SlotsTest, FirstRunShowsTheDefaultStocks) {
  Load(2);
  EXPECT_EQ(Int("PSlot"), 1);
  EXPECT_EQ(Int("TSlot"), 1);
  EXPECT_TRUE(t.store.HasKey("Slot"));
  EXPECT_EQ(Int("Slot"), 0);
  EXPECT_EQ(pText->text, "1");
  EXPECT_EQ(tText->text, "1");
  EXPECT_FALSE(pPlus->ActiveSelf());
  EXPECT_TRUE(pButton->ActiveSelf());
  EXPECT_FALSE(pMax->ActiveSelf());
  EXPECT_EQ(ActiveExtras(), "");
  EXPECT_EQ(MainSlotManager::instance.get(), main);
}

TEST_F(SlotsTest, PermanentSlotsWithTwoExtraSlots) {
  Load(2);
  main->AddPermanentSlot();
  EXPECT_EQ(ActiveExtras(), "1");
  EXPECT_EQ(Int("Slot"), 1);
  EXPECT_EQ(Int("PSlot"), 0);
  EXPECT_EQ(pText->text, "0");
  // The new point can be claimed at once.
  ASSERT_EQ(cars->parkingPoint.size(), 3u);
  EXPECT_EQ(cars->parkingPoint[2].get(), extras[0]->FindInDescendants<ParkingPoint>());

  // "Slot" (1) is not below the one entry left: the stock is spent for nothing.
  t.store.SetInt("PSlot", 1);
  main->AddPermanentSlot();
  EXPECT_EQ(Int("PSlot"), 0);
  EXPECT_EQ(Int("Slot"), 1);
  EXPECT_EQ(ActiveExtras(), "1");
  EXPECT_FALSE(buyPanel->ActiveSelf());

  // The next load of a level brings slot 1 back before its points are gathered.
  t.store.SetInt("PSlot", 1);
  Load(2);
  EXPECT_EQ(ActiveExtras(), "1");
  main->AddPermanentSlot();
  EXPECT_EQ(Int("PSlot"), 0);
  EXPECT_EQ(ActiveExtras(), "1");
}

TEST_F(SlotsTest, TwoPermanentSlotsReachTheMaximum) {
  t.store.SetInt("PSlot", 2);
  Load(3);
  main->AddPermanentSlot();
  EXPECT_TRUE(pButton->ActiveSelf());
  main->AddPermanentSlot();
  EXPECT_EQ(ActiveExtras(), "12");
  EXPECT_EQ(Int("Slot"), 2);
  EXPECT_FALSE(pButton->ActiveSelf());
  EXPECT_TRUE(pMax->ActiveSelf());
  EXPECT_EQ(cars->parkingPoint.size(), 4u);

  Load(3);  // the game screen starts at the maximum too
  EXPECT_EQ(ActiveExtras(), "12");
  EXPECT_FALSE(pButton->ActiveSelf());
  EXPECT_TRUE(pMax->ActiveSelf());

  Load(1);  // fewer extra slots than saved: none comes back
  EXPECT_EQ(ActiveExtras(), "");
}

TEST_F(SlotsTest, TemporarySlotLastsForTheSceneOnly) {
  t.store.SetInt("PSlot", 1);
  Load(3);
  main->AddTemporarySlot();
  EXPECT_EQ(ActiveExtras(), "1");
  EXPECT_EQ(Int("TSlot"), 0);
  EXPECT_EQ(tText->text, "0");
  EXPECT_EQ(Int("Slot"), 0);
  EXPECT_EQ(cars->parkingPoint.size(), 3u);
  main->AddPermanentSlot();
  EXPECT_EQ(ActiveExtras(), "12");
  EXPECT_EQ(Int("Slot"), 1);

  Load(3);  // the saved permanent slot comes back as the first entry
  EXPECT_EQ(ActiveExtras(), "1");

  // An empty temporary stock does nothing.
  main->AddTemporarySlot();
  EXPECT_EQ(ActiveExtras(), "1");
  EXPECT_EQ(Int("TSlot"), 0);
}

TEST_F(SlotsTest, EmptyPermanentStockOpensTheBuyPanelAndGrantsRefill) {
  t.store.SetInt("PSlot", 0);
  Load(2);
  EXPECT_TRUE(pPlus->ActiveSelf());
  main->AddPermanentSlot();
  EXPECT_TRUE(buyPanel->ActiveSelf());
  EXPECT_EQ(ActiveExtras(), "");

  main->IncreasePermanentSlotOnIAP(2);
  EXPECT_EQ(Int("PSlot"), 2);
  EXPECT_EQ(pText->text, "2");
  EXPECT_FALSE(pPlus->ActiveSelf());

  tPlus->SetActive(true);
  main->IncreaseTemporarySlotOnIAP(3);
  EXPECT_EQ(Int("TSlot"), 4);
  EXPECT_EQ(tText->text, "4");
  EXPECT_FALSE(tPlus->ActiveSelf());
}

TEST_F(SlotsTest, LevelWithoutExtraSlots) {
  for (bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "empty slot list" : "no slot list");
    t.store.SetInt("PSlot", 1);
    t.store.SetInt("TSlot", 1);
    Load(0, withList);
    main->AddTemporarySlot();
    EXPECT_EQ(Int("TSlot"), 1);
    main->AddPermanentSlot();
    EXPECT_EQ(Int("PSlot"), 1);
    EXPECT_TRUE(buyPanel->ActiveSelf());
  }
}

}  // namespace
}  // namespace zorvane
