// The moments around play from a cold launch: the win names the level, the loss says which
// colour the front passenger needed, and the tutorial's line sits beside each car it points at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
using testing::Dumps;

const std::string kRoot = ZV_SOURCE_DIR;

std::string IntoLevel(int n) {
  return "wait 2\nclick PlayButton\nclick LevelButton " + std::to_string(n) + "\nclick Play\nwait 1\nclick StartGame\n";
}

std::vector<json> Play(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(Run(args, in, out, err, kRoot + "/content"), 0) << err.str();
  return Dumps(out.str());
}

bool Shows(const json& state, const std::string& name) {
  for (const json& v : state["visible"])
    if (v == name) return true;
  return false;
}

const json& CarById(const json& state, const std::string& id) {
  for (const json& c : state["cars"])
    if (c["id"] == id) return c;
  ADD_FAILURE() << "no car " << id;
  static const json none;
  return none;
}

TEST(JourneyMoments, TheWinPanelNamesTheLevelWon) {
  const auto dumps =
      Play({"--set", "Level no=3"}, IntoLevel(1) + "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\ndump\n");
  ASSERT_EQ(dumps.size(), 1u);
  ASSERT_TRUE(Shows(dumps[0], "levelCompletePanel"));
  EXPECT_TRUE(Shows(dumps[0], "levelCompleteNameText"));
  EXPECT_EQ(dumps[0]["texts"]["levelCompleteNameText"], "Level 1") << "the level played, not the one reached";
}

struct Loss {
  const char* level;
  const char* tap;
  const char* says;
};

class JourneyLoss : public ::testing::TestWithParam<Loss> {};

// The only spot is taken by a car nobody waits for: the panel says what the front passenger needed.
TEST_P(JourneyLoss, TheFailPanelSaysWhichColourTheFrontPassengerNeeded) {
  const Loss& c = GetParam();
  const auto dumps = Play({"--levels", kRoot + "/tests/scenarios/" + c.level},
                          IntoLevel(1) + "tap " + c.tap + "\nidle\nframes 2\ndump\n");
  ASSERT_EQ(dumps.size(), 1u);
  ASSERT_TRUE(Shows(dumps[0], "levelFailPanel"));
  EXPECT_TRUE(Shows(dumps[0], "levelFailReasonText"));
  EXPECT_EQ(dumps[0]["texts"]["levelFailReasonText"], c.says);
}

INSTANTIATE_TEST_SUITE_P(Levels, JourneyLoss,
                         ::testing::Values(Loss{"one-spot.json", "blue", "No red car for the front passenger"},
                                           Loss{"gold-wanted.json", "plain",
                                                "No gold orange car for the front passenger"}),
                         [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.tap); });

// Beside the car the hand shows, never over it, and on to the next car with the hand.
TEST(JourneyMoments, TheTutorialLineSitsBesideEachCarItShows) {
  const auto dumps = Play({}, IntoLevel(1) + "frames 30\ndump\ntap red2\nframes 30\ndump\n");
  ASSERT_EQ(dumps.size(), 2u);
  for (const auto& [at, car] : {std::pair{0, "red2"}, std::pair{1, "red1"}}) {
    const json& s = dumps[static_cast<std::size_t>(at)];
    SCOPED_TRACE(car);
    ASSERT_TRUE(s["tutorialLine"].is_array()) << "the line shows";
    EXPECT_EQ(s["texts"]["tutorialLine"], "Tap a car to drive it out");
    const json& c = CarById(s, car);
    const double x = c["x"], y = c["y"];
    const double l = s["tutorialLine"][0], t = s["tutorialLine"][1], r = s["tutorialLine"][2], b = s["tutorialLine"][3];
    EXPECT_TRUE(x < l || x > r || y < t || y > b) << "the line covers " << car;
    // Beside it: the line's middle within a quarter of the screen's height of the car.
    EXPECT_LT(std::abs((l + r) / 2 - x), 200.0);
    EXPECT_LT(std::abs((t + b) / 2 - y), 480.0);
    EXPECT_GT((t + b) / 2, y) << "under the car, by the hand";
  }
}

}  // namespace
}  // namespace zorvane::sim
