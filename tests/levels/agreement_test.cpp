// The model the solver and the rating search agrees with the game: tap orders chosen in the model
// (random ones and the greedy player's) replayed in the simulator from a cold launch drive every
// tap and end as the model says: won, lost (the failed panel) or neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

struct Played {
  std::vector<int> order;
  Outcome outcome;
};

// A play in the model: each tap picked by a fixed sequence of numbers among the cars that can go,
// the greedy player's way (wanted cars first) or any.
Played PlayInModel(const Lot& lot, unsigned seed, bool greedy) {
  const Rules rules(lot);
  Play p = rules.Start();
  Played out;
  unsigned x = seed;
  std::vector<int> cars, wanted;
  while (rules.Judge(p) == Outcome::Playing) {
    cars.clear();
    wanted.clear();
    for (int i = 0; i < rules.Cars(); ++i)
      if (rules.CanLeave(p, i)) (rules.Wanted(p, i) ? wanted : cars).push_back(i);
    if (!greedy || wanted.empty()) cars.insert(cars.end(), wanted.begin(), wanted.end());
    else cars = wanted;
    x = x * 1664525u + 1013904223u;
    const int car = cars[(x >> 8) % cars.size()];
    out.order.push_back(car);
    rules.Leave(p, car);
  }
  out.outcome = rules.Judge(p);
  return out;
}

TEST(ModelAndGame, PlaysChosenInTheModelEndTheSameWayInTheGame) {
  int won = 0, lost = 0, stuck = 0;
  for (const char* level : {"05", "12", "18", "22", "28", "33"}) {
    const std::string file = kContent + "/levels/" + level + ".json";
    const Checked c = CheckFile(file, kContent);
    ASSERT_TRUE(c.ok()) << file;
    for (unsigned seed = 1; seed <= 4; ++seed) {
      const Played play = PlayInModel(c.model, seed * 7919u, seed % 2 == 0);
      std::istringstream in(SimScript(c.model, play.order));
      std::ostringstream out, err;
      ASSERT_EQ(sim::Run({"--levels", file, "--trace"}, in, out, err, kContent), 0) << err.str();
      const std::string trace = out.str();
      const std::string what =
          std::string(level) + ", seed " + std::to_string(seed) + ":\n" + SimScript(c.model, play.order);
      for (int car : play.order) {
        const std::string& id = c.model.cars[static_cast<std::size_t>(car)].id;
        EXPECT_NE(trace.find("] drive " + id + "\n"), std::string::npos) << what << "did not drive: " << id;
      }
      EXPECT_EQ(trace.find("] bounce"), std::string::npos) << what;
      EXPECT_EQ(trace.find("] win\n") != std::string::npos, play.outcome == Outcome::Won) << what << trace;
      EXPECT_EQ(trace.find("] fail\n") != std::string::npos, play.outcome == Outcome::Lost) << what << trace;
      won += play.outcome == Outcome::Won;
      lost += play.outcome == Outcome::Lost;
      stuck += play.outcome == Outcome::Stuck;
    }
  }
  // The plays reach both ends.
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
}

}  // namespace
}  // namespace zorvane::levels
