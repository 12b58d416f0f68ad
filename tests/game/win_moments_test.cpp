// What makes the win and the loss land: the balance jumps as each flying coin reaches it, and the
// fail panel can say which passenger was left waiting.
#include <gtest/gtest.h>

#include <algorithm>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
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
  // The three coins land 1.5 s after they leave, 0.15 s apart.
  for (int frame = 0; frame < 150; ++frame) {
    t.Step();
    const float s = counter.LocalScale().x;
    if (frame < 80) {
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
