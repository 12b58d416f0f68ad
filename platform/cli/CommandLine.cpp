/*
 * Turns an argument list into calls on handlers that the program registers beforehand. Flag and
 * both Option overloads store an option in one form, with a handler that takes a vector of values,
 * so Parse has a single path for them. Parse goes through the arguments once and runs a handler as
 * soon as it reaches its option, so handlers that ran before a mistake or --help have already had
 * their effect. Mistakes that Parse finds and those that handlers throw as UsageError end in the
 * same Fail.
 */
#include "platform/cli/CommandLine.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace zv::cli {

namespace {

// Empty pieces are dropped, so "--verbose||-v" gives the same two names as "--verbose|-v".
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  std::istringstream in(names);
  for (std::string n; std::getline(in, n, '|');)
    if (!n.empty()) out.push_back(n);
  return out;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

}  // namespace

Parser::Parser(std::string program, std::string version, std::string synopsis)
    : program_(std::move(program)), version_(std::move(version)), synopsis_(std::move(synopsis)) {}

Parser& Parser::Flag(const std::string& names, const std::string& help, std::function<void()> on) {
  options_.push_back({SplitNames(names), {}, help, [on = std::move(on)](const std::vector<std::string>&) { on(); }});
  return *this;
}

Parser& Parser::Option(const std::string& names, const std::string& valueName, const std::string& help,
                       std::function<void(const std::string&)> on) {
  // The wrapper reads v[0] without a test: one value name is stored here, and Parse calls a
  // handler only with as many values as the option has value names.
  options_.push_back(
      {SplitNames(names), {valueName}, help, [on = std::move(on)](const std::vector<std::string>& v) { on(v[0]); }});
  return *this;
}

Parser& Parser::Option(const std::string& names, const std::vector<std::string>& valueNames, const std::string& help,
                       std::function<void(const std::vector<std::string>&)> on) {
  options_.push_back({SplitNames(names), valueNames, help, std::move(on)});
  return *this;
}

Parser& Parser::Positional(std::function<void(const std::string&)> on) {
  positional_ = std::move(on);
  return *this;
}

Parser& Parser::Epilogue(std::string text) {
  epilogue_ = std::move(text);
  return *this;
}

// Searches in order of registration, so the first option wins when two share a name. The pointer
// leads into options_ and may dangle once another option is registered.
const Parser::OptionDef* Parser::Find(const std::string& name) const {
  for (const OptionDef& s : options_)
    if (std::find(s.names.begin(), s.names.end(), name) != s.names.end()) return &s;
  return nullptr;
}

int Parser::Fail(const std::string& message, std::ostream& err) const {
  err << program_ << ": " << message << "\n"
      << "Try '" << program_ << " --help' for more information.\n";
  return kUsageExit;
}

std::optional<int> Parser::Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const {
  bool optionsEnd = false;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // "-" alone names standard input by custom, so it is not an option.
      if (optionsEnd || a.size() < 2 || a[0] != '-') {
        if (!positional_) return Fail("unexpected argument \"" + a + "\"", err);
        positional_(a);
        continue;
      }
      // Only the first "--" to get here is swallowed; optionsEnd then sends a later one to the
      // positional handler.
      if (a == "--") {
        optionsEnd = true;
        continue;
      }
      // Tested before Find, so an option registered under one of these names is not reached.
      if (IsHelp(a)) {
        out << Help();
        return 0;
      }
      if (a == "--version") {
        out << VersionLine() << "\n";
        return 0;
      }
      // Only long options split at '=': "--size=3=4" gives the name "--size" and the value "3=4",
      // while "-s=3" is looked up whole. Without a split, eq is npos and substr keeps the entire
      // argument.
      const auto eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
      const std::string name = a.substr(0, eq);
      const OptionDef* option = Find(name);
      if (!option) return Fail("unknown option " + name, err);
      std::vector<std::string> values;
      if (eq != std::string::npos) {
        if (option->values.size() != 1)
          return Fail(option->values.empty() ? "option " + name + " takes no value"
                                             : "option " + name + " takes " + std::to_string(option->values.size()) +
                                                   " values, not one after '='",
                      err);
        values.push_back(a.substr(eq + 1));
      } else {
        // The last value sits at i plus the count, which must stay below args.size(): with three
        // arguments, an option at index 1 can take one value but not two.
        if (i + option->values.size() >= args.size()) {
          std::string what = option->values.size() == 1 ? "a value" : std::to_string(option->values.size()) + " values";
          std::string shape;
          for (const auto& v : option->values) shape += " " + v;
          return Fail("option " + name + " needs " + what + " (" + name + shape + ")", err);
        }
        // The values are taken as they stand, even those that begin with '-'.
        values.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      args.begin() + static_cast<std::ptrdiff_t>(i + 1 + option->values.size()));
        i += option->values.size();
      }
      option->on(values);
    }
  } catch (const UsageError& e) {
    return Fail(e.message, err);
  }
  return std::nullopt;
}

std::string Parser::Help() const {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const OptionDef& s : options_) {
    std::string left;
    // Walks the names backwards and stops before the first, so "--verbose|-v" is shown as "-v,
    // --verbose".
    for (std::size_t i = s.names.size(); i-- > 1;) left += s.names[i] + ", ";
    left += s.names.front();
    for (const auto& v : s.values) left += " " + v;
    rows.emplace_back(left, s.help);
  }
  rows.emplace_back("-h, --help", "show this help and exit");
  rows.emplace_back("--version", "show the version and exit");
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  // The cap keeps one long option from pushing the whole help column to the right.
  width = std::min<std::size_t>(width, 28);
  std::string s = "usage: " + program_ + (synopsis_.empty() ? "" : " " + synopsis_) + "\n\nOptions:\n";
  for (const auto& [left, help] : rows) {
    s += "  " + left;
    // A left part wider than the column puts its help on the next line, at the same indent as the
    // others. It also keeps the unsigned subtraction below from wrapping.
    if (left.size() > width) s += "\n  " + std::string(width, ' ');
    else s += std::string(width - left.size(), ' ');
    s += "  " + help + "\n";
  }
  if (!epilogue_.empty()) s += "\n" + epilogue_ + (epilogue_.back() == '\n' ? "" : "\n");
  return s;
}

}  // namespace zv::cli
