// The booster buttons keep the saved counts they read between frames: a count that changes in
// the middle of a level (bought, used, or set from outside) shows on the button in the next frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
const std::string kRoot = ZV_SOURCE_DIR;

std::vector<json> Dumps(const std::vector<std::string>& args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(Run(args, in, out, err, kRoot + "/content"), 0) << err.str();
  std::vector<json> dumps;
  std::istringstream lines(out.str());
  std::string line, text;
  bool inDump = false;
  while (std::getline(lines, line)) {
    if (!inDump && line == "{") inDump = true;
    if (inDump) text += line + "\n";
    if (inDump && line == "}") {
      dumps.push_back(json::parse(text));
      text.clear();
      inDump = false;
    }
  }
  return dumps;
}

bool Available(const json& state, const std::string& name) {
  for (const json& b : state["buttons"])
    if (b["name"] == name) return b.value("available", true);
  ADD_FAILURE() << "no button " << name;
  return false;
}

TEST(BoosterCounts, AButtonFollowsItsCountWhenItChangesInPlay) {
  struct Case {
    const char* button;
    const char* key;
    int none, some;
  };
  // Level 5 is played with a car parked (so undo has something to undo), level 9 for the others.
  const Case cases[] = {
      {"reverseButton", "Reverse Moves", 0, 2},
      {"tParkingButton", "TSlot", 0, 1},
      {"hintButton", "Coin", 39, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const bool undo = std::string(c.key) == "Reverse Moves";
    const std::string level = undo ? "5" : "9";
    const std::string set = std::string("set ") + c.key + " ";
    const auto d = Dumps({"--set", "Level no=" + level, "--set", std::string(c.key) + "=" + std::to_string(c.none)},
                         "wait 2\nclick PlayButton\nclick LevelButton " + level + "\nclick Play\nwait 1\n"
                         "click StartGame\n" + (undo ? "tap g1\nidle\n" : "") + "dump\n" + set +
                             std::to_string(c.some) + "\nframes 1\ndump\n" + set + std::to_string(c.none) +
                             "\nframes 1\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FALSE(Available(d[0], c.button));
    EXPECT_TRUE(Available(d[1], c.button));
    EXPECT_FALSE(Available(d[2], c.button));
  }
}

}  // namespace
}  // namespace zorvane::sim
