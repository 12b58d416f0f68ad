// The interface texts from a cold launch through the real controls: a translation is one more
// strings file named by the settings, every word on every screen comes from it, and a strings
// file with a text missing stops the launch naming file and place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
const std::string kRoot = ZV_SOURCE_DIR;

struct Trip {
  int status;
  std::string out, err;
  std::vector<json> dumps;
};

Trip Play(std::vector<std::string> args, const std::string& script, const std::string& content) {
  std::istringstream in(script);
  std::ostringstream out, err;
  Trip t{Run(args, in, out, err, content), out.str(), err.str(), {}};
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of the shipped content whose settings choose language "xx": every English text in
// brackets, so a word shown without them did not come from the strings file. `edit` may change
// the new file's table first.
std::string ContentInXx(const std::string& name, void (*edit)(json&) = nullptr) {
  const fs::path dir = fs::temp_directory_path() / ("zv-strings-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(kRoot + "/content", dir, fs::copy_options::recursive);
  json words = json::parse(ReadFile(kRoot + "/content/strings/en.json"));
  for (auto& [key, text] : words.items()) text = "[" + text.get<std::string>() + "]";
  if (edit) edit(words);
  std::ofstream(dir / "strings" / "xx.json") << words.dump(2);
  json settings = json::parse(ReadFile(kRoot + "/content/settings.json"));
  settings["language"] = "xx";
  // An interstitial after every win, so that the house ads' words are on show too.
  settings["adPacing"] = {
      {"interstitialsFromLevel", 1}, {"levelEndsBetweenInterstitials", 1}, {"secondsBetweenInterstitials", 0}};
  std::ofstream(dir / "settings.json") << settings.dump(2);
  return dir.string();
}

bool HasLetter(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c)) return true;
  return false;
}

TEST(StringsJourney, ATranslationIsOneMoreFileAndEveryScreenSpeaksIt) {
  const std::string content = ContentInXx("all");
  // The menu, the map, the confirmation, play, the settings and the reset question, the restart
  // panel, the win panel with the house ads, and the no-lives panel after a relaunch.
  const Trip t =
      Play({"--online", "--ads", "house", "--trace"},
           "wait 1\ndump\nwait 1\ndump\nclick PlayButton\ndump\nclick LevelButton 2\ndump\n"
           "click LevelButton 1\ndump\nclick Play\nwait 4\ndump\nclick settingButton\ndump\n"
           "click resetProgressButton\ndump\nclick CancelReset\nclick backButton\nclick StartGame\n"
           "click restartButton\ndump\nclick KeepPayingInRestartPanel\n"
           "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 4\ndump\nwait 5\nclick Close\nwait 1\ndump\n"
           "set CurrentLives 0\nrelaunch\nwait 2\nclick PlayButton\nclick LevelButton 1\nclick Play\nwait 1\n"
           "dump\n",
           content);
  fs::remove_all(content);
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.dumps.size(), 12u) << t.out;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < t.dumps.size(); ++i)
    for (const auto& [name, text] : t.dumps[i]["texts"].items()) {
      const std::string s = text.get<std::string>();
      if (!HasLetter(s)) continue;  // numbers, countdowns, dots
      ++checked;
      EXPECT_EQ(s.front(), '[') << "dump " << i << ": " << name << " shows \"" << s
                                << "\" from outside the strings file";
    }
  EXPECT_GT(checked, 60u) << "the screens were on show";
  const auto texts = [&](std::size_t i, const std::string& name) {
    return t.dumps[i]["texts"].value(name, std::string("(not shown)"));
  };
  EXPECT_EQ(texts(0, "loadingText").rfind("[Loading]", 0), 0u);
  EXPECT_EQ(texts(1, "PlayButton label"), "[Play]");
  EXPECT_EQ(texts(1, "lifeManagerText"), "[Full]");
  EXPECT_EQ(texts(3, "mapStatusText"), "[Win level 1 to open level 2]");
  EXPECT_EQ(texts(8, "reverseLock caption"), "[Level 5]");  // the booster row shows once play starts
  EXPECT_EQ(texts(7, "Reset warning").front(), '[');
  EXPECT_EQ(texts(9, "Countdown").rfind("[Close in ", 0), 0u) << "the interstitial is up";
  EXPECT_EQ(texts(9, "Headline").front(), '[');
  EXPECT_EQ(texts(11, "No lives title"), "[Out of lives]");
}

// The save notice's own words come from the file too.
TEST(StringsJourney, TheSaveNoticeSpeaksTheTranslation) {
  const std::string content = ContentInXx("save");
  const std::string save = content + "/progress.db";
  const Trip t =
      Play({"--save", save}, "wait 2\ndisk full\nset Coin 5\nwait 1\ndisk ok\nset Coin 6\nwait 1\ndump\n", content);
  fs::remove_all(content);
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.dumps.size(), 1u);
  EXPECT_EQ(t.dumps[0]["texts"].value("saveNoticeText", std::string("(not shown)")), "[Progress saved again]");
}

TEST(StringsJourney, AStringsFileWithATextMissingStopsTheLaunch) {
  const std::string content = ContentInXx("missing", [](json& w) { w.erase("win.title"); });
  const Trip t = Play({}, "wait 2\n", content);
  fs::remove_all(content);
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.err.find("strings/xx.json"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("/win.title"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("missing"), std::string::npos) << t.err;
}

}  // namespace
}  // namespace zorvane::sim
