// Journeys through the panels of the assembled game, from a cold launch and by the real controls:
// the win panel with every kind of missing or cut-short video, the level-completed screen's home
// button, a win while another panel is open, the undo shop, controls that cannot act, and the
// way back from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

const std::string kRoot = ZV_SOURCE_DIR;

struct Journey {
  int status;
  std::string out, err;
  std::vector<json> dumps;  // every dump, in order
  const json& Last() const { return dumps.back(); }
  bool Says(const std::string& s) const { return out.find(s) != std::string::npos; }
};

Journey Play(std::vector<std::string> args, const std::string& script) {
  args.push_back("--trace");
  std::istringstream in(script);
  std::ostringstream out, err;
  Journey j{Run(args, in, out, err, kRoot + "/content"), out.str(), err.str(), {}};
  // A dump starts with "{" at the start of a line and ends with "}" alone on a line.
  std::istringstream lines(j.out);
  std::string line, text;
  bool inDump = false;
  while (std::getline(lines, line)) {
    if (!inDump && line == "{") inDump = true;
    if (inDump) text += line + "\n";
    if (inDump && line == "}") {
      j.dumps.push_back(json::parse(text));
      text.clear();
      inDump = false;
    }
  }
  return j;
}

const json* ButtonIn(const json& state, const std::string& name) {
  for (const json& b : state["buttons"])
    if (b["name"] == name) return &b;
  return nullptr;
}
bool Clickable(const json& state, const std::string& name) {
  const json* b = ButtonIn(state, name);
  return b && (*b)["clickable"].get<bool>();
}
// Whether a button looks able to act; a game that tells nothing looks live everywhere.
bool Available(const json& state, const std::string& name) {
  const json* b = ButtonIn(state, name);
  return b && b->value("available", true);
}
bool Visible(const json& state, const std::string& name) {
  const json& v = state["visible"];
  return std::find(v.begin(), v.end(), name) != v.end();
}
std::string TextOf(const json& state, const std::string& name) {
  return state["texts"].contains(name) ? state["texts"][name].get<std::string>() : "";
}

// From the loading screen through the menu and the map into level 1, then its winning taps;
// level 1 has three cars, so the plain reward is 3 coins and the doubled one 6.
const std::string kIntoLevel1 = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n";
const std::string kWinLevel1 = "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 0.5\n";

// The win panel always has a way on. With no video to play (none filled, the service ready after
// the level's ads were asked for, the device online only after the level started) the plain reward
// is on offer at once; a video closed early (scripted, or the house ad's close button) comes back
// to that offer. Either way the coins are paid once.
TEST(JourneyWinPanel, WithoutAVideoThePlainRewardIsOfferedAndPaidOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string beforeWin;  // after the level started
    std::string tryDouble;  // pressing "Double it" and whatever the video does
  };
  const std::vector<Case> cases = {
      {"no fill", {"--online", "--ads", "nofill"}, "", ""},
      {"service ready late", {"--online", "--ads", "late:5"}, "", ""},
      {"online after the level started", {"--offline"}, "online on\n", ""},
      {"video closed early", {"--online", "--ads", "early"}, "", "click doubleCoinButton\nframes 3\n"},
      {"house video closed early",
       {"--online", "--ads", "house"},
       "",
       "click doubleCoinButton\nwait 2\nclick Close\nframes 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Journey j =
        Play(c.args, kIntoLevel1 + c.beforeWin + kWinLevel1 + c.tryDouble +
                         "dump\nclick doubleCoinButton\nframes 2\ndump\nclick notNowButton\nwait 1\ndump\n");
    ASSERT_EQ(j.status, 0) << j.err;
    ASSERT_EQ(j.dumps.size(), 3u) << j.out;
    const json& offer = j.dumps[0];
    EXPECT_TRUE(Visible(offer, "levelCompletePanel"));
    EXPECT_TRUE(Clickable(offer, "notNowButton")) << "the plain reward must be on offer";
    EXPECT_TRUE(Visible(offer, "notNowButton"));
    EXPECT_FALSE(Available(offer, "doubleCoinButton")) << "no video can play";
    // A second press on "Double it" says why and takes nothing away.
    EXPECT_NE(TextOf(j.dumps[1], "doubleStatusText"), "");
    EXPECT_TRUE(Clickable(j.dumps[1], "notNowButton"));
    EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 0);
    EXPECT_FALSE(j.Says("click notNowButton: nothing happens")) << j.out;
    const json& next = j.Last();
    EXPECT_EQ(next["prefs"]["Coin"], 3);
    EXPECT_EQ(next["prefs"]["Level no"], 2);
    EXPECT_EQ(next["levelIndex"], 1) << "the next level plays";
    EXPECT_FALSE(Visible(next, "levelCompletePanel"));
  }
}

// A video watched to the end pays the doubled coins, and "Continue" pays nothing more.
TEST(JourneyWinPanel, AWatchedVideoPaysTheDoubleOnce) {
  const Journey j = Play({"--online"}, kIntoLevel1 + kWinLevel1 +
                                           "dump\nclick doubleCoinButton\nwait 6\n"
                                           "dump\nclick countinuButton\nwait 1\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 3u);
  EXPECT_TRUE(Available(j.dumps[0], "doubleCoinButton"));
  EXPECT_FALSE(Clickable(j.dumps[0], "notNowButton")) << "with a video ready the plain reward waits 3 s";
  EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 6);
  EXPECT_TRUE(Clickable(j.dumps[1], "countinuButton"));
  EXPECT_EQ(j.Last()["prefs"]["Coin"], 6);
  EXPECT_EQ(j.Last()["levelIndex"], 1);
}

// The level-completed screen's home button sits above the win panel's dim: it leads home and pays
// the level's coins, once, when neither reward was taken.
TEST(JourneyWinPanel, TheLevelCompletedHomeButtonLeadsHomeAndPaysTheCoins) {
  const Journey j = Play({"--online", "--ads", "nofill"}, kIntoLevel1 + kWinLevel1 +
                                                              "wait 1\ndump\nclick HomeButton\n"
                                                              "frames 2\ndump\nwait 3\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 3u);
  EXPECT_TRUE(Visible(j.dumps[0], "LevelCompletedScreen"));
  EXPECT_TRUE(Clickable(j.dumps[0], "HomeButton")) << j.out;
  EXPECT_FALSE(j.Says("click HomeButton: nothing happens")) << j.out;
  EXPECT_EQ(j.dumps[1]["scene"], 0) << "home is the loading screen";
  EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 3);
  EXPECT_EQ(j.Last()["prefs"]["Coin"], 3);
  EXPECT_TRUE(Clickable(j.Last(), "PlayButton")) << "and on to the menu";
}

// Quitting on the win panel pays the plain reward; the relaunch finds it saved.
TEST(JourneyWinPanel, QuittingOnTheWinPanelKeepsTheCoins) {
  const Journey j = Play({"--online", "--ads", "nofill"}, kIntoLevel1 + kWinLevel1 + "relaunch\nwait 2\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  EXPECT_EQ(j.Last()["prefs"]["Coin"], 3);
  EXPECT_EQ(j.Last()["prefs"]["Level no"], 2);
}

// A win while the restart panel or the pause screen is open closes it: the win panel is on top,
// no retry is offered for a level already won, no life is spent and the coins are paid.
TEST(JourneyWinPanel, AWinClosesTheRestartPanelAndThePauseScreenFirst) {
  struct Case {
    const char* what;
    std::string open;  // while the last car is on its way
  };
  const std::vector<Case> cases = {
      {"restart panel, given up", "click restartButton\nclick giveupbtnrestart_p\n"},
      {"pause screen", "click _pauseButton\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Journey j =
        Play({"--online", "--ads", "nofill"},
             kIntoLevel1 + "tap red2\nidle\ntap red1\nidle\ntap red3\nwait 0.3\n" + c.open +
                 "idle\nwait 0.5\ndump\nclick tryagainbtnrestar_p\nframes 2\nclick notNowButton\nwait 1\ndump\n");
    ASSERT_EQ(j.status, 0) << j.err;
    ASSERT_EQ(j.dumps.size(), 2u);
    const json& won = j.dumps[0];
    EXPECT_TRUE(Visible(won, "levelCompletePanel")) << j.out;
    EXPECT_FALSE(Visible(won, "restartPanel"));
    EXPECT_FALSE(Visible(won, "PauseGameScreen"));
    EXPECT_FALSE(Clickable(won, "tryagainbtnrestar_p"));
    EXPECT_TRUE(Clickable(won, "notNowButton"));
    EXPECT_TRUE(Clickable(won, "HomeButton"));
    const json& next = j.Last();
    EXPECT_EQ(next["prefs"]["CurrentLives"], 5) << "no life spent on a won level";
    EXPECT_EQ(next["prefs"]["Coin"], 3);
    EXPECT_EQ(next["prefs"]["Level no"], 2);
  }
}

// The undo shop sells only priced packs (1, 2, 3 for 100, 200, 300); its coin line and the top
// coin counter show the saved balance on opening and after a purchase.
TEST(JourneyUndoShop, PricedPacksOnlyAndEveryBalanceShowsTheCoins) {
  const Journey j =
      Play({"--set", "Level no=5", "--set", "Coin=350", "--set", "Reverse Moves=0"},
           "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\n"
           "click plusIcon\ndump\nclick AddReverseMoves 3\ndump\nclick Continu\nclick restartButton\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 3u);
  const json& shop = j.dumps[0];
  std::vector<std::string> packs;
  for (const json& b : shop["buttons"])
    if (b["name"].get<std::string>().rfind("AddReverseMoves", 0) == 0) packs.push_back(b["name"]);
  EXPECT_EQ(packs, (std::vector<std::string>{"AddReverseMoves 1", "AddReverseMoves 2", "AddReverseMoves 3"}));
  EXPECT_EQ(TextOf(shop, "AddReverseMoves 1 label"), "1 for 100");
  EXPECT_EQ(TextOf(shop, "AddReverseMoves 2 label"), "2 for 200");
  EXPECT_EQ(TextOf(shop, "AddReverseMoves 3 label"), "3 for 300");
  EXPECT_EQ(TextOf(shop, "coinText"), "350");
  EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 50);
  EXPECT_EQ(j.dumps[1]["prefs"]["Reverse Moves"], 3);
  EXPECT_EQ(TextOf(j.dumps[1], "coinText"), "50");
  // 50 coins buy no pack: every pack looks unavailable now.
  for (const char* pack : {"AddReverseMoves 1", "AddReverseMoves 2", "AddReverseMoves 3"})
    EXPECT_FALSE(Available(j.dumps[1], pack)) << pack;
  EXPECT_EQ(TextOf(j.Last(), "gamePlayCoin"), "50") << "the top coin counter";
}

// A control that cannot act looks unavailable, and a tap on it says why; with what it needs it
// looks live and acts.
TEST(JourneyControls, AControlThatCannotActLooksUnavailableAndSaysWhy) {
  const std::string level = kRoot + "/tests/scenarios/one-spot.json";
  const std::string intoLevel = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n";
  struct Case {
    int coins;
    bool canRevive;
  };
  for (const Case c : {Case{199, false}, Case{200, true}}) {
    SCOPED_TRACE(c.coins);
    const Journey j = Play({"--levels", level, "--set", "Coin=" + std::to_string(c.coins)},
                           intoLevel + "tap blue\nidle\nframes 2\ndump\nclick ReviveLevel\ndump\nwait 3\ndump\n");
    ASSERT_EQ(j.status, 0) << j.err;
    ASSERT_EQ(j.dumps.size(), 3u);
    EXPECT_TRUE(Visible(j.dumps[0], "levelFailPanel"));
    EXPECT_EQ(Available(j.dumps[0], "ReviveLevel"), c.canRevive);
    if (c.canRevive) {
      EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 0);
      EXPECT_FALSE(Visible(j.dumps[1], "levelFailPanel"));
    } else {
      EXPECT_EQ(TextOf(j.dumps[1], "reviveStatusText"), "Not enough coins");
      EXPECT_EQ(j.dumps[1]["prefs"]["Coin"], 199);
      EXPECT_EQ(TextOf(j.Last(), "reviveStatusText"), "") << "the message goes after a while";
      EXPECT_TRUE(Clickable(j.Last(), "giveupbtn")) << "giving up is still the way on";
    }
  }

  // Undo with nothing parked yet, and the extra spot with none in stock, say why; once a car has
  // parked the undo button looks live again.
  const Journey b = Play({"--set", "Level no=9", "--set", "TSlot=0"},
                         "wait 2\nclick PlayButton\nclick LevelButton 9\nclick Play\nwait 1\nclick StartGame\n"
                         "dump\nclick reverseButton\ndump\nclick tParkingButton\ndump\n");
  ASSERT_EQ(b.status, 0) << b.err;
  ASSERT_EQ(b.dumps.size(), 3u);
  EXPECT_FALSE(Available(b.dumps[0], "reverseButton"));
  EXPECT_FALSE(Available(b.dumps[0], "tParkingButton"));
  EXPECT_EQ(TextOf(b.dumps[1], "boosterStatusText"), "Nothing to undo yet");
  EXPECT_EQ(b.dumps[1]["prefs"]["Reverse Moves"], 2);
  EXPECT_EQ(TextOf(b.dumps[2], "boosterStatusText"), "No extra spots left");
  const Journey parked = Play({"--set", "Level no=5"},
                              "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\n"
                              "tap g1\nidle\ndump\nclick reverseButton\nidle\ndump\n");
  ASSERT_EQ(parked.status, 0) << parked.err;
  EXPECT_TRUE(Available(parked.dumps[0], "reverseButton"));
  EXPECT_EQ(parked.Last()["prefs"]["Reverse Moves"], 1);
}

// A locked level on the map says what opens it; an open one still opens its confirm panel.
TEST(JourneyMap, ALockedLevelSaysWhatOpensIt) {
  const Journey j = Play({"--set", "Level no=2"},
                         "wait 2\nclick PlayButton\nclick LevelButton 3\ndump\n"
                         "click LevelButton 2\nclick Play\nwait 1\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 2u);
  EXPECT_EQ(TextOf(j.dumps[0], "mapStatusText"), "Win level 2 to open level 3");
  EXPECT_FALSE(Visible(j.dumps[0], "ConfirmPanel")) << "a locked level does not open";
  EXPECT_FALSE(Available(j.dumps[0], "LevelButton 3"));
  EXPECT_EQ(j.Last()["levelIndex"], 1);
}

// The level map leads back to the menu, and the menu to the map again.
TEST(JourneyMap, TheMapHasAWayBackToTheMenu) {
  const Journey j = Play({},
                         "wait 2\nclick PlayButton\ndump\nclick MapBackButton\ndump\nclick PlayButton\n"
                         "click LevelButton 1\nclick Play\nwait 1\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 3u);
  EXPECT_TRUE(Clickable(j.dumps[0], "MapBackButton"));
  EXPECT_TRUE(Clickable(j.dumps[1], "PlayButton"));
  EXPECT_FALSE(Clickable(j.dumps[1], "LevelButton 1")) << "the map is closed";
  EXPECT_FALSE(j.Says("nothing happens")) << j.out;
  EXPECT_EQ(j.Last()["scene"], 1001);
}

// A level chosen on the map shows its own number in the level bar, not the furthest level reached.
TEST(JourneyLevelBar, ShowsTheLevelBeingPlayed) {
  const auto j = Play({"--set", "Level no=5"},
                      "wait 2\nclick PlayButton\nclick LevelButton 2\nclick Play\nwait 1\ndump\n"
                      "click StartGame\nclick restartButton\nclick giveupbtnrestart_p\n"
                      "click tryagainbtnrestar_p\nwait 1\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 2u);
  EXPECT_EQ(TextOf(j.dumps[0], "levelText"), "2");
  EXPECT_EQ(TextOf(j.dumps[1], "levelText"), "2") << "a retry plays and shows the same level";
}

// The undo shop opened while the last car drives to its spot closes with the win, so nothing can be
// bought behind the win panel's balance.
TEST(JourneyWinPanel, AWinClosesTheUndoShop) {
  const auto j =
      Play({"--set", "Level no=6", "--set", "Reverse Moves=0", "--set", "Coin=300"},
           "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\n"
           "tap r1\nidle\ntap b1\nidle\ntap r2\nidle\ntap g1\nidle\ntap b2\nidle\ntap g2\nidle\n"
           "tap b3\nidle\ntap r3\nidle\ntap g3\nframes 2\nclick plusIcon\nframes 1\ndump\nidle\nwait 1\ndump\n");
  ASSERT_EQ(j.status, 0) << j.err;
  ASSERT_EQ(j.dumps.size(), 2u);
  ASSERT_TRUE(Visible(j.dumps[0], "buyReversseMovePanel")) << "the shop opens while the last car drives";
  const json& won = j.dumps[1];
  EXPECT_TRUE(Visible(won, "levelCompletePanel"));
  EXPECT_FALSE(Visible(won, "buyReversseMovePanel"));
  EXPECT_EQ(TextOf(won, "levelCompleteTotalCoins"), std::to_string(won["prefs"]["Coin"].get<int>()));
}

}  // namespace
}  // namespace zorvane::sim
