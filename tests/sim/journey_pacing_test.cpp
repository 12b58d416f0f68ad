// Ad pacing from a cold launch through the real controls: ten levels won one after another show
// only the interstitials the pacing allows, the settings file sets the pacing, a loss retried at
// once shows none, and rewarded videos play only when the player asks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;
namespace fs = std::filesystem;

struct Event {
  double at;
  std::string what;
};

struct Trip {
  int status;
  std::string out, err;
  std::vector<Event> events;  // the trace, line by line
  std::vector<double> Times(const std::string& what) const {
    std::vector<double> t;
    for (const Event& e : events)
      if (e.what == what) t.push_back(e.at);
    return t;
  }
};

Trip Play(std::vector<std::string> args, const std::string& script, const std::string& content = kRoot + "/content") {
  args.push_back("--trace");
  std::istringstream in(script);
  std::ostringstream out, err;
  Trip t{Run(args, in, out, err, content), out.str(), err.str(), {}};
  std::istringstream lines(t.out);
  for (std::string line; std::getline(lines, line);) {
    double at = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "[%lf] %n", &at, &used) == 1 && used > 0) t.events.push_back({at, line.substr(used)});
  }
  return t;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kInterstitial = "ad Interstitial.Show(placeholder-interstitial-unit-0000)";
const std::string kRewarded = "ad Rewarded.Show(placeholder-rewarded-unit-0000)";

// From the loading screen through the menu and the map into level 1, then levels 1 to `levels`
// won by their scripts, each left by the plain reward; on level `asks` the player asks for the
// doubled reward's video instead.
std::string TenLevels(int levels = 10, int asks = 0) {
  std::string s = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\n";
  for (int n = 1; n <= levels; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "/tests/scenarios/level%02d.sim", n);
    std::istringstream in(ReadFile(kRoot + name));
    s += "click StartGame\n";
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#' && line != "wait 2" && line != "wait 4") s += line + "\n";
    s += n == asks ? "click doubleCoinButton\nwait 5\nclick countinuButton\nwait 1\n"
                   : "wait 4\nclick notNowButton\nwait 1\n";
  }
  return s;
}

// The number of the win (1-based) that each interstitial follows.
std::vector<int> WinsBefore(const Trip& t) {
  std::vector<int> out;
  int wins = 0;
  for (const Event& e : t.events) {
    if (e.what == "win") ++wins;
    if (e.what == kInterstitial) out.push_back(wins);
  }
  return out;
}

TEST(PacingJourney, TenLevelsFromAColdLaunchShowOnlyTheAllowedInterstitials) {
  const Trip t = Play({"--online"}, TenLevels(10, 3));
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.Times("win").size(), 10u) << t.out;
  EXPECT_TRUE(t.Times("fail").empty());

  // The shipped pacing: from level 6, one every three level ends, two minutes apart.
  const std::vector<int> after = WinsBefore(t);
  const std::vector<double> shown = t.Times(kInterstitial);
  ASSERT_FALSE(after.empty()) << "level 6 is allowed one\n" << t.out;
  EXPECT_LE(after.size(), 2u) << t.out;
  EXPECT_EQ(after.front(), 6) << "none on the first five levels";
  for (std::size_t i = 1; i < after.size(); ++i) {
    EXPECT_GE(after[i] - after[i - 1], 3) << "at most one every three level ends";
    EXPECT_GE(shown[i] - shown[i - 1], 120.0) << "at most one every two minutes";
  }
  EXPECT_NE(t.out.find("ad pacing: interstitial refused: level 1 comes before level 6"), std::string::npos)
      << "the trace says why";

  // The only rewarded video is the one the player asked for, right after asking.
  const std::vector<double> rewarded = t.Times(kRewarded);
  ASSERT_EQ(rewarded.size(), 1u) << t.out;
  const std::vector<double> asked = t.Times("click doubleCoinButton");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NEAR(rewarded[0], asked[0], 0.05);
}

// A copy of the shipped content with other pacing in its settings file.
std::string ContentWithPacing(const std::string& name, const std::string& pacing) {
  const fs::path dir = fs::temp_directory_path() / ("zv-pacing-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(kRoot + "/content", dir, fs::copy_options::recursive);
  std::string settings = ReadFile(kRoot + "/content/settings.json");
  const auto from = settings.find("\"adPacing\"");
  const auto to = settings.find('}', from);
  settings.replace(from, to + 1 - from, "\"adPacing\": " + pacing);
  std::ofstream(dir / "settings.json") << settings;
  return dir.string();
}

TEST(PacingJourney, TheSettingsFileSetsThePacing) {
  struct Case {
    const char* name;
    std::string pacing;
    std::vector<int> after;  // wins the interstitials follow
  };
  const Case cases[] = {
      {"every",
       R"({"interstitialsFromLevel": 1, "levelEndsBetweenInterstitials": 1, "secondsBetweenInterstitials": 0})",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"rare",
       R"({"interstitialsFromLevel": 2, "levelEndsBetweenInterstitials": 4, "secondsBetweenInterstitials": 1000})",
       {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = ContentWithPacing(c.name, c.pacing);
    const Trip t = Play({"--online"}, TenLevels(), content);
    fs::remove_all(content);
    ASSERT_EQ(t.status, 0) << t.err;
    ASSERT_EQ(t.Times("win").size(), 10u);
    EXPECT_EQ(WinsBefore(t), c.after) << t.out;
  }
}

TEST(PacingJourney, ABadPacingValueStopsTheLaunchNamingFileAndPlace) {
  const std::string content = ContentWithPacing("bad", R"({"levelEndsBetweenInterstitials": 0})");
  const Trip t = Play({}, "wait 2\n", content);
  fs::remove_all(content);
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.err.find("settings.json"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("/adPacing/levelEndsBetweenInterstitials"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("a whole number of at least 1"), std::string::npos) << t.err;
}

// Level 8 by progress, two losses behind the player: the third loss is due an interstitial, which
// waits ten seconds to see whether the player retries.
TEST(PacingJourney, ALossRetriedWithinSecondsShowsNoInterstitial) {
  const std::string into = "wait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\n";
  const std::string lose = "click StartGame\ntap blue\nidle\nframes 2\n";  // one spot, a car nobody wants
  const std::string retry = "click giveupbtn\nclick tryagainbtn\nwait 1\n";
  struct Case {
    const char* name;
    std::string afterThirdLoss;
    std::size_t interstitials;
  };
  const Case cases[] = {
      {"retried after 3 s", "wait 3\n" + retry + "wait 15\n", 0},
      {"revived after 2 s", "wait 2\nclick ReviveLevel\nwait 15\n", 0},
      {"still on the panel after 10 s", "wait 11\n", 1},
      {"retried after 12 s", "wait 12\n" + retry + "wait 3\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trip t = Play(
        {"--online", "--levels", kRoot + "/tests/scenarios/one-spot.json", "--set", "Level no=8", "--set", "Coin=300"},
        into + lose + retry + lose + retry + lose + c.afterThirdLoss);
    ASSERT_EQ(t.status, 0) << t.err;
    ASSERT_EQ(t.Times("fail").size(), 3u) << t.out;
    EXPECT_EQ(t.Times(kInterstitial).size(), c.interstitials) << t.out;
    if (c.interstitials == 1) {
      EXPECT_NEAR(t.Times(kInterstitial)[0] - t.Times("fail")[2], 10.0, 0.1) << "shown when the window ends";
    }
  }
}

}  // namespace
}  // namespace zorvane::sim

namespace zorvane::sim {
namespace {

// The window build's own ads sit behind the same pacing: after level 1 no interstitial covers the
// win panel, unless the settings allow one after every level.
TEST(PacingJourney, TheHouseAdsShowOnlyWhatThePacingAllows) {
  const std::string every = ContentWithPacing(
      "house",
      R"({"interstitialsFromLevel": 1, "levelEndsBetweenInterstitials": 1, "secondsBetweenInterstitials": 0})");
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "every level" : "shipped pacing");
    const Trip t = Play({"--online", "--ads", "house"}, TenLevels(1) + "dump\n", allowed ? every : kRoot + "/content");
    ASSERT_EQ(t.status, 0) << t.err;
    const bool covered = t.out.find("\"Interstitial (placeholder-interstitial-unit-0000)\"") != std::string::npos;
    EXPECT_EQ(covered, allowed) << t.out;
    // Covered, the win panel's way on waits for the ad to be closed.
    EXPECT_EQ(t.out.find("click notNowButton: nothing happens (Covered)") != std::string::npos, allowed) << t.out;
  }
  fs::remove_all(every);
}

}  // namespace
}  // namespace zorvane::sim
