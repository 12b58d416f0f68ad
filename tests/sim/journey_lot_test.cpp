// The lot as a player meets it from a cold launch: undo in a car queue, a full lot that can no
// longer board, the tutorial hand of the first level.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

const std::string kRoot = ZV_SOURCE_DIR;
// From a cold launch through the menu and the map into level n; the map opens on n's page.
std::string IntoLevel(int n) {
  return "wait 2\nclick PlayButton\nclick LevelButton " + std::to_string(n) + "\nclick Play\nwait 1\nclick StartGame\n";
}

struct Result {
  int status;
  std::string out, err;
};

Result RunSim(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, kRoot + "/content");
  return {status, out.str(), err.str()};
}

using testing::Dumps;

const json& CarById(const json& state, const std::string& id) {
  for (const json& c : state["cars"])
    if (c["id"] == id) return c;
  ADD_FAILURE() << "no car " << id;
  static const json none;
  return none;
}

bool Shows(const json& state, const std::string& name) {
  for (const json& v : state["visible"])
    if (v == name) return true;
  return false;
}

// What must hold at every settled moment of the lot; empty when all does.
std::string LotFaults(const json& s) {
  std::ostringstream f;
  const json& cars = s["cars"];
  for (std::size_t a = 0; a < cars.size(); ++a)
    for (std::size_t b = a + 1; b < cars.size(); ++b) {
      auto standing = [](const json& c) { return c["state"] == "lot" || c["state"] == "reserved"; };
      if (!standing(cars[a]) || !standing(cars[b])) continue;
      const json &pa = cars[a]["position"], &pb = cars[b]["position"];
      if (std::abs(pa[0].get<double>() - pb[0].get<double>()) < 0.5 &&
          std::abs(pa[2].get<double>() - pb[2].get<double>()) < 0.5)
        f << cars[a]["id"] << " and " << cars[b]["id"] << " stand on one spot; ";
    }
  for (const json& q : s["carQueues"])
    if (q["label"] != std::to_string(q["waiting"].get<int>()))
      f << "queue " << q["id"] << " shows " << q["label"] << " with " << q["waiting"] << " waiting; ";
  int parked = 0;
  for (const json& c : cars) parked += c["state"] == "parked";
  if (parked != s["carsOnPoint"]) f << parked << " parked but carsOnPoint " << s["carsOnPoint"] << "; ";
  std::set<std::string> onPoints;
  bool full = true;
  for (const json& p : s["points"]) {
    if (!p["active"]) continue;
    if (p["car"].is_null()) {
      full = false;
      continue;
    }
    const std::string id = p["car"];
    if (!onPoints.insert(id).second) f << id << " holds two points; ";
    if (CarById(s, id)["state"] != "parked") full = false;
  }
  if (full && !Shows(s, "levelFailPanel") && !Shows(s, "levelCompletePanel"))
    f << "every point holds a parked car, nobody boards and the level is not lost; ";
  return f.str();
}

// ---- undo in a car queue

// The queue's next car drives out and reaches the road while the undo shrinks it back into the
// queue: it must not roll out again onto the spot of the car just returned there.
TEST(JourneyLot, AnUndoWhileTheQueuesNextCarDrivesOutPutsItBackFirstInTheQueue) {
  const std::string level = kRoot + "/tests/scenarios/queue-undo.json";
  // q1 parks (nobody waits for it yet) and q2 rolls in; q2 sets off and, five frames later, the
  // undo takes q1 back: q2 reaches the road ten frames before its shrink ends.
  const std::string script = IntoLevel(1) +
                             "tap q1\nidle\ntap q2\nframes 5\nclick reverseButton\nidle\ndump\n"
                             "tap q1\nidle\ndump\n"
                             "tap q2\nidle\ntap r1\nidle\ntap r2\nidle\ntap r3\nidle\ntap q3\nidle\ndump\n";
  const auto r = RunSim({"--levels", level, "--set", "Level no=5"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 3u);

  const json& undone = dumps[0];
  EXPECT_EQ(undone["prefs"]["Reverse Moves"], 1) << "the undo ran";
  EXPECT_EQ(CarById(undone, "q1")["state"], "lot");
  EXPECT_EQ(CarById(undone, "q2")["state"], "queued");
  EXPECT_EQ(undone["carQueues"][0]["waiting"], 2);
  EXPECT_EQ(undone["carQueues"][0]["label"], "2");
  EXPECT_EQ(undone["carsOnPoint"], 0);
  EXPECT_EQ(LotFaults(undone), "");

  // q1 leaves the spot again: the car that rolls in is q2, first in the queue.
  const json& again = dumps[1];
  EXPECT_EQ(CarById(again, "q2")["state"], "lot");
  EXPECT_EQ(CarById(again, "q2")["position"], CarById(undone, "q1")["position"]);
  EXPECT_EQ(CarById(again, "q3")["state"], "queued");
  EXPECT_EQ(again["carQueues"][0]["label"], "1");
  EXPECT_EQ(LotFaults(again), "");

  const json& end = dumps[2];
  EXPECT_TRUE(Shows(end, "levelCompletePanel")) << "every car of the queue came out once and boarded";
  EXPECT_EQ(end["carQueues"][0]["label"], "0");
}

// Random play through undos, revives and taps at any moment, on shipped levels with three
// queues (92 also with gold pairs and a black car). The undo often follows a queue car's tap within a few frames,
// the moment that used to stack two cars on a queue's spot.
class RandomQueuePlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomQueuePlay, NeverStacksCarsOrLosesCount) {
  const int n = GetParam();
  char file[64];
  std::snprintf(file, sizeof file, "/content/levels/%02d.json", n);
  std::ifstream in(kRoot + file);
  const json level = json::parse(in);
  std::vector<std::string> lotCars, queueCars;
  for (const json& c : level["cars"]) lotCars.push_back(c["id"]);
  for (const json& q : level["queues"])
    for (const json& c : q["cars"]) queueCars.push_back(c["id"]);

  constexpr int kSeeds = 6, kMoves = 120;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + n));
    auto pick = [&](const std::vector<std::string>& v) {
      return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto frames = [&](int most) {
      return "frames " + std::to_string(std::uniform_int_distribution<int>(0, most)(rng)) + "\n";
    };
    std::string script = IntoLevel(n);
    for (int move = 0; move < kMoves; ++move) {
      if (chance(0.5)) {
        script += "tap " + pick(queueCars) + "\n";
        if (chance(0.5)) script += frames(15) + "click reverseButton\n";
      } else if (chance(0.8)) {
        script += "tap " + pick(lotCars) + "\n";
      } else if (chance(0.7)) {
        script += "click reverseButton\n";
      } else {
        script += "click ReviveLevel\n";
      }
      script += frames(30);
      if (chance(0.3)) script += "idle\ndump\n";
    }
    script += "idle\ndump\n";
    const auto r = RunSim({"--set", "Level no=" + std::to_string(n), "--set", "Reverse Moves=1000", "--set",
                           "Coin=100000", "--seed", std::to_string(seed)},
                          script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = Dumps(r.out);
    for (std::size_t i = 0; i < dumps.size(); ++i) {
      const std::string faults = LotFaults(dumps[i]);
      ASSERT_EQ(faults, "") << "level " << n << ", seed " << seed << ", settled moment " << i << "; the script:\n"
                            << script;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RandomQueuePlay, ::testing::Values(43, 46, 49, 92),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "level" + std::to_string(info.param);
                         });

// ---- a full lot that cannot board

// The one point holds a car of the front passenger's colour but without its gold mark: boarding
// refuses it, so the level is lost and the revive offered; after the revive play goes on to a win.
TEST(JourneyLot, AFullLotWhoseOnlyColourMatchLacksTheGoldMarkIsLostAndRevived) {
  const std::string level = kRoot + "/tests/scenarios/gold-front.json";
  const std::string script = IntoLevel(1) + "tap plain\nidle\nframes 2\ndump\nclick ReviveLevel\nwait 1\ndump\n" +
                             "tap gold\nidle\ntap red1\nidle\ntap red2\nidle\n"
                             "tap plain\nidle\ntap blue1\nidle\ntap blue2\nidle\ndump\n";
  const auto r = RunSim({"--levels", level, "--set", "Coin=300"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 3u);

  const json& full = dumps[0];
  EXPECT_EQ(CarById(full, "plain")["state"], "parked");
  EXPECT_TRUE(Shows(full, "levelFailPanel"));
  EXPECT_FALSE(full["isTouch"]);
  bool reviveLive = false;
  for (const json& b : full["buttons"]) reviveLive |= b["name"] == "ReviveLevel" && b["clickable"] == true;
  EXPECT_TRUE(reviveLive) << "the way on is offered";

  const json& revived = dumps[1];
  EXPECT_FALSE(Shows(revived, "levelFailPanel"));
  EXPECT_TRUE(revived["isTouch"]);
  EXPECT_EQ(CarById(revived, "plain")["state"], "lot");
  EXPECT_EQ(revived["prefs"]["Coin"], 100);

  EXPECT_TRUE(Shows(dumps[2], "levelCompletePanel"));
}

// ---- the tutorial hand

// On a first launch the hand shows the first level's cars one after another: it moves on when the
// car it shows is tapped and goes after the last one.
TEST(JourneyLot, TheTutorialHandMovesOnWithEachTapAndGoesAfterTheLast) {
  const std::string script = IntoLevel(1) + "dump\ntap red2\nframes 30\ndump\ntap red1\nidle\ndump\n" +
                             "tap red3\nframes 30\ndump\nidle\ndump\n";
  const auto r = RunSim({}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 5u);
  EXPECT_EQ(dumps[0]["tutorialHand"], json({510.0, 886.0})) << "over red2, the first place";
  EXPECT_EQ(dumps[1]["tutorialHand"], json({391.0, 886.0})) << "over red1 while red2 drives off";
  EXPECT_EQ(dumps[2]["tutorialHand"], json({629.0, 886.0})) << "over red3";
  EXPECT_TRUE(dumps[3]["tutorialHand"].is_null()) << "gone once the last car is on its way";
  EXPECT_TRUE(dumps[4]["tutorialHand"].is_null());
  EXPECT_TRUE(Shows(dumps[4], "levelCompletePanel"));
}

// Tapped out of order, the hand skips the places of cars already gone.
TEST(JourneyLot, TheTutorialHandSkipsCarsTappedAheadOfIt) {
  const std::string script = IntoLevel(1) + "tap red3\nidle\ntap red1\nidle\ndump\ntap red2\nframes 30\ndump\n";
  const auto r = RunSim({}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["tutorialHand"], json({510.0, 886.0})) << "still over red2, not yet tapped";
  EXPECT_TRUE(dumps[1]["tutorialHand"].is_null());
}

}  // namespace
}  // namespace zorvane::sim
