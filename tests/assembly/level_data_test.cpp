/*
 * Checks how level and template texts are read, and how a level is then matched against its
 * template. Two builders supply a small valid level and a small valid template, and the tests
 * either read them as they are or damage a copy first. The JSON is dumped back to text before each
 * read, so a test goes through the same entry points as file content. A good read yields a value,
 * while a refused one yields errors that carry a file, a JSON pointer and a message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/content/LevelData.h"

namespace zorvane::content {
namespace {

using json = nlohmann::json;

// The broken cases rely on details here: car "a" exists to be blocked by or duplicated, point 1 is
// already taken, and there are exactly two customer groups. Changing this level can turn a case
// into a different mistake, or into none.
json MinimalLevel() {
  return json::parse(R"({
    "template": "standard",
    "camera": {"position": [0, 40, -20], "rotation": [60, 0, 0], "fieldOfView": 55},
    "points": [0, 1],
    "extraSlots": [2],
    "cars": [
      {"id": "a", "at": [0, 0], "facing": "north", "color": 1},
      {"id": "b", "at": [0, 5], "facing": "east", "color": 2, "reserve": true, "blockedBy": "a"}
    ],
    "queues": [{"id": "q", "at": [6, 0], "facing": "west", "cars": [{"id": "q1", "color": 1}]}],
    "customers": [[1, 1, 1], [1, 2, {"color": 2, "reserve": true}]]
  })");
}

// Each path has four points, which fits the 3k+1 rule with k = 1. There are three spots and three
// rows, so the minimal level's spots 0, 1 and 2 and its two groups all fit.
json MinimalTemplate() {
  const json path = json::parse("[[0,0,0],[1,0,0],[2,0,0],[3,0,0]]");
  json spot = {{"position", {0, 0, 10}}, {"left", path}, {"right", path}, {"outside", path}};
  json box = {{"center", {0, 0, 0}}, {"size", {1, 1, 1}}};
  json row = json::parse("[[0,0,20],[1,0,20],[2,0,20]]");
  // In this library's brace lists, a list made up wholly of pairs that start with a string becomes
  // an object, and a list of numbers such as {0, 0, 30} becomes an array.
  return {{"name", "standard"},
          {"roadVolumes", {box}},
          {"mainPaths", {{"left", path}, {"right", path}}},
          {"stop", box},
          {"customerSiting", box},
          {"end", box},
          {"spots", {spot, spot, spot}},
          {"boardingSpot", {0, 0, 30}},
          {"lookAt", {0, 0, 31}},
          {"rows", {row, row, row}},
          {"stairs", json::parse("[[[0,0,0]],[[0,0,0]],[[0,0,0]]]")}};
}

TEST(LevelData, AValidLevelAndTemplateRead) {
  const auto lv = ReadLevel(MinimalLevel().dump(), "levels/01.json");
  ASSERT_TRUE(lv.level) << (lv.errors.empty() ? "" : lv.errors[0].ToString());
  EXPECT_EQ(lv.level->cars.size(), 2u);
  EXPECT_EQ(lv.level->cars[1].blockedBy, "a");
  EXPECT_EQ(lv.level->cars[1].facing, Facing::East);
  // This passenger is written as an object with "reserve", while the others are bare colour
  // numbers; both forms must end up in the same group.
  EXPECT_TRUE(lv.level->groups[1][2].reserve);
  EXPECT_EQ(lv.level->queues[0].cars[0].id, "q1");

  const auto t = ReadTemplate(MinimalTemplate().dump(), "templates/standard.json");
  ASSERT_TRUE(t.lot) << (t.errors.empty() ? "" : t.errors[0].ToString());
  // The minimal template gives no scale, so this pins the value the lot has when the file leaves
  // it out.
  EXPECT_FLOAT_EQ(t.lot->carScale, 67.49259f);
  EXPECT_TRUE(CheckLevelAgainstTemplate(*lv.level, *t.lot).empty());
}

// Each broken level is refused with the place (JSON pointer) and what was expected.
TEST(LevelData, MalformedLevelsNameThePlaceAndTheExpectation) {
  // One case is one edit to a valid level, with the pointer and a fragment of the message that the
  // first error must carry.
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string pointer;
    std::string says;
  };
  // Some edits depend on values elsewhere in the level. The duplicate id puts "a" in a queue
  // although a car on the lot has it, and the repeated spot puts 1 in "extraSlots" although
  // "points" already holds it. A field of view of 180 lies just past the upper limit of 179.
  const std::vector<Case> cases = {
      {"missing field", [](json& j) { j["cars"][0].erase("color"); }, "/cars/0/color", "missing required field"},
      {"mistyped field", [](json& j) { j["cars"][1]["color"] = "red"; }, "/cars/1/color", "expected an integer"},
      {"bad facing", [](json& j) { j["cars"][0]["facing"] = "up"; }, "/cars/0/facing", "expected one of"},
      {"unknown id", [](json& j) { j["cars"][1]["blockedBy"] = "zz"; }, "/cars/1/blockedBy", "no car with id \"zz\""},
      {"duplicate id", [](json& j) { j["queues"][0]["cars"][0]["id"] = "a"; }, "/queues/0/cars/0/id", "duplicate"},
      {"one group", [](json& j) { j["customers"] = json::parse("[[1,1,1]]"); }, "/customers", "at least two"},
      {"short group", [](json& j) { j["customers"][1] = json::parse("[1,2]"); }, "/customers/1", "exactly 3"},
      {"no point", [](json& j) { j["points"] = json::array(); }, "/points", "at least one parking point"},
      {"typo", [](json& j) { j["cars"][0]["revserve"] = true; }, "/cars/0/revserve", "unknown field"},
      {"spot twice", [](json& j) { j["extraSlots"] = json::parse("[1]"); }, "/extraSlots/0", "used twice"},
      {"tutorial place without its car", [](json& j) { j["tutorial"] = json::parse("[[10, 20]]"); }, "/tutorial/0",
       "expected {\"at\": [x, y], \"car\": id}"},
      {"tutorial car unknown", [](json& j) { j["tutorial"] = json::parse(R"([{"at": [1, 2], "car": "zz"}])"); },
       "/tutorial/0/car", "no car with id \"zz\""},
      {"camera angle", [](json& j) { j["camera"]["fieldOfView"] = 180; }, "/camera/fieldOfView", "between 1 and 179"},
      {"queue facing", [](json& j) { j["queues"][0]["facing"] = 3; }, "/queues/0/facing", "expected a string"},
      {"flat obstacle", [](json& j) { j["obstacles"] = json::parse(R"([{"at": [0, 0], "size": [1, 0]}])"); },
       "/obstacles/0/size", "greater than 0"},
      {"customer kind", [](json& j) { j["customers"][1][2] = "red"; }, "/customers/1/2", "expected a colour number"},
      {"customer reserve", [](json& j) { j["customers"][1][0] = json::parse(R"({"color": 1, "reserve": 1})"); },
       "/customers/1/0/reserve", "expected true or false"},
      {"one group shown", [](json& j) { j["visibleGroups"] = 1; }, "/visibleGroups", "at least 2"},
  };
  for (const auto& c : cases) {
    // A fresh level for each case keeps one edit from adding errors to the next.
    json j = MinimalLevel();
    c.breakIt(j);
    const auto r = ReadLevel(j.dump(), "levels/07.json");
    EXPECT_FALSE(r.level) << c.what;
    ASSERT_FALSE(r.errors.empty()) << c.what;
    // Only the first error is compared, so a case still passes if its edit brings further errors
    // after it.
    EXPECT_EQ(r.errors[0].pointer, c.pointer) << c.what;
    EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << c.what << ": " << r.errors[0].message;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the missing colour must begin with "levels/07.json: /cars/0/color".
    EXPECT_EQ(r.errors[0].ToString().rfind("levels/07.json: " + c.pointer, 0), 0u) << r.errors[0].ToString();
  }
}

// Every section reports its own mistakes, all in one reading, in the order of the file's sections.
TEST(LevelData, MistakesInSeveralSectionsAreAllReportedInOrder) {
  // Seven edits give eight errors, because the obstacle has both a short "at" and no "size". The
  // edits are made in a different order from the expected list, which shows that the errors do not
  // follow the order of the damage.
  json j = MinimalLevel();
  j["camera"].erase("position");
  j["points"][0] = "one";
  j["cars"][0]["speed"] = 0;
  j["queues"][0]["cars"] = json::array();
  j["obstacles"] = json::parse(R"([{"at": [0]}])");
  // The first group has a looser rule than the later ones: it needs at least one passenger,
  // whereas the second must have exactly three.
  j["customers"][0] = json::array();
  j["tutorial"] = json::parse(R"([{"at": [0, 0], "car": "zz"}])");
  const auto r = ReadLevel(j.dump(), "levels/09.json");
  EXPECT_FALSE(r.level);
  std::vector<std::string> got;
  for (const auto& e : r.errors) got.push_back(e.ToString());
  const std::vector<std::string> want = {
      "levels/09.json: /camera/position: missing required field \"position\"",
      "levels/09.json: /points/0: expected an integer, got a string",
      "levels/09.json: /cars/0/speed: expected a speed greater than 0",
      "levels/09.json: /queues/0/cars: expected at least 1 entries, got 0",
      "levels/09.json: /obstacles/0/at: expected an array of 2 numbers",
      "levels/09.json: /obstacles/0/size: missing required field \"size\"",
      "levels/09.json: /customers/0: expected at least 1 entries, got 0",
      "levels/09.json: /tutorial/0/car: no car with id \"zz\" in this level",
  };
  // Comparing whole lists checks the order and also that no extra error is reported.
  EXPECT_EQ(got, want);
}

TEST(LevelData, BrokenJsonAndBrokenTemplates) {
  const auto r = ReadLevel("{\n  \"template\": \"standard\",\n  \"cars\": [,]\n}", "levels/x.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].message.find("line 3"), std::string::npos) << r.errors[0].message;

  json t = MinimalTemplate();
  // Two points fit no path, since 3k+1 gives 4 for k = 1 and 7 for k = 2.
  t["mainPaths"]["left"] = json::parse("[[0,0,0],[1,0,0]]");
  const auto tr = ReadTemplate(t.dump(), "templates/t.json");
  EXPECT_FALSE(tr.lot);
  ASSERT_FALSE(tr.errors.empty());
  EXPECT_EQ(tr.errors[0].pointer, "/mainPaths/left");
  EXPECT_NE(tr.errors[0].message.find("3k+1"), std::string::npos);

  // A level that asks for more than its template has.
  json lvj = MinimalLevel();
  // Point 5 does not exist in a template with three spots, and four groups exceed its three rows.
  // Neither is wrong within the level itself, so ReadLevel accepts it and only the comparison with
  // the template reports them.
  lvj["points"] = json::parse("[0, 5]");
  lvj["customers"] = json::parse("[[1,1,1],[1,1,1],[1,1,1],[1,1,1]]");
  const auto lv = ReadLevel(lvj.dump(), "levels/y.json");
  const auto lot = ReadTemplate(MinimalTemplate().dump(), "templates/standard.json");
  ASSERT_TRUE(lv.level && lot.lot);
  const auto errs = CheckLevelAgainstTemplate(*lv.level, *lot.lot);
  ASSERT_EQ(errs.size(), 2u);
  EXPECT_EQ(errs[0].pointer, "/points/1");
  EXPECT_EQ(errs[1].pointer, "/customers");
}

}  // namespace
}  // namespace zorvane::content
