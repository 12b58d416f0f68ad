#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/LevelBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/testing/TestWorld.h"

namespace zorvane::assembly {
namespace {

std::string ReadFile(const std::string& rel) {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LevelPlay, ACarOfTheFirstLevelDrivesRoundTheRingAndParks) {
  const auto lot = content::ReadTemplate(ReadFile("content/templates/standard.json"), "standard.json");
  ASSERT_TRUE(lot.lot) << lot.errors[0].ToString();
  const auto lv = content::ReadLevel(ReadFile("content/levels/01.json"), "01.json");
  ASSERT_TRUE(lv.level) << lv.errors[0].ToString();
  zv::testing::TestWorld t;
  BuiltLevel built;
  t.Build([&] { built = BuildLevel(t.world, *lv.level, *lot.lot, 0, nullptr); });
  LevelManager::isTouch = true;
  built.root->SetActive(true);
  t.Step(2);
  for (const char* id : {"red2", "red1", "red3"}) {
    zv::Ref<zv::GameObject> car = built.cars.at(id);
    t.Tap(*car->Find<CarCollisionHandler>()->_inputCollider);
    // Parked, then boarded at once (the front group wants this colour), then gone at "End".
    ASSERT_TRUE(t.StepUntil([&] { return !car; }, 30.0))
        << id << " still at " << car->transform().Position().x << "," << car->transform().Position().z;
  }
  EXPECT_EQ(built.manager->currentLevelCars, 3);
  EXPECT_EQ(built.manager->carsOnPoint, 0);
  // Front ends read the level's cars every frame; a car that left must read as gone, not dangle.
  for (const auto& [id, ref] : built.cars) EXPECT_FALSE(ref) << id;
}

}  // namespace
}  // namespace zorvane::assembly
