// The level map from a cold launch: a hundred levels on pages of twelve, each chapter of ten named
// at its first level and its boss marked at its last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using json = nlohmann::json;

using testing::Dumps;

std::string TextOf(const json& state, const std::string& name) {
  return state["texts"].contains(name) ? state["texts"][name].get<std::string>() : "";
}

std::vector<json> Map(const std::string& levelNo, const std::string& clicks) {
  std::istringstream in("wait 2\nclick PlayButton\ndump\n" + clicks);
  std::ostringstream out, err;
  std::vector<std::string> args{"--trace"};
  if (!levelNo.empty()) args.insert(args.end(), {"--set", "Level no=" + levelNo});
  EXPECT_EQ(Run(args, in, out, err, std::string(ZV_SOURCE_DIR) + "/content"), 0) << err.str();
  EXPECT_EQ(out.str().find("nothing happens"), std::string::npos) << out.str();
  return Dumps(out.str());
}

TEST(LevelMap, ShowsAHundredLevelsInChaptersWithTheirBosses) {
  // A fresh player: the first page, with chapter 1 at level 1, its boss at 10, chapter 2 at 11.
  const auto fresh = Map("", "");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(TextOf(fresh[0], "Map page number"), "1 / 9");
  EXPECT_EQ(TextOf(fresh[0], "Chapter 1"), "Chapter 1");
  EXPECT_EQ(TextOf(fresh[0], "Boss 10"), "Boss");
  EXPECT_EQ(TextOf(fresh[0], "Chapter 11"), "Chapter 2");
  EXPECT_EQ(TextOf(fresh[0], "Boss 20"), "") << "level 20 is on the next page";

  // Level 100 reached: the last page holds 97 to 100 and the last boss; a page back, chapter 10
  // starts at 91 after the boss of chapter 9.
  const auto late = Map("100", "click PreviousPage\ndump\n");
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(TextOf(late[0], "Map page number"), "9 / 9");
  EXPECT_EQ(TextOf(late[0], "_levelText 100"), "100");
  EXPECT_EQ(TextOf(late[0], "Boss 100"), "Boss");
  EXPECT_EQ(TextOf(late[1], "Map page number"), "8 / 9");
  EXPECT_EQ(TextOf(late[1], "Boss 90"), "Boss");
  EXPECT_EQ(TextOf(late[1], "Chapter 91"), "Chapter 10");
  EXPECT_EQ(TextOf(late[1], "_levelText 96"), "96");
  EXPECT_EQ(TextOf(late[1], "Boss 100"), "");
}

}  // namespace
}  // namespace zorvane::sim
