// The browser gets the font cut down to the game's texts: every text the game can show must still
// find its glyphs there, or it would draw as '?'.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Scripts/UiText.h"
#include "app/assembly/GameApp.h"
#include "app/render/Font.h"
#include "app/sim/Simulator.h"
#include "platform/core/RunState.h"
#include "platform/defaults/DefaultServices.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Widgets.h"

namespace zorvane {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

const render::Font& Cut() {
  static render::Font font;
  static std::string error;
  static const bool loaded = font.Load(ZV_FONT_SUBSET, &error);
  EXPECT_TRUE(loaded) << error;
  return font;
}

// "where: text" for each text with a character the font lacks, the characters named.
void CheckTexts(const render::Font& font, const std::string& where, const std::string& text,
                std::vector<std::string>& faults) {
  std::string lacking;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = render::Font::NextCodePoint(text, i);
    if (cp == '\n' || font.Has(cp)) continue;
    char hex[16];
    std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(cp));
    lacking += hex;
  }
  if (!lacking.empty()) faults.push_back(where + ": \"" + text + "\" lacks" + lacking);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// Every text of the game scene and of each level's, on panels shown or hidden.
TEST(FontSubset, EveryTextInTheScenesHasItsGlyphs) {
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({kRoot + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  zv::HouseAdService house;
  zv::DefaultServices defaults;
  zv::World world(defaults.Fill({.store = &store, .ads = &house}));
  house.Attach(world);
  app->Install(world);
  std::vector<std::string> faults;
  std::size_t seen = 0;
  std::vector<int> scenes = {assembly::GameApp::kLoadingScene, assembly::GameApp::kGameScene};
  for (std::size_t n = 1; n <= app->Levels().size(); ++n)
    scenes.push_back(assembly::GameApp::kLevelSceneBase + static_cast<int>(n));
  for (const int scene : scenes) {
    world.LoadScene(scene);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    const std::string where = "scene " + std::to_string(scene);
    for (const zv::Text* t : world.FindAll<zv::Text>()) {
      CheckTexts(Cut(), where + " " + t->gameObject().Name(), t->text, faults);
      ++seen;
    }
    for (const zv::TextLabel3D* t : world.FindAll<zv::TextLabel3D>())
      CheckTexts(Cut(), where + " " + t->gameObject().Name(), t->text, faults);
  }
  EXPECT_GT(seen, 100u);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// Texts put together while playing (counts, timers, prices) on the screens a player goes through.
TEST(FontSubset, TextsOnScreenWhilePlayingHaveTheirGlyphs) {
  const std::string intoLevel =
      "wait 2\ndump\nclick PlayButton\ndump\nclick LevelButton 1\nclick Play\nwait 1\ndump\n"
      "click StartGame\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{}, intoLevel + "tap red2\nidle\ntap red1\nidle\ntap red3\nidle\nwait 4\ndump\n"},
      {{"--levels", kRoot + "/tests/scenarios/one-spot.json"}, intoLevel + "tap blue\nidle\nframes 2\ndump\n"},
      {{"--set", "Level no=5", "--set", "Lives=2"},
       "wait 2\nclick PlayButton\nclick LevelButton 5\nclick Play\nwait 1\nclick StartGame\nclick settingButton\n"
       "wait 1\ndump\nclick backButton\nclick plusIcon\nwait 1\ndump\n"},
  };
  std::vector<std::string> faults;
  std::size_t texts = 0;
  for (const auto& [args, script] : runs) {
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run(args, in, out, err, kRoot + "/content"), 0) << err.str();
    // Each dump is a JSON object from a line "{" to a line "}".
    std::istringstream lines(out.str());
    std::string line, block;
    bool inside = false;
    while (std::getline(lines, line)) {
      if (line == "{") inside = true, block.clear();
      if (inside) block += line + "\n";
      if (inside && line == "}") {
        inside = false;
        const auto state = nlohmann::json::parse(block);
        for (const auto& [name, text] : state["texts"].items()) {
          CheckTexts(Cut(), name, text.get<std::string>(), faults);
          ++texts;
        }
      }
    }
  }
  EXPECT_GT(texts, 20u);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The confirmation names each level by its title, a text no scene shows until its level is chosen.
TEST(FontSubset, EveryLevelsConfirmationHasItsGlyphs) {
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({kRoot + "/content", {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  zv::RunState::StartRun();
  zv::MemoryStore store;
  zv::DefaultServices defaults;
  zv::World world(defaults.Fill({.store = &store}));
  app->Install(world);
  std::vector<std::string> faults;
  for (int n = 1; n <= static_cast<int>(app->Levels().size()); ++n)
    CheckTexts(Cut(), "level " + std::to_string(n),
               Tr(Ui::ConfirmTitle, {std::to_string(n), UiTexts::Current().LevelTitle(n)}), faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
  EXPECT_NE(Tr(Ui::ConfirmTitle, {"1", UiTexts::Current().LevelTitle(1)}).find("\xE2\x80\x94"), std::string::npos)
      << "the dash is in the words, and the cut keeps it";
}

// The cut is real: far smaller, and what no text uses is gone (and then drawn as '?').
TEST(FontSubset, TheCutFontLacksWhatNoTextUses) {
  render::Font full;
  std::string error;
  ASSERT_TRUE(full.Load(kRoot + "/content/fonts/DejaVuSans.ttf", &error)) << error;
  const std::uint32_t unused = 0xFE;  // a thorn: no English text has it
  EXPECT_TRUE(full.Has(unused));
  EXPECT_FALSE(Cut().Has(unused));
  std::vector<std::string> faults;
  CheckTexts(Cut(), "probe", "\xc3\xbeorn", faults);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_FLOAT_EQ(Cut().LineWidth("\xc3\xbe", 64.0f), Cut().LineWidth("?", 64.0f));
  EXPECT_LT(std::filesystem::file_size(ZV_FONT_SUBSET) * 20,
            std::filesystem::file_size(kRoot + "/content/fonts/DejaVuSans.ttf"));
}

}  // namespace
}  // namespace zorvane
