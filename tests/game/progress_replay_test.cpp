// A win moves "Level no" only past the level won: replaying an earlier level chosen on the map keeps
// the progress made.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/LevelFlowScene.h"

namespace zorvane {
namespace {

TEST(ProgressOnReplay, AWinMakesLevelNoTheLargerOfItselfAndTheNextLevel) {
  struct Case {
    int levelNo;
    int forcedIndex;  // -1: the level "Level no" picks
    int after;
  };
  for (const Case c : {Case{5, 1, 5}, Case{5, 4, 6}, Case{2, 1, 3}, Case{5, -1, 6}, Case{12, 11, 13}}) {
    SCOPED_TRACE("Level no " + std::to_string(c.levelNo) + ", index " + std::to_string(c.forcedIndex));
    zv::testing::TestWorld w;
    testing::LevelFlowScene s(w, 12);
    s.forceLoadLevel = c.forcedIndex >= 0;
    s.forcedLevelNo = c.forcedIndex;
    w.store.SetInt("Level no", c.levelNo);
    s.Load();
    s.lm->carManager->totalLevelCars = 3;
    s.lm->LevelComplete();
    EXPECT_EQ(w.store.GetInt("Level no"), c.after);
    EXPECT_EQ(w.store.GetInt("Old Level"), c.levelNo);
  }
}

}  // namespace
}  // namespace zorvane
