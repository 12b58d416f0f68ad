// A saved "Level no" edited by hand (the browser's local storage is a text field away) may be any
// int: the game starts on a shipped level, and the map still leads into play. The extremes once
// overflowed working out the level index (caught by the undefined-behaviour checks).
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/Simulator.h"
#include "tests/sim/SimDumps.h"

namespace zorvane::sim {
namespace {

using testing::Clickable;
using testing::Dumps;

TEST(LevelNoJunk, AnySavedNumberStartsAShippedLevelAndTheMapLeadsOn) {
  // The saved number, and a level the map shows open on the page it opens at.
  const struct {
    const char* value;
    int open;
  } cases[] = {{"-2147483648", 1}, {"-5", 1}, {"0", 1}, {"2147483647", 100}};
  for (const auto& [value, open] : cases) {
    SCOPED_TRACE(std::string("Level no=") + value);
    const std::string button = "LevelButton " + std::to_string(open);
    std::istringstream in("wait 2\ndump\nclick PlayButton\nwait 1\ndump\nclick " + button +
                          "\nwait 1\nclick Play\nwait 2\ndump\n");
    std::ostringstream out, err;
    const int status = sim::Run({"--set", std::string("Level no=") + value}, in, out, err, std::string(ZV_SOURCE_DIR) + "/content");
    ASSERT_EQ(status, 0) << err.str();
    const auto dumps = Dumps(out.str());
    ASSERT_EQ(dumps.size(), 3u) << out.str();
    EXPECT_EQ(dumps[0]["scene"], 1);
    const int index = dumps[0]["levelIndex"].get<int>();
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 100);
    EXPECT_TRUE(Clickable(dumps[0], "PlayButton"));
    EXPECT_TRUE(Clickable(dumps[1], button));
    EXPECT_EQ(dumps[2]["scene"], 1000 + open);
    EXPECT_EQ(dumps[2]["texts"]["levelText"], std::to_string(open));
    EXPECT_TRUE(Clickable(dumps[2], "StartGame"));
  }
}

}  // namespace
}  // namespace zorvane::sim
