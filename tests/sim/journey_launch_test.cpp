// Journeys from a cold launch through the real controls: lives across relaunches and pauses, the
// no-lives panel, replays chosen on the map, what one launch sends and grants, broken settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
const std::string kRoot = ZV_SOURCE_DIR;

struct Result {
  int status;
  std::string out, err;
};

Result RunSim(std::vector<std::string> args, const std::string& script,
              const std::string& content = kRoot + "/content") {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = Run(args, in, out, err, content);
  return {status, out.str(), err.str()};
}

using testing::Dumps;

bool Has(const json& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

std::string Text(const json& state, const std::string& name) {
  const auto it = state["texts"].find(name);
  return it == state["texts"].end() ? "(not shown)" : it->get<std::string>();
}

bool Clickable(const json& state, const std::string& name) {
  for (const auto& b : state["buttons"])
    if (b["name"] == name && b["clickable"]) return true;
  return false;
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

const std::string kIntoLevel1 = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 0.5\n";
// Gives the level up from the restart panel and retries it: one life spent.
const std::string kRetry =
    "click StartGame\nclick restartButton\nclick giveupbtnrestart_p\nclick tryagainbtnrestar_p\nwait 0.5\n";
std::string Retries(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kRetry;
  return s;
}

// Out of lives, closed 5 minutes after the last loss, opened again 65 minutes after it: two lives
// are there at once, the countdown kept from before ends on its first step, the third life comes on
// the next frame and a new half hour starts.
TEST(LaunchJourney, TimeAwayIsCreditedWhenTheGameOpensAgain) {
  std::string script = kIntoLevel1 + Retries(5) + "clock +300\nframes 1\nquit\nclock +3600\nrelaunch\nwait 1.6\n";
  for (int i = 0; i < 4; ++i) script += "frames 1\ndump\n";
  script += "click PlayButton\nclick LevelButton 1\nclick Play\nwait 0.5\npause\ndump\n";
  const auto r = RunSim({"--trace"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 5u);
  std::size_t first = 0;
  while (first < 4 && dumps[first]["scene"] != 1) ++first;
  ASSERT_LT(first + 1, 4u) << "the game scene comes within a few frames of the loading screen";

  const json& opened = dumps[first];
  EXPECT_EQ(opened["prefs"]["CurrentLives"], 2) << "two half hours away, two lives at once";
  EXPECT_EQ(Text(opened, "currentLivesText"), "2");
  EXPECT_EQ(Text(opened, "lifeManagerText"), "00:00") << "the kept countdown is over";
  const json& next = dumps[first + 1];
  EXPECT_EQ(next["prefs"]["CurrentLives"], 3);
  EXPECT_EQ(Text(next, "currentLivesText"), "3");
  EXPECT_EQ(Text(next, "lifeManagerText"), "30:00");

  const json& paused = dumps.back();
  EXPECT_EQ(paused["scene"], 1001);
  EXPECT_EQ(paused["prefs"]["CurrentLives"], 3);
  EXPECT_FALSE(Has(paused["visible"], "noLivePanel"));
  EXPECT_TRUE(paused["isTouch"]);
  EXPECT_GT(paused["prefs"]["regenerationTimer"].get<double>(), 1700.0) << "a pause keeps the running countdown";
}

// A game killed after a loss (no pause, no quit) still gets its lives back: the countdown was saved
// with the loss, so time away is credited on the next launch, and a countdown runs meanwhile.
TEST(LaunchJourney, LivesComeBackAfterTheGameWasKilled) {
  struct Case {
    int retries;
    int away;  // seconds between the last loss and the next launch
    int lives;
  };
  for (const Case c : {Case{1, 120, 4}, Case{5, 65 * 60, 3}, Case{3, 10000, 5}}) {
    const auto r = RunSim(
        {"--trace"}, kIntoLevel1 + Retries(c.retries) + "clock +" + std::to_string(c.away) + "\nkill\nwait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    const json& s = dumps[0];
    EXPECT_EQ(s["prefs"]["CurrentLives"], c.lives) << c.retries << " lost, " << c.away << " s away";
    EXPECT_EQ(Text(s, "currentLivesText"), std::to_string(c.lives));
    if (c.lives < 5) EXPECT_NE(Text(s, "lifeManagerText"), "Full") << "a countdown runs while lives are missing";
    else EXPECT_EQ(Text(s, "lifeManagerText"), "Full");
  }
}

// A long pause that fills the stock shows the new count and "Full" at once, also on the no-lives
// panel, which then gives way to play.
TEST(LaunchJourney, ALongPauseThatFillsTheLivesShowsThemAtOnce) {
  struct Case {
    int retries;
  };
  for (const Case c : {Case{2}, Case{5}}) {
    const auto r =
        RunSim({"--trace"}, kIntoLevel1 + Retries(c.retries) + "dump\npause\nclock +10000\nresume\nframes 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["prefs"]["CurrentLives"], 5 - c.retries);
    EXPECT_EQ(Has(dumps[0]["visible"], "noLivePanel"), c.retries == 5);
    const json& s = dumps[1];
    EXPECT_EQ(s["prefs"]["CurrentLives"], 5) << c.retries;
    EXPECT_EQ(Text(s, "currentLivesText"), "5") << c.retries;
    EXPECT_EQ(Text(s, "lifeManagerText"), "Full") << c.retries;
    EXPECT_FALSE(Has(s["visible"], "noLivePanel")) << c.retries;
    EXPECT_TRUE(s["isTouch"]) << c.retries;
  }
}

// Out of lives and offline: the panel counts down to the next life, the life comes back on its own
// and play opens; and the panel leads back to the menu.
TEST(LaunchJourney, TheNoLivesPanelCountsDownAndLeadsBackToTheMenu) {
  const auto r =
      RunSim({"--trace"}, kIntoLevel1 + Retries(5) + "dump\nclock +65\nframes 1\ndump\nclock +1735\nframes 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 3u);
  const json& out = dumps[0];
  EXPECT_EQ(out["prefs"]["CurrentLives"], 0);
  EXPECT_TRUE(Has(out["visible"], "noLivePanel"));
  EXPECT_FALSE(out["isTouch"]);
  EXPECT_EQ(Text(out, "getLiveTimerText"), "30:00");
  EXPECT_TRUE(Clickable(out, "BackToMenu")) << "the panel has a way out that needs no ad";
  EXPECT_EQ(Text(dumps[1], "getLiveTimerText"), "28:55");
  EXPECT_EQ(Text(dumps[1], "lifeManagerText"), "28:55");
  const json& back = dumps[2];
  EXPECT_EQ(back["prefs"]["CurrentLives"], 1);
  EXPECT_EQ(Text(back, "currentLivesText"), "1");
  EXPECT_FALSE(Has(back["visible"], "noLivePanel")) << "a life came back: play is open";
  EXPECT_TRUE(back["isTouch"]);

  const auto home = RunSim({"--trace"}, kIntoLevel1 + Retries(5) + "click BackToMenu\nwait 2\ndump\n");
  ASSERT_EQ(home.status, 0) << home.err;
  EXPECT_EQ(home.out.find("nothing happens"), std::string::npos) << home.out;
  const json menu = Dumps(home.out).back();
  EXPECT_EQ(menu["scene"], 1);
  EXPECT_TRUE(Clickable(menu, "PlayButton")) << "back on the menu";
}

// With "Level no" 5, level 2 chosen on the map and won leaves "Level no" at 5; its retry and the
// life an ad brings play level 2 again.
TEST(LaunchJourney, AReplayedLevelKeepsProgressAndItsRetriesReplayIt) {
  std::ifstream f(kRoot + "/tests/scenarios/level02.sim");
  std::stringstream win;
  win << f.rdbuf();
  std::string wins = win.str();
  wins.erase(0, wins.find("\ntap ") + 1);  // the taps only: the map leads into the level here
  const std::string intoLevel2 = "wait 2\nclick PlayButton\nclick LevelButton 2\nclick Play\nwait 0.5\n";

  const auto won = RunSim({"--trace", "--set", "Level no=5"}, intoLevel2 + "click StartGame\n" + wins + "dump\n");
  ASSERT_EQ(won.status, 0) << won.err;
  EXPECT_NE(won.out.find("] win\n"), std::string::npos) << won.out;
  EXPECT_EQ(Dumps(won.out).back()["prefs"]["Level no"], 5);

  const auto newest = RunSim({"--trace", "--set", "Level no=2"}, intoLevel2 + "click StartGame\n" + wins + "dump\n");
  ASSERT_EQ(newest.status, 0) << newest.err;
  EXPECT_EQ(Dumps(newest.out).back()["prefs"]["Level no"], 3) << "winning the newest level still moves on";

  const auto retried = RunSim({"--trace", "--set", "Level no=5", "--online"},
                              intoLevel2 + Retries(1) + "dump\n" + Retries(4) +
                                  "wait 3\ndump\n"
                                  "click GetLifeThroughRewardedAd\nwait 1\nidle\ndump\n");
  ASSERT_EQ(retried.status, 0) << retried.err;
  const auto dumps = Dumps(retried.out);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["levelIndex"], 1) << "the retry plays the chosen level";
  EXPECT_EQ(dumps[1]["levelIndex"], 1);
  EXPECT_TRUE(Has(dumps[1]["visible"], "noLivePanel"));
  EXPECT_EQ(dumps[2]["prefs"]["CurrentLives"], 1) << retried.out;
  EXPECT_EQ(dumps[2]["levelIndex"], 1) << "the ad's life plays the chosen level";
  EXPECT_FALSE(Has(dumps[2]["visible"], "noLivePanel"));
}

// A launch starts the level behind the menu and then the one the map chooses: the odd level's free
// token comes once, also over a retry, and the start-up pair goes out once per launch, even while
// the service answers late.
TEST(LaunchJourney, OneLaunchGrantsOneTokenAndSendsTheStartUpPairOnce) {
  const auto r =
      RunSim({"--trace", "--online", "--analytics", "late:4", "--set", "Level no=11", "--set", "Old Level=10"},
             "wait 2\nclick PlayButton\nclick LevelButton 11\nclick Play\nwait 0.5\ndump\n" + kRetry +
                 "wait 3\ndump\nrelaunch\nwait 2\nclick PlayButton\nclick LevelButton 11\nclick Play\n"
                 "wait 5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["levelIndex"], 10);
  EXPECT_EQ(dumps[0]["prefs"]["TSlot"], 2) << "one token for reaching level 11";
  EXPECT_EQ(dumps[1]["prefs"]["TSlot"], 2) << "a retry of level 11 grants none";
  EXPECT_EQ(dumps[2]["prefs"]["TSlot"], 2) << "nor does a later launch";
  const auto opens = [](const json& s) {
    return std::count(s["analytics"].begin(), s["analytics"].end(), "Zorvane_Open");
  };
  EXPECT_EQ(opens(dumps[1]), 1) << r.out;
  EXPECT_EQ(opens(dumps[2]), 2) << "once more for the second launch";
  EXPECT_EQ(Count(r.out, "analytics LogEvent(Zorvaneapp_open)"), 2);
}

// A settings file with a bad value: the message names the file and the place once each.
TEST(LaunchJourney, ABadSettingsFileIsNamedOnce) {
  namespace fs = std::filesystem;
  const fs::path content = fs::path(::testing::TempDir()) / "zv-journey-bad-settings";
  fs::remove_all(content);
  fs::create_directories(content);
  fs::copy(kRoot + "/content/templates", content / "templates", fs::copy_options::recursive);
  fs::create_directories(content / "levels");
  fs::copy(kRoot + "/content/levels/01.json", content / "levels" / "01.json");
  std::ifstream in(kRoot + "/content/settings.json");
  std::stringstream ss;
  ss << in.rdbuf();
  json settings = json::parse(ss.str());
  settings["storeUrl"] = "http://store.example.com";
  std::ofstream(content / "settings.json") << settings.dump(2);

  const auto r = RunSim({}, "wait 2\n", content.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Count(r.err, "settings.json"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "/storeUrl"), 1) << r.err;
  EXPECT_NE(r.err.find("expected an https address"), std::string::npos) << r.err;
  fs::remove_all(content);
}

}  // namespace
}  // namespace zorvane::sim
