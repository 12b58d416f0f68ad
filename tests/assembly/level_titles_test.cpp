// Level titles: every shipped level has a short one of its own in the strings file, and a strings
// file that leaves one out, or names a title badly, stops the launch with file and place.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Scripts/UiText.h"
#include "app/assembly/GameApp.h"

namespace zorvane::assembly {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(ZV_SOURCE_DIR) / "content";

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelTitles, EveryShippedLevelHasAShortTitleOfItsOwn) {
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({kContent.string(), {}}, errors);
  ASSERT_TRUE(app) << (errors.empty() ? "" : errors.front().ToString());
  const UiTextsResult r = UiTexts::Parse(Read(kContent / "strings" / "en.json"), "en.json");
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_GE(app->Levels().size(), 100u);
  std::set<std::string> seen;
  for (int n = 1; n <= static_cast<int>(app->Levels().size()); ++n) {
    ASSERT_TRUE(r.texts->HasLevelTitle(n)) << "level " << n;
    const std::string title = r.texts->LevelTitle(n);
    EXPECT_TRUE(seen.insert(title).second) << "level " << n << " repeats \"" << title << "\"";
    // It goes on the confirm panel's one line beside "Play level 100".
    EXPECT_LE(title.size(), 20u) << "level " << n << ": \"" << title << "\"";
    // The level file's name is the designer's note, not the player's title.
    EXPECT_NE(title, app->Levels()[static_cast<std::size_t>(n - 1)].name) << "level " << n;
  }
}

TEST(LevelTitles, BadTitleEntriesAreNamedByFileAndPlace) {
  nlohmann::ordered_json good = nlohmann::ordered_json::parse(Read(kContent / "strings" / "en.json"));
  struct Case {
    std::string key;
    nlohmann::ordered_json value;
    std::string says;
  };
  const Case cases[] = {
      {"level.title.0", "Zero", "expected a level number"},
      {"level.title.07", "Lead", "expected a level number"},
      {"level.title.x", "Ex", "expected a level number"},
      {"level.title.3", "", "empty"},
      {"level.title.4", 4, "expected a string"},
  };
  for (const Case& c : cases) {
    nlohmann::ordered_json doc = good;
    doc[c.key] = c.value;
    const UiTextsResult r = UiTexts::Parse(doc.dump(), "fr.json");
    ASSERT_FALSE(r.Ok()) << c.key;
    EXPECT_EQ(r.errorPointer, "/" + c.key);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.error.rfind("fr.json: at /" + c.key, 0), 0u) << r.error;
  }
}

TEST(LevelTitles, AStringsFileWithoutALevelsTitleStopsTheLaunch) {
  const fs::path root = fs::temp_directory_path() / ("zv-titles-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(kContent, root, fs::copy_options::recursive);
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(Read(root / "strings" / "en.json"));
  doc.erase("level.title.37");
  std::ofstream(root / "strings" / "en.json") << doc.dump(2);
  std::vector<content::ContentError> errors;
  auto app = GameApp::Load({root.string(), {}}, errors);
  fs::remove_all(root);
  EXPECT_FALSE(app);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].pointer, "/level.title.37");
  EXPECT_NE(errors[0].file.find("en.json"), std::string::npos);
  EXPECT_NE(errors[0].message.find("missing"), std::string::npos) << errors[0].message;
}

}  // namespace
}  // namespace zorvane::assembly
