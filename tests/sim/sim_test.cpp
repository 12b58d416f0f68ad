/*
 * Runs the simulator in process on scripted input and checks its exit status, its trace and the
 * JSON state it dumps. Every test goes through RunSim, which feeds the script as the input stream
 * and captures both output streams; LastDump then parses the last state out of the captured text.
 * One parameterised test runs once per level file found on disk, so a level added without a
 * matching scenario fails the suite. The other tests play fixed click sequences or feed bad input.
 * State is read only after the status has been asserted, since a failed run may leave no dump to
 * parse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

// out carries the trace and the dumps, err the messages for bad input; tests that expect success
// print err when the status is wrong.
struct Result {
  int status;
  std::string out, err;
};

// args holds options only, with no program name in front. The streams are local, so one run's text
// cannot mix with another's.
Result RunSim(std::vector<std::string> args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, kRoot + "/content");
  return {status, out.str(), err.str()};
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error, so a caller that depends on
  // the file has to check for it first.
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

nlohmann::json LastDump(const std::string& out) {
  // Looks for the last line that begins with a brace; in "ab\n{}" the match is at 2 and parsing
  // starts at 3, past the newline. Without a match the whole output is parsed. Text after the
  // object makes the parse throw, which fails the test.
  const auto at = out.rfind("\n{");
  return nlohmann::json::parse(at == std::string::npos ? out : out.substr(at + 1));
}

// The shipped level files' names without ".json": "01", "02", ...
std::vector<std::string> ShippedLevelNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kRoot + "/content/levels"))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // Directory order is unspecified, so sorting keeps the test order stable. Names compare as text,
  // which follows the numbers only while they are zero-padded alike.
  std::sort(names.begin(), names.end());
  return names;
}

// Every shipped level has a script that wins it in the real game.
class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, ItsScriptWinsIt) {
  const std::string n = GetParam();
  const std::string script = kRoot + "/tests/scenarios/level" + n + ".sim";
  // Must come before ReadFile, which would turn a missing scenario into an empty script and a less
  // clear failure.
  ASSERT_TRUE(std::filesystem::exists(script)) << "no winning script " << script;
  const auto r = RunSim({"--levels", kRoot + "/content/levels/" + n + ".json", "--trace", "--json"}, ReadFile(script));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("] win\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("] fail\n"), std::string::npos);
  // This pattern has no closing newline, so it also matches a bounce event with more text after
  // the word.
  EXPECT_EQ(r.out.find("] bounce"), std::string::npos) << "the script taps only free lanes";
  const auto state = LastDump(r.out);
  // The one file passed with --levels is played as the first level, so a win leads to 2 for
  // 08.json just as for 01.json.
  EXPECT_EQ(state["prefs"]["Level no"], 2);
  EXPECT_EQ(state["currentLevelCars"], state["totalLevelCars"]);
  const auto& visible = state["visible"];
  EXPECT_NE(std::find(visible.begin(), visible.end(), "levelCompletePanel"), visible.end());
}

// The list is read when the tests are registered at run time, so a new level file needs no
// recompiling. Level 08 becomes Levels/ShippedLevel.ItsScriptWinsIt/level08.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(ShippedLevelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique: "a-b" and "a_b" would clash.
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return "level" + name;
                         });

TEST(Simulator, IdenticalScriptsGiveIdenticalOutput) {
  const std::vector<std::string> args{
      "--levels", kRoot + "/content/levels/08.json", "--trace", "--json", "--online", "--seed", "7"};
  const std::string script = ReadFile(kRoot + "/tests/scenarios/level08.sim");
  const auto a = RunSim(args, script);
  const auto b = RunSim(args, script);
  // Without this, two runs that both failed early could match on empty output.
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

// Compares whole elements, so "setting" does not match "settingPanel"; an empty list gives false.
bool Has(const nlohmann::json& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Through the menu and the level-select map into a chosen level, then the settings switches and
// links, all by clicking as a player would.
TEST(Simulator, MenuMapAndSettingsWorkByClicking) {
  const auto r = RunSim({"--trace", "--set", "Level no=3"},
                        "wait 2\nclick PlayButton\nclick LevelButton 2\nclick Play\nwait 1\n"
                        "click settingButton\nclick SoundToggle\nwait 1\nclick rateUsButton\n"
                        "click privicyButton\nclick backButton\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // A click without effect is only noted in the trace and leaves the status at 0, so this one
  // search covers every click above.
  EXPECT_EQ(r.out.find("nothing happens"), std::string::npos) << r.out;
  const auto state = LastDump(r.out);
  // The scene is 1000 plus the chosen level, 1002 for level 2, while the two fields below count
  // from zero and give 1. The saved level 3 would have given 1003.
  EXPECT_EQ(state["scene"], 1002);
  EXPECT_EQ(state["levelIndex"], 1) << "the chosen level plays, not the saved one";
  EXPECT_EQ(state["prefs"]["Current Level"], 1);
  EXPECT_EQ(state["prefs"]["Sound"], 0);
  EXPECT_TRUE(state["isTouch"]);
  EXPECT_FALSE(Has(state["visible"], "settingPanel"));
  EXPECT_NE(r.out.find("] open https://"), std::string::npos);
}

// The map comes in pages: it opens on the page of the furthest level reached, and the page
// buttons lead to the others.
TEST(Simulator, TheMapOpensOnThePageOfTheFurthestLevelAndTurnsPages) {
  const auto r =
      RunSim({"--trace", "--set", "Level no=30"},
             "wait 2\nclick PlayButton\nclick LevelButton 2\nclick LevelButton 30\nclick Cancel\n"
             "click NextPage\nclick PreviousPage\nclick PreviousPage\nclick PreviousPage\nclick PreviousPage\n"
             "click LevelButton 2\nclick Play\nwait 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Level 2 sits on the first page, out of sight at first; level 30 on the third, shown.
  EXPECT_NE(r.out.find("click LevelButton 2: nothing happens"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("click LevelButton 30: nothing happens"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("click NextPage: nothing happens"), std::string::npos) << "a fourth page follows";
  // From the fourth page three steps back reach the first, where the button is gone.
  const auto once = r.out.find("click PreviousPage: nothing happens");
  EXPECT_NE(once, std::string::npos) << r.out;
  // Searching on from just past the first match shows that only one of the four presses failed, so
  // the other three turned 4 to 3, 2 and 1.
  EXPECT_EQ(r.out.find("click PreviousPage: nothing happens", once + 1), std::string::npos) << r.out;
  // Level 2 is clicked again at the end; reaching its scene shows that this click worked where the
  // first did not.
  EXPECT_EQ(LastDump(r.out)["scene"], 1002);
}

// A lot with one spot filled by a car nobody waits for is lost; a revive pays 200 coins, sends the
// car back and play goes on.
TEST(Simulator, ALostLevelIsRevivedAndPlayGoesOn) {
  const std::string level = kRoot + "/tests/scenarios/one-spot.json";
  const std::string intoLevel = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n";
  // The amounts lie on either side of the price of 200: 199 is one short and stays untouched with
  // the fail panel up, while 250 pays and leaves 50.
  for (const int coins : {199, 250}) {
    const auto r = RunSim({"--levels", level, "--trace", "--set", "Coin=" + std::to_string(coins)},
                          intoLevel + "tap blue\nidle\nframes 2\nclick ReviveLevel\nwait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("] fail\n"), std::string::npos) << r.out;
    const auto state = LastDump(r.out);
    if (coins < 200) {
      EXPECT_EQ(state["prefs"]["Coin"], 199);
      EXPECT_TRUE(Has(state["visible"], "levelFailPanel"));
      EXPECT_FALSE(state["isTouch"]);
    } else {
      EXPECT_EQ(state["prefs"]["Coin"], 50);
      EXPECT_FALSE(Has(state["visible"], "levelFailPanel"));
      EXPECT_TRUE(state["isTouch"]);
      EXPECT_TRUE(Has(state["visible"], "restartButton"));
      EXPECT_EQ(state["cars"][0]["state"], "lot");
      // The returned car must also release its spot, or the only spot in the lot would still be
      // full.
      EXPECT_EQ(state["points"][0]["free"], true);
    }
  }
}

// From level 5 on: undo moves send the last parked car back; with none left the plus badge opens the
// shop, where coins buy more.
TEST(Simulator, UndoMovesAndTheirShopWorkByClicking) {
  const std::string intoLevel5 = "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\n";
  const std::string parkAndUndo = "tap g1\nidle\nclick reverseButton\nidle\n";  // g1 matches nobody yet
  const auto r = RunSim({"--set", "Level no=5", "--set", "Coin=150", "--trace"},
                        intoLevel5 + parkAndUndo + parkAndUndo + "click plusIcon\nclick AddReverseMoves 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("nothing happens"), std::string::npos) << r.out;
  const auto state = LastDump(r.out);
  EXPECT_EQ(state["prefs"]["Reverse Moves"], 1) << "two spent, one bought";
  // One pack costs 100 here: 150 - 100 = 50.
  EXPECT_EQ(state["prefs"]["Coin"], 50);
  EXPECT_TRUE(Has(state["visible"], "buyReversseMovePanel"));
  EXPECT_FALSE(state["isTouch"]) << "the shop holds the lot still";
  for (const auto& car : state["cars"])
    if (car["id"] == "g1") {
      EXPECT_EQ(car["state"], "lot");
    }
}

TEST(Simulator, BadOptionsFilesAndLinesExitTwoNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string says;
  };
  const std::string broken = ::testing::TempDir() + "/broken-level.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // simulator opens the file.
  std::ofstream(broken) << "{\"template\": \"standard\", \"camera\": 3}";
  const std::vector<Case> cases = {
      {{"--fps", "zero"}, "", "--fps"},
      {{"--bogus"}, "", "unknown option --bogus"},
      {{"--ads", "sometimes"}, "", "--ads"},
      {{"--clock", "yesterday"}, "", "--clock"},
      {{}, "wait 1\nfly away\n", "<stdin>:2: unknown command \"fly\""},
      {{}, "wait\n", "<stdin>:1:"},
      {{"--levels", broken}, "", broken + ": /camera: expected an object"},
      {{"--levels", kRoot + "/no/such/level.json"}, "", "cannot open file"},
      {{"missing-script.sim"}, "", "cannot open script missing-script.sim"},
  };
  // The checks inside are EXPECTs, so one failing case does not hide the rest; says need only be
  // part of the error text.
  for (const auto& c : cases) {
    const auto r = RunSim(c.args, c.script);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << r.err;
  }
}

}  // namespace
}  // namespace zorvane::sim
