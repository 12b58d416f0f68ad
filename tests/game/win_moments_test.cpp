// What makes the win and the loss land: the balance jumps as each flying coin reaches it, and the
// fail panel can say which passenger was left waiting.
#include <gtest/gtest.h>

#include <algorithm>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "tests/game/LevelFlowScene.h"

namespace zorvane {
namespace {

using testing::LevelFlowScene;

TEST(WinMoments, TheBalanceJumpsAsEachCoinLandsAndSettlesBack) {
  zv::testing::TestWorld t;
  LevelFlowScene scene(t);
  scene.Load();
  scene.lm->carManager->totalLevelCars = 3;
  scene.lm->LevelComplete();
  scene.lm->Grant_Double_Coin_Reward();
  const zv::Transform& counter = scene.winTotal->transform();
  float largest = 1.0f;
  int jumps = 0;
  bool up = false;
  // The scene's three coins carry the doubled reward; they land 0.7 s after they leave, 0.08 s
  // apart.
  for (int frame = 0; frame < 100; ++frame) {
    t.Step();
    const float s = counter.LocalScale().x;
    if (frame < 33) {
      EXPECT_FLOAT_EQ(s, 1.0f) << "before the first coin lands, frame " << frame;
    }
    largest = std::max(largest, s);
    if (s > 1.05f && !up) ++jumps;
    up = s > 1.05f;
  }
  EXPECT_GT(largest, 1.2f);
  EXPECT_EQ(jumps, 3) << "one jump a coin";
  t.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(counter.LocalScale().x, 1.0f);
}

// Interface coins are laid out by their rects: they fly on screen to the target, and go into it.
TEST(WinMoments, InterfaceCoinsFlyOnScreenToTheTargetAndVanishIntoIt) {
  zv::testing::TestWorld t;
  LevelFlowScene scene(t);
  scene.Load();
  zv::GameObject *target = nullptr, *group = nullptr;
  std::vector<zv::GameObject*> coins;
  t.Build([&] {
    zv::GameObject& canvas = t.world.CreateObject("Canvas");
    canvas.AddComponent<zv::Canvas>();
    auto node = [&](const char* name, zv::GameObject& parent, zv::Vec2 at) -> zv::GameObject& {
      zv::GameObject& o = t.world.CreateObject(name, &parent);
      auto& r = o.AddComponent<zv::RectTransform>();
      r.anchorMin = r.anchorMax = {0.5f, 0.5f};
      r.anchoredPosition = at;
      r.sizeDelta = {70, 70};
      return o;
    };
    group = &node("Coins", canvas, {0, -80});
    target = &node("Target", canvas, {-130, 140});
    for (int i = 0; i < 2; ++i) coins.push_back(&node("Coin", *group, {12.0f * i, 0}));
  });
  scene.lm->doubleCoinAnimation = *group;
  scene.lm->animationCoinTarget = *target;
  scene.lm->carManager->totalLevelCars = 3;
  scene.lm->LevelComplete();
  scene.lm->Grant_Double_Coin_Reward();
  const zv::Vec2 screen{1080, 1920};
  const zv::Vec2 start = zv::ComputeScreenRect(*coins[0], screen).Center();
  t.StepSeconds(0.35);
  EXPECT_GT(glm::length(zv::ComputeScreenRect(*coins[0], screen).Center() - start), 1.0f) << "on its way";
  t.StepSeconds(0.4);  // the first has landed
  EXPECT_LT(
      glm::length(zv::ComputeScreenRect(*coins[0], screen).Center() - zv::ComputeScreenRect(*target, screen).Center()),
      0.5f);
  t.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(coins[0]->transform().LocalScale().x, 0.0f) << "gone into the counter";
  EXPECT_FLOAT_EQ(coins[1]->transform().LocalScale().x, 0.0f);
}

// The front passenger is the first of the front group still waiting; none once all have boarded.
TEST(LossMoments, TheFrontPassengerIsTheFirstStillWaitingInTheFrontGroup) {
  zv::testing::TestWorld t;
  CarManager* manager = nullptr;
  std::vector<zv::GameObject*> people;
  t.Build([&] {
    manager = &t.world.CreateObject("Lot").AddComponent<CarManager>();
    manager->SetEnabled(false);
    for (int colour : {2, 4, 1}) {
      zv::GameObject& p = t.world.CreateObject("Passenger");
      p.AddComponent<Customer>().uniqueNumber = colour;
      people.push_back(&p);
    }
  });
  EXPECT_EQ(manager->FrontPassenger(), nullptr) << "no groups";
  manager->_allCustomers = {AllCustomers{{zv::Ref<zv::GameObject>(*people[0]), zv::Ref<zv::GameObject>(*people[1])}},
                            AllCustomers{{zv::Ref<zv::GameObject>(*people[2])}}};
  ASSERT_NE(manager->FrontPassenger(), nullptr);
  EXPECT_EQ(manager->FrontPassenger()->uniqueNumber, 2);
  t.world.Destroy(*people[0]);  // boarded and gone
  t.Step();
  ASSERT_NE(manager->FrontPassenger(), nullptr);
  EXPECT_EQ(manager->FrontPassenger()->uniqueNumber, 4) << "the next in the front group, not the next group";
}

}  // namespace
}  // namespace zorvane
