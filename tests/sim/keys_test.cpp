/*
 * Plays short scripts through the simulator and checks which button Escape or Enter presses on
 * each screen, and what that press leads to. Play gives Run a script and gathers its status,
 * trace, error text and last dump into a Played. The tests then read the trace for the button the
 * key reached and the dump for the screens left visible. Each call to Play is a run of its own
 * from launch, so a test that needs a later moment replays the whole path to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"

// Esc and Enter from a cold launch, as the window build sends them.
namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

struct Played {
  int status;
  std::string trace, err;
  nlohmann::json state;  // the last dump
  // Needs a script that dumped: without one, state stays null, and looking up a key in a const
  // null json throws.
  bool Shows(const std::string& name) const {
    const auto& v = state["visible"];
    return std::find(v.begin(), v.end(), name) != v.end();
  }
  // Matches the whole text after the "] " that ends a trace line's prefix, up to the newline, so
  // "win" is not found inside a longer entry.
  bool Traced(const std::string& line) const { return trace.find("] " + line + "\n") != std::string::npos; }
};

Played Play(const std::string& script, std::vector<std::string> extra = {}) {
  std::istringstream in(script);
  std::ostringstream out, err;
  std::vector<std::string> args{"--trace", "--levels", kRoot + "/content/levels/01.json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const int status = Run(args, in, out, err, kRoot + "/content");
  Played p{status, out.str(), err.str(), {}};
  // The last line that opens with a brace starts the last dump. Parsing runs from there to the end
  // of the output, so "dump" must be the script's last command that prints: trace lines after it
  // would make the parse throw.
  const auto at = p.trace.rfind("\n{");
  if (at != std::string::npos) p.state = nlohmann::json::parse(p.trace.substr(at + 1));
  return p;
}

// Stops with StartGame still unpressed, so a test can press it by key or by click, or act before
// it.
const std::string kToLevel = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 2\n";

TEST(Keys, EscapeOnTheMapGoesBackToTheMenuWhichStillLeadsOn) {
  const auto p = Play("wait 2\nclick PlayButton\nkey escape\ndump\n");
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(p.Traced("key escape: MapBackButton")) << p.trace;
  EXPECT_TRUE(p.Shows("MenuGameScreen"));
  EXPECT_FALSE(p.Shows("LevelSelectScreen"));
  // Enter on the menu is its play button: the map again.
  const auto again = Play("wait 2\nclick PlayButton\nkey escape\nkey enter\ndump\n");
  EXPECT_TRUE(again.Traced("key enter: PlayButton")) << again.trace;
  EXPECT_TRUE(again.Shows("LevelSelectScreen"));
  EXPECT_FALSE(again.Shows("MenuGameScreen"));
}

TEST(Keys, OnTheConfirmationEscapeCancelsAndEnterPlays) {
  const auto cancel = Play("wait 2\nclick PlayButton\nclick LevelButton 1\nkey escape\ndump\n");
  ASSERT_EQ(cancel.status, 0) << cancel.err;
  EXPECT_TRUE(cancel.Traced("key escape: Cancel")) << cancel.trace;
  EXPECT_FALSE(cancel.Shows("ConfirmPanel"));
  EXPECT_TRUE(cancel.Shows("LevelSelectScreen"));
  const auto play = Play("wait 2\nclick PlayButton\nclick LevelButton 1\nkey enter\nwait 1\ndump\n");
  EXPECT_TRUE(play.Traced("key enter: Play")) << play.trace;
  EXPECT_EQ(play.state["scene"], 1001);
  // LevelButton 1 is levelIndex 0: the buttons count from one, the index from zero.
  EXPECT_EQ(play.state["levelIndex"], 0);
}

TEST(Keys, EscapeInPlayPausesAndAgainResumes) {
  const auto paused = Play(kToLevel + "key enter\nkey escape\ndump\n");
  ASSERT_EQ(paused.status, 0) << paused.err;
  EXPECT_TRUE(paused.Traced("key enter: StartGame")) << paused.trace;
  EXPECT_TRUE(paused.Traced("key escape: _pauseButton")) << paused.trace;
  EXPECT_TRUE(paused.Shows("PauseGameScreen"));

  // No Enter first this time, so the pause is also tried before StartGame is pressed.
  const auto resumed = Play(kToLevel + "key escape\nkey escape\ndump\n");
  EXPECT_TRUE(resumed.Traced("key escape: UnpauseButton")) << resumed.trace;
  EXPECT_FALSE(resumed.Shows("PauseGameScreen"));
  // Play goes on: a tap after the pause still sends the car out.
  const auto played = Play(kToLevel + "key escape\nkey enter\ntap red2\nidle\ndump\n");
  EXPECT_TRUE(played.Traced("key enter: UnpauseButton")) << played.trace;
  EXPECT_TRUE(played.Traced("drive red2")) << played.trace;
}

TEST(Keys, EscapeClosesThePanelOpenInPlay) {
  struct Case {
    std::string open, panel, back;
  };
  const Case cases[] = {
      {"click settingButton\n", "settingPanel", "backButton"},
      {"click StartGame\nclick restartButton\n", "restartPanel", "KeepPayingInRestartPanel"},
  };
  for (const Case& c : cases) {
    // A separate run shows that the panel opens; otherwise the check that Escape closed it would
    // pass for a panel that never appeared.
    const auto open = Play(kToLevel + c.open + "dump\n");
    ASSERT_TRUE(open.Shows(c.panel)) << c.panel << " does not open:\n" << open.trace;
    const auto p = Play(kToLevel + c.open + "key escape\ndump\n");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Traced("key escape: " + c.back)) << p.trace;
    EXPECT_FALSE(p.Shows(c.panel));
    // Only the panel closes: the game is not paused on the way.
    EXPECT_FALSE(p.Shows("PauseGameScreen"));
  }
}

TEST(Keys, EnterOnTheWinPanelGoesOnOnceItsButtonIsShown) {
  const std::string win = kToLevel + "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\n";
  // With a video to offer, "No thanks" waits: Enter before it appears reaches nothing, so the
  // reward is not taken unseen.
  const auto early = Play(win + "key enter\ndump\n", {"--online"});
  ASSERT_EQ(early.status, 0) << early.err;
  ASSERT_TRUE(early.Traced("win")) << early.trace;
  EXPECT_TRUE(early.Traced("key enter: nothing to press")) << early.trace;
  EXPECT_TRUE(early.Shows("levelCompletePanel"));

  // The same win, but the four seconds let notNowButton appear, so the same key now reaches it.
  const auto p = Play(win + "wait 4\nkey enter\nwait 1\ndump\n", {"--online"});
  EXPECT_TRUE(p.Traced("key enter: notNowButton")) << p.trace;
  EXPECT_FALSE(p.Shows("levelCompletePanel"));
  EXPECT_EQ(p.state["scene"], 1);
  EXPECT_GT(p.state["prefs"]["Coin"].get<int>(), 0);
}

// Out of lives, Esc is the panel's way back to the menu (Enter would start an ad: nothing bound).
TEST(Keys, EscapeLeavesTheNoLivesPanelForTheMenu) {
  std::string script = kToLevel;
  // Five rounds of restarting and giving up use up the lives: CurrentLives is 0 in the final dump.
  for (int i = 0; i < 5; ++i)
    script += "click StartGame\nclick restartButton\nclick giveupbtnrestart_p\nclick tryagainbtnrestar_p\nwait 0.5\n";
  const auto p = Play(script + "key enter\nkey escape\nwait 1\ndump\n");
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(p.Traced("key enter: nothing to press")) << p.trace;
  EXPECT_TRUE(p.Traced("key escape: BackToMenu")) << p.trace;
  EXPECT_EQ(p.state["scene"], 0);
  EXPECT_EQ(p.state["prefs"]["CurrentLives"], 0);
}

TEST(Keys, AKeyWithNothingBoundDoesNothingAndOnlyTwoKeysExist) {
  // The menu has no way back: Esc leaves it as it is.
  const auto p = Play("wait 2\nkey escape\ndump\n");
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(p.Traced("key escape: nothing to press")) << p.trace;
  EXPECT_TRUE(p.Shows("MenuGameScreen"));
  const auto bad = Play("wait 2\nkey space\n");
  EXPECT_EQ(bad.status, 2);
  // The message gives the script's line: "key space" is the second, after "wait 2".
  EXPECT_NE(bad.err.find("<stdin>:2: key takes escape or enter"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace zorvane::sim
