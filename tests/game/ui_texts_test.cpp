// The interface texts: the shipped English file has every text, a bad strings file is named by
// file and place, placeholders are filled. The game's behaviour tests show the English words, so
// the table is loaded for the whole test program here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Scripts/UiText.h"

namespace zorvane {
namespace {

// Finds the file relative to this source file, two folders up and then into content. If it can't
// be opened the result is an empty string, which Parse reports as malformed JSON.
std::string ShippedEnglish() {
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content" / "strings" / "en.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// GoogleTest runs SetUp before the first test of the program and owns the registered object, so
// nothing here deletes it. The assertion leaves SetUp before a failed result's texts would be
// dereferenced.
class EnglishTexts : public ::testing::Environment {
 public:
  void SetUp() override {
    const UiTextsResult r = UiTexts::Parse(ShippedEnglish(), "content/strings/en.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    UiTexts::Use(*r.texts);
  }
};
::testing::Environment* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

// Changes only the first match. A missing match fails the test, so a case can't quietly run on an
// unbroken file after the shipped wording or spacing changes.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(UiTexts, TheShippedEnglishHasEveryTextAndFillsPlaceholders) {
  const UiTextsResult r = UiTexts::Parse(ShippedEnglish(), "content/strings/en.json");
  ASSERT_TRUE(r.Ok()) << r.error;
  // Walks the enum as integers from 0 to just below kCount, so a text added before kCount is
  // covered too.
  for (int i = 0; i < static_cast<int>(Ui::kCount); ++i) EXPECT_FALSE(r.texts->Get(static_cast<Ui>(i)).empty());
  EXPECT_EQ(r.texts->Get(Ui::LivesFull), "Full");
  EXPECT_EQ(r.texts->Format(Ui::MapLocked, {"4", "5"}), "Win level 4 to open level 5");
  EXPECT_EQ(r.texts->Format(Ui::ShopPack, {"3", "250"}), "3 for 250");
}

TEST(UiTexts, ABadStringsFileIsNamedByFileAndPlace) {
  const std::string good = ShippedEnglish();
  struct Case {
    std::string text, pointer, says;
  };
  // Apart from the first two, each case makes one edit to the good file. Misspelling a key leaves
  // one name missing and one unknown; the missing one, /hud.level, is the error expected.
  const Case cases[] = {
      {"", "", "malformed JSON"},
      {"[\"Full\"]", "", "expected an object"},
      {Replace(good, "\"lives.full\": \"Full\",\n", ""), "/lives.full", "missing"},
      {Replace(good, "\"Full\"", "7"), "/lives.full", "expected a string, found number"},
      {Replace(good, "\"Full\"", "\"\""), "/lives.full", "empty"},
      {Replace(good, "\"Win level {0} to open level {1}\"", "\"Win level {0} first\""), "/map.locked",
       "the placeholder {1}"},
      {Replace(good, "\"hud.level\"", "\"hud.levle\""), "/hud.level", "missing"},
      {Replace(good, "\"hud.home\": \"Home\",", "\"hud.home\": \"Home\", \"hud.homme\": \"Home\","), "/hud.homme",
       "no interface text of this name"},
      {Replace(good, "\"hud.home\": \"Home\",", "\"hud.home\": \"Home\", \"hud.home\": \"Away\","), "/hud.home",
       "duplicate key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer + " " + c.says);
    const UiTextsResult r = UiTexts::Parse(c.text, "content/strings/en.json");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.errorPointer, c.pointer);
    // An empty pointer means the whole document and is printed as "/", so the first case's message
    // starts with "content/strings/en.json: at /".
    EXPECT_THAT(r.error, ::testing::StartsWith("content/strings/en.json: at " + (c.pointer.empty() ? "/" : c.pointer)));
    EXPECT_THAT(r.expected, ::testing::HasSubstr(c.says));
  }
}

}  // namespace
}  // namespace zorvane
