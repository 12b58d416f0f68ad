// "Reset progress" from a cold launch through the real controls: confirmed, saved progress is a
// fresh install's again without a restart (settings stay) and the menu says so; cancelled, by the
// button or by Esc, nothing changes.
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

struct Trip {
  int status;
  std::string out, err;
  std::vector<json> dumps;
};

Trip Play(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  Trip t{Run({"--trace"}, in, out, err, kRoot + "/content"), out.str(), err.str(), {}};
  std::istringstream lines(t.out);
  std::string line, text;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (!inside && line == "{") inside = true;
    if (inside) text += line + "\n";
    if (inside && line == "}") {
      t.dumps.push_back(json::parse(text));
      text.clear();
      inside = false;
    }
  }
  return t;
}

std::string TextOf(const json& state, const std::string& name) {
  return state["texts"].contains(name) ? state["texts"][name].get<std::string>() : "(not shown)";
}
bool Visible(const json& state, const std::string& name) {
  for (const auto& v : state["visible"])
    if (v == name) return true;
  return false;
}

// Level 1 won and its coins taken, a life spent on a retry of level 2 (its countdown runs), sound
// switched off, then the settings panel's reset asked for.
const std::string kProgressThenAsk =
    "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\nclick StartGame\n"
    "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 4\nclick notNowButton\nwait 1\n"
    "click StartGame\nclick restartButton\nclick giveupbtnrestart_p\nclick tryagainbtnrestar_p\nwait 1\n"
    "click settingButton\nclick SoundToggle\nwait 1\nclick resetProgressButton\ndump\n";

TEST(ResetJourney, AConfirmedResetGivesAFreshInstallsProgressAndKeepsTheSettings) {
  const Trip t = Play(kProgressThenAsk +
                      "click ConfirmReset\nwait 2.5\ndump\n"
                      // Half an hour later no stale countdown has added a life, and a relaunch keeps it all.
                      "clock +1900\nwait 1\ndump\nrelaunch\nwait 2.5\ndump\n"
                      "click PlayButton\ndump\n");
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.dumps.size(), 5u);
  EXPECT_EQ(t.out.find("nothing happens"), std::string::npos) << t.out;

  const json& asked = t.dumps[0];
  ASSERT_TRUE(Visible(asked, "resetConfirmPanel"));
  EXPECT_NE(TextOf(asked, "Reset warning").find("Sound and vibration stay"), std::string::npos);
  EXPECT_EQ(asked["prefs"]["Coin"], 3) << "nothing is cleared before the confirmation";
  EXPECT_EQ(asked["prefs"]["CurrentLives"], 4);

  // A fresh install at the same place: the game scene behind the menu after the loading screen.
  const Trip fresh = Play("wait 2.5\ndump\nclock +1900\nwait 1\nrelaunch\nwait 2.5\ndump\n");
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  json expected = fresh.dumps[0]["prefs"];
  expected["Sound"] = 0;                                 // the setting stays
  json expectedAfterRelaunch = fresh.dumps[1]["prefs"];  // a quit saves the (stopped) countdown
  expectedAfterRelaunch["Sound"] = 0;
  expectedAfterRelaunch.erase("startTimeUnix");  // the moment of the quit, which nothing reads

  const json& reset = t.dumps[1];
  EXPECT_EQ(reset["scene"], 1) << "back at the menu, without a restart";
  EXPECT_EQ(reset["prefs"], expected);
  EXPECT_TRUE(Visible(reset, "MenuGameScreen"));
  EXPECT_EQ(TextOf(reset, "resetNotice"), "Progress reset: a new game starts at level 1.");
  EXPECT_EQ(TextOf(reset, "lifeManagerText"), "Full");
  EXPECT_EQ(TextOf(reset, "currentLivesText"), "5");
  EXPECT_EQ(TextOf(reset, "gamePlayCoin"), "0");

  const json& later = t.dumps[2];
  EXPECT_EQ(later["prefs"]["CurrentLives"], 5);
  EXPECT_EQ(TextOf(later, "lifeManagerText"), "Full");

  const json& relaunched = t.dumps[3];
  json relaunchedPrefs = relaunched["prefs"];
  EXPECT_TRUE(relaunchedPrefs.contains("startTimeUnix"));
  relaunchedPrefs.erase("startTimeUnix");
  EXPECT_EQ(relaunchedPrefs, expectedAfterRelaunch);
  EXPECT_EQ(TextOf(relaunched, "resetNotice"), "") << "said once";

  // The map opens on a new game: level 1 open, level 2 locked again.
  bool level2Locked = false;
  for (const auto& b : t.dumps[4]["buttons"])
    if (b["name"] == "LevelButton 2") level2Locked = !b["available"].get<bool>();
  EXPECT_TRUE(level2Locked) << t.dumps[4]["buttons"].dump();
}

TEST(ResetJourney, CancellingByTheButtonOrByEscKeepsEverything) {
  for (const std::string cancel : {"click CancelReset\n", "key escape\n"}) {
    SCOPED_TRACE(cancel);
    const Trip t = Play(kProgressThenAsk + cancel + "dump\nclick backButton\nwait 1\ndump\n");
    ASSERT_EQ(t.status, 0) << t.err;
    ASSERT_EQ(t.dumps.size(), 3u);
    const json& cancelled = t.dumps[1];
    EXPECT_FALSE(Visible(cancelled, "resetConfirmPanel"));
    EXPECT_TRUE(Visible(cancelled, "settingPanel")) << "Esc closes the confirmation first";
    EXPECT_EQ(cancelled["prefs"], t.dumps[0]["prefs"]);
    const json& back = t.dumps[2];
    EXPECT_EQ(back["prefs"]["Level no"], 2);
    EXPECT_EQ(back["prefs"]["Coin"], 3);
    EXPECT_EQ(back["scene"], 1);
    EXPECT_TRUE(back["isTouch"]);
  }
}

}  // namespace
}  // namespace zorvane::sim
