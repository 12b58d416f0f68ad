// What the window build would play, heard through the simulator from a cold launch (--sounds):
// every press, each car's departure, parking and boarding, the win, and silence with the sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;
const std::string kIntoLevelOne =
    "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n";
const std::string kWinLevelOne = "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 2\n";

struct Heard {
  int status;
  std::string err;
  std::vector<std::string> lines;  // the trace without its times, sounds and game events alike
  std::vector<std::string> times;  // the time of each line
};

Heard Play(std::vector<std::string> extra, const std::string& script) {
  std::vector<std::string> args{"--levels", kRoot + "/content/levels/01.json", "--trace"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in(script);
  std::ostringstream out, err;
  Heard h{Run(args, in, out, err, kRoot + "/content"), err.str(), {}, {}};
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line)) {
    const auto at = line.find("] ");
    if (line.rfind("[", 0) != 0 || at == std::string::npos) continue;
    h.lines.push_back(line.substr(at + 2));
    h.times.push_back(line.substr(1, at - 1));
  }
  return h;
}

std::vector<std::string> Sounds(const Heard& h) {
  std::vector<std::string> s;
  for (const std::string& l : h.lines)
    if (l.rfind("sound ", 0) == 0) s.push_back(l.substr(6));
  return s;
}

TEST(SoundsJourney, LevelOneWonSoundsEveryStepInOrder) {
  const Heard h = Play({"--sounds"}, kIntoLevelOne + kWinLevelOne);
  ASSERT_EQ(h.status, 0) << h.err;
  std::vector<std::string> want{"tap", "tap", "tap", "tap"};  // play, level 1, play, start
  for (int car = 0; car < 3; ++car)
    for (const char* s : {"tap", "depart", "park", "board"}) want.push_back(s);
  want.push_back("win");
  const std::vector<std::string> heard = Sounds(h);
  // The win panel's coin count-up may tick after the win; everything before it is exact.
  ASSERT_GE(heard.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + static_cast<long>(want.size())), want);
  for (std::size_t i = want.size(); i < heard.size(); ++i) EXPECT_EQ(heard[i], "coin") << i;
  // Each sound in the frame of what makes it: a car sets off as it is reserved a spot, and parks
  // as it starts to board.
  const auto timeOf = [&](const std::string& what, int nth) {
    for (std::size_t i = 0; i < h.lines.size(); ++i)
      if (h.lines[i] == what && nth-- == 0) return h.times[i];
    return std::string("never");
  };
  const char* const cars[] = {"red2", "red1", "red3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(timeOf("sound depart", i), timeOf(std::string("reserve ") + cars[i], 0)) << cars[i];
    EXPECT_EQ(timeOf("sound park", i), timeOf(std::string("board ") + cars[i], 0)) << cars[i];
  }
  EXPECT_EQ(timeOf("sound win", 0), timeOf("win", 0));
}

TEST(SoundsJourney, NothingIsHeardWithTheSoundOffOrWithoutAsking) {
  for (const auto& extra : {std::vector<std::string>{"--sounds", "--set", "Sound=0"}, std::vector<std::string>{}}) {
    const Heard h = Play(extra, kIntoLevelOne + kWinLevelOne);
    ASSERT_EQ(h.status, 0) << h.err;
    EXPECT_TRUE(Sounds(h).empty()) << extra.size() << " options: " << Sounds(h).size() << " sounds";
    EXPECT_NE(std::find(h.lines.begin(), h.lines.end(), "win"), h.lines.end()) << "the level was played";
  }
}

}  // namespace
}  // namespace zorvane::sim
