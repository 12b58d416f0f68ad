#pragma once
// The command lines of the game's programs: one parser so that every program answers --help and
// --version and reports a mistake the same way (the mistake and a hint on stderr, exit 2).
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zv::cli {

// A usage mistake, worded for the person who typed the command; a value handler throws it.
struct UsageError {
  std::string message;
};

inline constexpr int kUsageExit = 2;

class Parser {
 public:
  // `synopsis` follows "usage: PROGRAM " in the help, e.g. "[options] [SCRIPT]".
  Parser(std::string program, std::string version, std::string synopsis);

  // `names`: the long name first, then aliases, separated by '|' ("--verbose|-v"). --help, -h and
  // --version are every program's own.
  // An option without a value.
  Parser& Flag(const std::string& names, const std::string& help, std::function<void()> on);
  // An option with one value; `--name VALUE` or `--name=VALUE`.
  Parser& Option(const std::string& names, const std::string& valueName, const std::string& help,
                 std::function<void(const std::string&)> on);
  // An option followed by several values (`valueNames` says how many, shown in the help).
  Parser& Option(const std::string& names, const std::vector<std::string>& valueNames, const std::string& help,
                 std::function<void(const std::vector<std::string>&)> on);
  // Everything that is not an option, in order; without a handler the program takes none.
  Parser& Positional(std::function<void(const std::string&)> on);
  // Text printed after the options in the help (commands, exit statuses).
  Parser& Epilogue(std::string text);

  // Parses `args` in order; "--" ends the options, a lone "-" is an argument. Returns an exit
  // status when the program should stop here: 0 after --help or --version (printed to `out`),
  // kUsageExit after a mistake (reported to `err`). Returns nothing when the program goes on.
  std::optional<int> Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;

  // Reports a mistake found after parsing the way Parse does; returns kUsageExit.
  int Fail(const std::string& message, std::ostream& err) const;

  std::string Help() const;
  std::string VersionLine() const { return program_ + " " + version_; }

 private:
  struct OptionDef {
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::string help;
    std::function<void(const std::vector<std::string>&)> on;
  };
  const OptionDef* Find(const std::string& name) const;

  std::string program_, version_, synopsis_, epilogue_;
  std::vector<OptionDef> options_;
  std::function<void(const std::string&)> positional_;
};

}  // namespace zv::cli
