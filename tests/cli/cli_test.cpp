/*
 * Starts the built command-line programs as child processes and compares their exit status, stdout
 * and stderr with the expected text. Binaries supplies the paths set at build time, RunProgram
 * sends a program's output to temporary files, and Slurp reads them back. One test puts the same
 * options to each program; the other gives single programs bad arguments of their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// Every program of the game answers the conventional options alike; the built programs are run
// as a shell would run them.
namespace {

struct Ran {
  int status;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as a program that printed
// nothing.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The shell splits args, so "a.sim b.sim" arrives as two arguments; the program path is quoted and
// may contain spaces.
Ran RunProgram(const std::string& program, const std::string& args) {
  // Tests may run side by side: each process writes its own files.
  const std::string base = ::testing::TempDir() + "/cli-" + std::to_string(getpid());
  // Each call overwrites these two files, which is fine because Ran keeps copies of their text.
  const std::string out = base + "-out.txt", err = base + "-err.txt";
  // Reading from /dev/null gives a program end of file at once instead of leaving it waiting on
  // the terminal.
  const std::string cmd = "'" + program + "' " + args + " </dev/null >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(cmd.c_str());
  // The raw value is a wait status, not the exit code; -1 matches no expected status, so an
  // abnormal end fails the test.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

struct Binary {
  std::string name, path;
};

std::vector<Binary> Binaries() {
  std::vector<Binary> b = {{"zorvane-sim", ZV_SIM_BIN}, {"zorvane-levels", ZV_LEVELS_BIN}};
  // An empty ZV_DESKTOP_BIN leaves the desktop program out of the run.
  if (std::string(ZV_DESKTOP_BIN).size()) b.push_back({"zorvane", ZV_DESKTOP_BIN});
  return b;
}

TEST(CommandLines, EveryProgramAnswersHelpVersionAndMistakesAlike) {
  struct Case {
    std::string args;
    int status;
    std::string outStarts;  // "" : nothing on stdout
    std::string err;        // exact; "" : nothing on stderr
  };
  for (const Binary& b : Binaries()) {
    // The name must be the one the program prints for itself, since stderr is compared in full.
    const std::string hint = "Try '" + b.name + " --help' for more information.\n";
    const Case cases[] = {
        {"--help", 0, "usage: " + b.name + " [options]", ""},
        {"-h", 0, "usage: " + b.name + " [options]", ""},
        {"--version", 0, b.name + " " ZV_VERSION "\n", ""},
        {"--no-such-option", 2, "", b.name + ": unknown option --no-such-option\n" + hint},
        {"--content", 2, "", b.name + ": option --content needs a value (--content DIR)\n" + hint},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(b.name + " " + c.args);
      const Ran r = RunProgram(b.path, c.args);
      EXPECT_EQ(r.status, c.status);
      // Every string starts with "", so an empty expectation needs its own exact check; rfind from
      // position 0 tests for a prefix.
      if (c.outStarts.empty()) EXPECT_EQ(r.out, "");
      else EXPECT_EQ(r.out.rfind(c.outStarts, 0), 0u) << r.out;
      EXPECT_EQ(r.err, c.err);
    }
    // The help lists the program's own options beside the common ones.
    const Ran help = RunProgram(b.path, "--help");
    EXPECT_NE(help.out.find("--content DIR"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
  }
}

TEST(CommandLines, ABadValueStillSaysWhatWasWrong) {
  struct Case {
    std::string program, args, says;
  };
  // Both ways of giving a value appear, "--fps 0" and "--utc-offset=5".
  std::vector<Case> cases = {
      {ZV_SIM_BIN, "--fps 0", "zorvane-sim: --fps needs a whole number from 1 to 1000\n"},
      {ZV_SIM_BIN, "--utc-offset=5", "zorvane-sim: --utc-offset expects +HH:MM or -HH:MM, got \"5\"\n"},
      {ZV_SIM_BIN, "a.sim b.sim", "zorvane-sim: only one script file, got a.sim and b.sim\n"},
      {ZV_LEVELS_BIN, "--difficulty 11 generate", "zorvane-levels: --difficulty needs 1 to 10\n"},
      {ZV_LEVELS_BIN, "", "zorvane-levels: no command given (validate, solve, rate, generate or daily)\n"},
      {ZV_LEVELS_BIN, "launch", "zorvane-levels: unknown command \"launch\"\n"},
  };
  if (std::string(ZV_DESKTOP_BIN).size()) {
    cases.push_back({ZV_DESKTOP_BIN, "--size big", "zorvane: --size expects WIDTHxHEIGHT, got \"big\"\n"});
    cases.push_back({ZV_DESKTOP_BIN, "--bench 3", "zorvane: option --bench needs 2 values (--bench LEVEL SHOT.png)\n"});
    cases.push_back({ZV_DESKTOP_BIN, "level1", "zorvane: unexpected argument \"level1\"\n"});
  }
  for (const Case& c : cases) {
    const Ran r = RunProgram(c.program, c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    // Only the start is compared, because the pointer to --help follows the complaint.
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << "wanted " << c.says << "got " << r.err;
    EXPECT_NE(r.err.find("--help' for more information"), std::string::npos) << r.err;
  }
}

}  // namespace
