/*
 * Takes shipped JSON as text, swaps one number for an unusable one and expects the reader to
 * return errors in place of a level or lot. The first error is the one checked, so the swapped
 * number must be the first thing the reader objects to.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/assembly/GameApp.h"
#include "app/content/LevelData.h"

namespace zorvane::content {
namespace {

std::string Shipped(const std::string& relative) {
  std::string text, error;
  EXPECT_TRUE(assembly::ReadTextFile(std::string(ZV_SOURCE_DIR) + "/content/" + relative, text, error)) << error;
  return text;
}

// Changes the first match only, and `from` must equal the shipped text down to its spaces. A
// missing match fails the test but returns the text unedited.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Numbers the JSON library cannot hold, or that do not fit the field, are refused with the file,
// the place and what was expected; none of them may end the program.
TEST(ContentNumbers, OutOfRangeNumbersAreRefusedWithThePlace) {
  const std::string level = Shipped("levels/01.json");
  struct Case {
    const char* what;
    std::string text;
    std::string pointer;
    std::string says;
  };
  // 1e300 fits a double but not a float, which ends near 3.4e38; 18446744073709551615 is 2^64 - 1,
  // beyond the signed maximum of 2^63 - 1.
  const Case cases[] = {
      {"too large for a double", Replace(level, "[-2.5, 56, 1]", "[-2.5, 1e400, 1]"), "/camera/position/1",
       "within the range of a double"},
      {"too small for a double", Replace(level, "\"fieldOfView\": 60", "\"fieldOfView\": -1e999"),
       "/camera/fieldOfView", "within the range of a double"},
      {"too large for a float", Replace(level, "[-2.5, 56, 1]", "[1e300, 56, 1]"), "/camera/position/0",
       "within the range of a float"},
      {"beyond a signed 64-bit integer", Replace(level, "\"color\": 0}", "\"color\": 18446744073709551615}"),
       "/cars/0/color", "integer out of range"},
  };
  for (const Case& c : cases) {
    const LevelResult r = ReadLevel(c.text, "levels/01.json");
    EXPECT_FALSE(r.level) << c.what;
    // Fatal, because errors[0] below must exist.
    ASSERT_FALSE(r.errors.empty()) << c.what;
    EXPECT_EQ(r.errors[0].file, "levels/01.json") << c.what;
    EXPECT_EQ(r.errors[0].pointer, c.pointer) << c.what << ": " << r.errors[0].ToString();
    EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << c.what << ": " << r.errors[0].message;
  }

  const std::string lot = Replace(Shipped("templates/standard.json"), "\"carSpeed\": 20.0", "\"carSpeed\": 1e400");
  const TemplateResult t = ReadTemplate(lot, "templates/standard.json");
  EXPECT_FALSE(t.lot);
  ASSERT_FALSE(t.errors.empty());
  EXPECT_EQ(t.errors[0].pointer, "/carSpeed");
  // The message must quote the number as written, since no finite double holds 1e400.
  EXPECT_NE(t.errors[0].message.find("1e400"), std::string::npos) << t.errors[0].message;
}

}  // namespace
}  // namespace zorvane::content
