/*
 * Checks how the command line parser turns arguments into calls on handlers, and what it prints
 * and returns. Program registers one option of each kind with handlers that store what they
 * receive, and Parse runs it with string streams in place of the real outputs. An empty status
 * means the program should go on; a value is the exit status to stop with, 0 after help or version
 * and kUsageExit after a mistake.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cli/CommandLine.h"

namespace zv::cli {
namespace {

// A program with one of each kind of option, and what a command line made of it.
struct Program {
  bool verbose = false;
  std::string out;
  int count = 0;
  std::vector<std::string> pair;
  std::vector<std::string> files;
  Parser parser{"prog", "2.3.4", "[options] FILE..."};

  // The handlers capture this, so a Program must stay where it was built; the tests pass it by
  // reference.
  Program() {
    parser.Flag("--verbose|-v", "talk more", [this] { verbose = true; })
        .Option("--out", "FILE", "write here", [this](const std::string& v) { out = v; })
        .Option("--count", "N", "how many",
                [this](const std::string& v) {
                  // The empty check is needed because find_first_not_of finds nothing in an empty
                  // string, and "--count=" would then reach stoi, which throws an exception of its
                  // own.
                  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
                    throw UsageError{"--count needs a whole number, got \"" + v + "\""};
                  count = std::stoi(v);
                })
        .Option("--pair", {"A", "B"}, "two at once", [this](const std::vector<std::string>& v) { pair = v; })
        .Positional([this](const std::string& f) { files.push_back(f); })
        .Epilogue("Exit status: 0 fine.");
  }
};

struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

Outcome Parse(Program& p, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto status = p.parser.Parse(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, ReadsOptionsInEitherSpellingBesideFiles) {
  Program p;
  // Here "--pair" takes the next two arguments, so "-2" is a value, a lone "-" is a file, and the
  // last "--out" is a file because it follows "--".
  const auto r = Parse(p, {"a.txt", "-v", "--out", "x.json", "--count=12", "--pair", "1", "-2", "-", "--", "--out"});
  ASSERT_FALSE(r.status) << r.err;
  EXPECT_TRUE(p.verbose);
  EXPECT_EQ(p.out, "x.json");
  EXPECT_EQ(p.count, 12);
  // Values are taken as they are, even when they look like options; after "--" nothing is one.
  EXPECT_EQ(p.pair, (std::vector<std::string>{"1", "-2"}));
  EXPECT_EQ(p.files, (std::vector<std::string>{"a.txt", "-", "--out"}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndStop) {
  Program p;
  // The unknown option after --help draws no complaint, because parsing stops at --help.
  const auto help = Parse(p, {"--verbose", "--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // Searching backwards from position 0 can match only at the start, so this asks whether the help
  // begins with the usage line.
  EXPECT_EQ(help.out.rfind("usage: prog [options] FILE...\n", 0), 0u) << help.out;
  for (const char* row :
       {"-v, --verbose", "--out FILE", "write here", "--pair A B", "-h, --help", "--version", "Exit status: 0 fine."})
    EXPECT_NE(help.out.find(row), std::string::npos) << row << " missing from:\n" << help.out;
  EXPECT_EQ(Parse(p, {"-h"}).out, help.out);

  const auto version = Parse(p, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "prog 2.3.4\n");
  EXPECT_EQ(version.err, "");
}

TEST(CommandLine, MistakesNameTheOptionAndPointAtHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--bogus"}, "prog: unknown option --bogus\n"},
      {{"--bogus=3"}, "prog: unknown option --bogus\n"},
      {{"-x"}, "prog: unknown option -x\n"},
      {{"--out"}, "prog: option --out needs a value (--out FILE)\n"},
      {{"--pair", "1"}, "prog: option --pair needs 2 values (--pair A B)\n"},
      {{"--verbose=yes"}, "prog: option --verbose takes no value\n"},
      {{"--pair=1"}, "prog: option --pair takes 2 values, not one after '='\n"},
      // The option's own words about a bad value are kept.
      {{"--count", "many"}, "prog: --count needs a whole number, got \"many\"\n"},
  };
  for (const Case& c : cases) {
    // A new Program each time, so no values stay from the case before.
    Program p;
    const auto r = Parse(p, c.args);
    EXPECT_EQ(r.status, kUsageExit) << c.says;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.says + "Try 'prog --help' for more information.\n");
  }
}

TEST(CommandLine, AProgramWithoutArgumentsRefusesOne) {
  // No Positional handler is registered, which is what makes a bare argument a mistake.
  Parser p("tool", "1", "");
  std::ostringstream out, err;
  EXPECT_EQ(p.Parse({"stray"}, out, err), kUsageExit);
  EXPECT_EQ(err.str(), "tool: unexpected argument \"stray\"\nTry 'tool --help' for more information.\n");
  EXPECT_EQ(p.Parse({}, out, err), std::nullopt);
}

}  // namespace
}  // namespace zv::cli
