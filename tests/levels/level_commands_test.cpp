#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/levels/LevelTool.h"

namespace {

namespace levels = zorvane::levels;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

struct Ran {
  int status;
  std::string out, err;
};

Ran RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = levels::Run(args, out, err, kContent);
  return {status, out.str(), err.str()};
}

// The help's command list comes from the same table as the dispatch; its layout is what people
// and scripts read, so it is pinned whole.
TEST(LevelCommands, HelpListsEveryCommandInItsColumn) {
  const Ran r = RunTool({"--help"});
  EXPECT_EQ(r.status, 0);
  const std::string list =
      "Commands:\n"
      "  validate FILE...   the game's checks plus lot geometry\n"
      "  solve FILE         a winning tap order (--script: as a zorvane-sim script)\n"
      "  rate FILE...       difficulty numbers as JSON (--table: a table)\n"
      "  generate --seed N  a new winnable level on standard output\n"
      "  daily YYYY-MM-DD   the daily level of that date on standard output\n"
      "\n"
      "Exit status: 0 fine, 1 a level failed its check or has no winning order, 2 bad usage,\n"
      "3 the search ran out of time.";
  EXPECT_NE(r.out.find(list), std::string::npos) << r.out;
}

// Each command's own usage mistakes reach it through the table; a name near one is not taken
// for it.
TEST(LevelCommands, EachNameReachesItsOwnHandler) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"validate"}, 2, "zorvane-levels: validate needs one FILE or more\n"},
      {{"solve"}, 2, "zorvane-levels: solve takes one FILE\n"},
      {{"rate"}, 2, "zorvane-levels: rate needs one FILE or more\n"},
      {{"generate", "x.json"}, 2, "zorvane-levels: generate takes no FILE\n"},
      {{"daily", "2026-13-01"}, 2, "zorvane-levels: daily takes one date, YYYY-MM-DD\n"},
      {{"valid"}, 2, "zorvane-levels: unknown command \"valid\"\n"},
      {{"Solve"}, 2, "zorvane-levels: unknown command \"Solve\"\n"},
      {{}, 2, "zorvane-levels: no command given (validate, solve, rate, generate or daily)\n"},
  };
  for (const Case& c : cases) {
    const Ran r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
