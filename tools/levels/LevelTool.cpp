/*
 * Runs the level tool's command line. Run lets the parser fill one Settings, takes the first plain
 * argument as the command and hands the others to its function in kCommands as files. Validating,
 * solving and rating all load a level through CheckFile, which finds the lot template and builds
 * the model only when nothing before it failed; generate and daily look up a template and make a
 * level from it. Results go to out and complaints to err, and the number a command returns is the
 * exit status.
 */
#include "tools/levels/LevelTool.h"

#include "app/content/Daily.h"

#include <filesystem>
#include <iterator>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content/Generator.h"
#include "app/content/Rating.h"
#include "app/content/Solver.h"
#include "platform/cli/CommandLine.h"

namespace zorvane::levels {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Binary mode keeps the bytes as they are, with no line-end conversion. False means the file could
// not be opened and text is unchanged; an empty file gives true and an empty text.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  text = ss.str();
  return true;
}

// Matches on the name inside each file, not on the file's own name. Only the errors of the
// matching template reach the caller; files that cannot be read or parsed on the way are passed
// over.
std::optional<content::LotTemplate> FindTemplate(const std::string& name, const std::string& contentDir,
                                                 std::vector<content::ContentError>& errors) {
  const fs::path dir = fs::path(contentDir) / "templates";
  std::error_code ec;
  std::vector<fs::path> files;
  // With an error code, a folder that cannot be opened gives an empty range in place of an
  // exception, and the search ends with no template.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified, so sorting makes the same file win each time when two
  // templates carry one name.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string text;
    if (!ReadText(f.string(), text)) continue;
    auto r = content::ReadTemplate(text, f.string());
    if (r.lot && r.lot->name == name) {
      if (!r.errors.empty()) errors.insert(errors.end(), r.errors.begin(), r.errors.end());
      return r.lot;
    }
  }
  return std::nullopt;
}

// The whole string must be the number: "12x" stops at n = 2 of 3 and fails. Empty or overflowing
// text makes stoll throw, which also ends as false. On false v may already have changed, as with
// "12x", so callers must not use it then.
bool ParseInt(const std::string& s, long long& v) {
  try {
    std::size_t n = 0;
    v = std::stoll(s, &n);
    return n == s.size();
  } catch (...) {
    return false;
  }
}
// Accepts values strictly between 0 and 3600, with nothing after the number. The comparisons are
// false for NaN, so that is refused too.
bool ParseSeconds(const std::string& s, double& v) {
  try {
    std::size_t n = 0;
    v = std::stod(s, &n);
    return n == s.size() && v > 0 && v < 3600;
  } catch (...) {
    return false;
  }
}

// The numbers in order are indices into lot.cars, so it must come from a solve of this same lot.
// An empty order gives an empty string.
std::string Ids(const Lot& lot, const std::vector<int>& order) {
  std::string s;
  for (int i : order) s += (s.empty() ? "" : " ") + lot.cars[static_cast<std::size_t>(i)].id;
  return s;
}

// "-" where a way of playing never loses.
std::string Delay(double x) {
  if (x < 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}
std::string MoveNo(int m) { return m < 0 ? "-" : std::to_string(m); }

void PrintErrors(const Checked& c, std::ostream& err) {
  for (const auto& e : c.errors) err << e.ToString() << "\n";
}

}  // namespace

// Works in stages, and the result keeps what was reached: level, then lot, then model. Errors from
// the stages add up in one list, so the model may be used only after ok() has been tested.
Checked CheckFile(const std::string& path, const std::string& contentDir) {
  Checked c;
  std::string text;
  if (!ReadText(path, text)) {
    c.errors.push_back({path, "", "cannot read the file"});
    return c;
  }
  auto r = content::ReadLevel(text, path);
  c.errors = std::move(r.errors);
  if (!r.level) return c;
  // A level can come back together with errors. Going on to the template then reports its problems
  // in the same run, and the test before BuildLot still stops such a level.
  c.level = std::move(r.level);
  c.lot = FindTemplate(c.level->templateName, contentDir, c.errors);
  if (!c.lot) {
    c.errors.push_back({path, "/template", "no lot template named \"" + c.level->templateName + "\""});
    return c;
  }
  auto more = content::CheckLevelAgainstTemplate(*c.level, *c.lot);
  c.errors.insert(c.errors.end(), more.begin(), more.end());
  if (!c.errors.empty()) return c;  // the geometry needs spots and rows that exist
  c.model = BuildLot(*c.level, *c.lot, c.errors);
  return c;
}

// Puts an idle after each tap, so that the taps are never sent back to back. Cars c1 and c2 give
// "wait 2", "tap c1", "idle", "tap c2", "idle", "wait 4", one to a line.
std::string SimScript(const Lot& lot, const std::vector<int>& order) {
  std::string s = "wait 2\n";
  for (int i : order) s += "tap " + lot.cars[static_cast<std::size_t>(i)].id + "\nidle\n";
  return s + "wait 4\n";
}

namespace {

// What the options set; every command reads the ones it takes.
struct Settings {
  std::string contentDir;
  double seconds = 5.0;
  // A seed of -1 means none was given, which generate refuses. The zeros of groups, colours and
  // points lie outside what their options accept, so they can only mean "not set".
  long long seed = -1, difficulty = 3, groups = 0, colours = 0, points = 0;
  // For queues and black, 0 is a real request for none, so "not set" has to be -1.
  long long queues = -1, black = -1, cones = 0, reserve = 0, extraSlots = 0;
  double score = -1, minGreedy = 0, maxGreedy = 1, maxLossDelay = -1;
  std::string templateName = "standard";
  Shape shape = Shape::Plain;
  Motif motif = Motif::Scatter;
  Idea idea = Idea::None;
  long long ideaSize = 0;
  std::vector<std::string> unlike;
  double distance = 0.5;
  long long place = 0;
  bool script = false, table = false;
};

using Files = std::vector<std::string>;
using zv::cli::Parser;

// A bad file does not stop the run: each file gets its own report, and one failure is enough for
// status 1.
int ValidateCommand(const Settings& s, const Files& files, const Parser& cli, std::ostream& out, std::ostream& err) {
  if (files.empty()) return cli.Fail("validate needs one FILE or more", err);
  int status = 0;
  for (const auto& f : files) {
    const Checked c = CheckFile(f, s.contentDir);
    if (c.ok()) {
      out << f << ": ok\n";
    } else {
      PrintErrors(c, err);
      status = 1;
    }
  }
  return status;
}

int SolveCommand(const Settings& s, const Files& files, const Parser& cli, std::ostream& out, std::ostream& err) {
  if (files.size() != 1) return cli.Fail("solve takes one FILE", err);
  const Checked c = CheckFile(files[0], s.contentDir);
  // The comma operator prints the errors first and then yields 1 as the status.
  if (!c.ok()) return PrintErrors(c, err), 1;
  const SolveResult r = Solve(c.model, s.seconds);  // the default memory budget
  if (r.verdict == Verdict::Won) {
    if (s.script) out << SimScript(c.model, r.order);
    else out << Ids(c.model, r.order) << "\n";
    return 0;
  }
  err << files[0] << ": " << VerdictName(r.verdict) << " (" << r.states << " lots searched in " << r.seconds << " s)\n";
  // Status 1 is kept for a proven lack of any winning order. Any other verdict short of a win
  // gives 3, so a script can tell "impossible" from "not settled".
  return r.verdict == Verdict::NoWin ? 1 : 3;
}

// Table rows are written as each level is done, while the JSON is gathered and written once after
// the loop. A level that fails its check is reported on err and gets no row or entry.
int RateCommand(const Settings& s, const Files& files, const Parser& cli, std::ostream& out, std::ostream& err) {
  if (files.empty()) return cli.Fail("rate needs one FILE or more", err);
  json all = json::array();
  int status = 0;
  RateOptions ro;
  ro.solve.seconds = s.seconds;
  if (s.table)
    out << "                    random play                         greedy play\n"
           "level  positions   win      log10  fatal  shows after   win       fatal  shows after  decisions  on screen "
           " score\n";
  for (const auto& f : files) {
    const Checked c = CheckFile(f, s.contentDir);
    if (!c.ok()) {
      PrintErrors(c, err);
      status = 1;
      continue;
    }
    const Rating r = Rate(c.model, ro);
    // A won level leaves the status alone, so an earlier failure survives it; a later level
    // without a win replaces the number. A timeout followed by a level with no win ends as 1.
    if (r.verdict != Verdict::Won) status = r.verdict == Verdict::NoWin ? 1 : 3;
    const std::string name = fs::path(f).stem().string();
    if (s.table) {
      char line[256];
      // The figures are printed only for an exact rating. Otherwise the row shows ">budget" and
      // the solver's verdict, so that partial numbers are not read as real ones.
      if (r.exact)
        std::snprintf(line, sizeof line,
                      "%-5s  %9lld  %-8.3g  %6.2f  %5s  %11s   %6.1f %%  %5s  %11s  %9d  %9s  %5.2f\n", name.c_str(),
                      r.positions, r.random.win, r.randomLog10, MoveNo(r.random.fatalMove).c_str(),
                      Delay(r.random.lossDelay).c_str(), 100.0 * r.greedy.win, MoveNo(r.greedy.fatalMove).c_str(),
                      Delay(r.greedy.lossDelay).c_str(), r.decisions,
                      r.onScreen < 0 ? "?"
                      : r.onScreen   ? "yes"
                                     : "no",
                      r.score);
      else
        std::snprintf(line, sizeof line, "%-5s  %9s  (too many positions to rate exactly; solve: %s)\n", name.c_str(),
                      ">budget", VerdictName(r.verdict));
      out << line;
      continue;
    }
    auto policy = [](const PolicyRating& p) {
      return json{{"win", p.win}, {"fatalMove", p.fatalMove}, {"lossDelay", p.lossDelay}, {"worstDelay", p.worstDelay}};
    };
    // Entries are written for inexact ratings too, so readers must look at "exact" first. A
    // negative onScreen means unknown and becomes null rather than false. The ordered JSON type
    // keeps the keys in the order written here.
    all.push_back({{"file", f},
                   {"solve", VerdictName(r.verdict)},
                   {"exact", r.exact},
                   {"positions", r.positions},
                   {"randomWin", r.random.win},
                   {"randomLog10", r.randomLog10},
                   {"greedyWin", r.greedy.win},
                   {"decisions", r.decisions},
                   {"random", policy(r.random)},
                   {"greedy", policy(r.greedy)},
                   {"onScreen", r.onScreen < 0 ? json(nullptr) : json(r.onScreen == 1)},
                   {"sparePoints", r.sparePoints},
                   {"blockingDepth", r.blockingDepth},
                   {"cars", r.cars},
                   {"kinds", r.kinds},
                   {"groups", r.groups},
                   {"points", r.points},
                   {"score", r.score}});
  }
  // The form depends on how many levels were rated, not on how many files were named: exactly one
  // gives a bare object, any other number an array, and none at all an empty array.
  if (!s.table) out << (all.size() == 1 ? all[0] : all).dump(1) << "\n";
  return status;
}

int GenerateCommand(const Settings& s, const Files& files, const Parser& cli, std::ostream& out, std::ostream& err) {
  if (!files.empty()) return cli.Fail("generate takes no FILE", err);
  if (s.seed < 0) return cli.Fail("generate needs --seed N", err);
  std::vector<content::ContentError> errors;
  const auto tpl = FindTemplate(s.templateName, s.contentDir, errors);
  if (!tpl) return err << s.contentDir << "/templates: no lot template named \"" << s.templateName << "\"\n", 1;
  GenerateOptions o;
  // The --seed option has already limited the value to 0 to 4294967295, so nothing is lost in the
  // cast to 32 bits.
  o.seed = static_cast<std::uint32_t>(s.seed);
  o.difficulty = static_cast<int>(s.difficulty);
  o.groups = static_cast<int>(s.groups);
  o.colours = static_cast<int>(s.colours);
  o.points = static_cast<int>(s.points);
  o.queues = static_cast<int>(s.queues);
  o.black = static_cast<int>(s.black);
  o.cones = static_cast<int>(s.cones);
  o.reserve = static_cast<int>(s.reserve);
  o.extraSlots = static_cast<int>(s.extraSlots);
  o.score = s.score;
  o.shape = s.shape;
  o.motif = s.motif;
  o.idea = s.idea;
  o.ideaSize = static_cast<int>(s.ideaSize);
  o.minGreedy = s.minGreedy;
  o.maxGreedy = s.maxGreedy;
  o.maxLossDelay = s.maxLossDelay;
  // Each level to differ from must pass the full check first, because its footprint is taken from
  // the built model. One bad file ends the command before any level is made.
  for (const auto& f : s.unlike) {
    const Checked c = CheckFile(f, s.contentDir);
    if (!c.ok()) return PrintErrors(c, err), 1;
    o.avoid.push_back(FootprintOf(c.model));
  }
  // The distance has its default of 0.5 even when --unlike was not given; with nothing to compare
  // against, the demand is set to 0.
  o.minDistance = s.unlike.empty() ? 0 : s.distance;
  // This runs after the plain options were copied, so a band's limits replace whatever --greedy
  // and --loss-shows asked for. Both ends of a band belong to it, and if bands overlapped the last
  // match would win.
  if (s.place > 0) {
    const Band* band = nullptr;
    for (const Band& b : CurveBands())
      if (s.place >= b.first && s.place <= b.last) band = &b;
    if (!band) return cli.Fail("no band in the curve for place " + std::to_string(s.place), err);
    o.minGreedy = band->minGreedy, o.maxGreedy = band->maxGreedy;
    o.maxRandomLog10 = band->maxRandomLog10;
    o.maxLossDelay = band->maxWorstDelay;
  }
  // Caps the limit for one solve at 2 seconds: the default of 5 becomes 2, while --seconds 0.5
  // stays 0.5.
  o.maxSeconds = std::min(s.seconds, 2.0);
  const auto text = Generate(o, *tpl);
  if (!text) return err << "no winnable level found for seed " << s.seed << "\n", 1;
  out << *text;
  return 0;
}

int DailyCommand(const Settings& s, const Files& files, const Parser& cli, std::ostream& out, std::ostream& err) {
  // The day's level as the game would offer it, for a date written YYYY-MM-DD.
  CalendarDate d;
  // The count is tested first, so files[0] is read only when it exists. The numbers need no
  // padding: 2030-1-5 is read as year 2030, month 1, day 5.
  if (files.size() != 1 || std::sscanf(files[0].c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) != 3 || d.month < 1 ||
      d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1970)
    return cli.Fail("daily takes one date, YYYY-MM-DD", err);
  std::vector<content::ContentError> errors;
  const auto tpl = FindTemplate("standard", s.contentDir, errors);
  if (!tpl) return err << s.contentDir << "/templates: no lot template named \"standard\"\n", 1;
  std::string fallback;
  // The fallback is read before the level is made, because MakeDaily takes its text as an
  // argument. Without that file the command ends with status 1 whatever the date.
  if (!ReadText(s.contentDir + "/daily/fallback.json", fallback))
    return err << s.contentDir << "/daily/fallback.json: cannot read the file\n", 1;
  const DailyLevel level = MakeDaily(d, *tpl, fallback);
  // The summary goes to err so that out carries the level text alone and can be redirected
  // straight into a file.
  err << files[0] << ": " << BandOf(d).name << " day, "
      << (level.fallback ? std::string("the shipped fallback") : "try " + std::to_string(level.attempt)) << ", score "
      << level.rating.score << "\n";
  out << level.text;
  return 0;
}

// The commands: dispatch and the help's list both come from here.
struct Command {
  const char* name;
  const char* usage;
  const char* summary;
  int (*run)(const Settings&, const Files&, const Parser&, std::ostream& out, std::ostream& err);
};

// A new command needs one row here and a function of this signature. Rows appear in the help in
// this order.
constexpr Command kCommands[] = {
    {"validate", "validate FILE...", "the game's checks plus lot geometry", ValidateCommand},
    {"solve", "solve FILE", "a winning tap order (--script: as a zorvane-sim script)", SolveCommand},
    {"rate", "rate FILE...", "difficulty numbers as JSON (--table: a table)", RateCommand},
    {"generate", "generate --seed N", "a new winnable level on standard output", GenerateCommand},
    {"daily", "daily YYYY-MM-DD", "the daily level of that date on standard output", DailyCommand},
};

// "validate, solve, … or daily": every command, so that a new one is never left out.
std::string CommandNames() {
  std::string names;
  const std::size_t n = std::size(kCommands);
  for (std::size_t i = 0; i < n; ++i)
    names += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(kCommands[i].name);
  return names;
}

std::string CommandsHelp() {
  std::string text = "Commands:\n";
  for (const Command& c : kCommands) {
    std::string usage = c.usage;
    // Pads the usage to 19 characters so that the summaries line up, or to two spaces past its end
    // if longer: "solve FILE" has 10 and grows to 19, while a usage of 20 would grow to 22.
    usage.resize(std::max<std::size_t>(usage.size() + 2, 19), ' ');
    text += "  " + usage + c.summary + "\n";
  }
  return text +
         "\n"
         "Exit status: 0 fine, 1 a level failed its check or has no winning order, 2 bad usage,\n"
         "3 the search ran out of time.";
}

}  // namespace

// The order matters: defaults first, then parsing, and only then the command, which sees finished
// settings. The option handlers hold references to s and args, so both must outlive the parser's
// work.
int Run(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err,
        const std::string& contentDefault) {
  Settings s;
  s.contentDir = contentDefault;
  std::vector<std::string> args;
  using zv::cli::UsageError;
  Parser cli("zorvane-levels", ZV_VERSION, "[options] COMMAND [FILE...]");
  // A whole number option within its range, or the option's own complaint.
  auto whole = [](long long& to, long long lo, long long hi, std::string complaint) {
    return [&to, lo, hi, complaint](const std::string& v) {
      if (!ParseInt(v, to) || to < lo || to > hi) throw UsageError{complaint};
    };
  };
  cli.Option("--content", "DIR", "the content folder (templates are read from DIR/templates)",
             [&](const std::string& v) { s.contentDir = v; })
      .Option("--seconds", "S", "search limit per solve (default 5)",
              [&](const std::string& v) {
                if (!ParseSeconds(v, s.seconds)) throw UsageError{"--seconds needs seconds"};
              })
      .Flag("--script", "solve: print the order as a zorvane-sim script", [&] { s.script = true; })
      .Flag("--table", "rate: one line a level (random and greedy play) in place of JSON", [&] { s.table = true; })
      .Option("--seed", "N", "generate: the random seed", whole(s.seed, 0, 4294967295LL, "--seed needs a number"))
      .Option("--difficulty", "1..10", "generate: how hard (default 3)",
              whole(s.difficulty, 1, 10, "--difficulty needs 1 to 10"))
      .Option("--groups", "G", "generate: passenger groups", whole(s.groups, 1, 11, "--groups needs 1 to 11"))
      .Option("--colours", "C", "generate: car colours", whole(s.colours, 1, 8, "--colours needs 1 to 8"))
      .Option("--points", "P", "generate: parking spots", whole(s.points, 1, 9, "--points needs 1 to 9"))
      .Option("--queues", "Q", "generate: car queues", whole(s.queues, 0, 4, "--queues needs 0 to 4"))
      .Option("--black", "B", "generate: black cars", whole(s.black, 0, 8, "--black needs 0 to 8"))
      .Option("--cones", "K", "generate: cones", whole(s.cones, 0, 12, "--cones needs 0 to 12"))
      .Option("--reserve", "R", "generate: gold passengers and cars",
              whole(s.reserve, 0, 33, "--reserve needs 0 to 33"))
      .Option("--extra-slots", "E", "generate: spots for the slot boosters",
              whole(s.extraSlots, 0, 8, "--extra-slots needs 0 to 8"))
      .Option("--score", "S", "generate: keep the try rated nearest this score",
              [&](const std::string& v) {
                if (!ParseSeconds(v, s.score)) throw UsageError{"--score needs a number"};
              })
      .Option("--template", "NAME", "generate: the lot template (standard, wide)",
              [&](const std::string& v) { s.templateName = v; })
      .Option("--shape", "S", "generate: plain, island or two-lots",
              [&](const std::string& v) {
                if (!ParseShape(v, s.shape)) throw UsageError{"--shape needs plain, island or two-lots"};
              })
      .Option("--motif", "M", "generate: scatter, mirror, streets, rings or picture",
              [&](const std::string& v) {
                if (!ParseMotif(v, s.motif))
                  throw UsageError{"--motif needs scatter, mirror, streets, rings or picture"};
              })
      .Option("--idea", "I", "generate: none, chain, against-obvious or decisions",
              [&](const std::string& v) {
                if (!ParseIdea(v, s.idea)) throw UsageError{"--idea needs none, chain, against-obvious or decisions"};
              })
      .Option("--idea-size", "N", "generate: the chain's length or the decisions asked",
              whole(s.ideaSize, 1, 20, "--idea-size needs 1 to 20"))
      .Option("--greedy", "LO:HI", "generate: the greedy player's win chance in [LO, HI] (0 to 1)",
              [&](const std::string& v) {
                const auto colon = v.find(':');
                double lo = 0, hi = 0;
                bool ok = colon != std::string::npos;
                try {
                  std::size_t a = 0, b = 0;
                  // Each half must be used up entirely: in "0.2:0.6" the colon is at 3, so a must
                  // be 3 and b must be 7 - 3 - 1 = 3. An empty half makes stod throw and is
                  // refused as well.
                  if (ok) lo = std::stod(v.substr(0, colon), &a), hi = std::stod(v.substr(colon + 1), &b);
                  ok = ok && a == colon && b == v.size() - colon - 1 && lo >= 0 && hi <= 1 && lo <= hi;
                } catch (...) {
                  ok = false;
                }
                // Thrown outside the try block, because the catch-all there would swallow it. The
                // settings are changed only after this test, both bounds together.
                if (!ok) throw UsageError{"--greedy needs LO:HI between 0 and 1"};
                s.minGreedy = lo, s.maxGreedy = hi;
              })
      .Option("--loss-shows", "T", "generate: every loss shows within T taps of the fatal one",
              [&](const std::string& v) {
                if (!ParseSeconds(v, s.maxLossDelay)) throw UsageError{"--loss-shows needs a number of taps"};
              })
      .Option("--place", "N", "generate: rate into the curve's band for level N (see CurveBands)",
              whole(s.place, 1, 100000, "--place needs a level number"))
      .Option("--unlike", "FILE", "generate: look unlike this level (may be given again)",
              [&](const std::string& v) { s.unlike.push_back(v); })
      .Option("--distance", "D", "generate: how unlike, 0 to 1 (default 0.5)",
              [&](const std::string& v) {
                if (!ParseSeconds(v, s.distance) || s.distance > 1) throw UsageError{"--distance needs 0 to 1"};
              })
      .Positional([&](const std::string& a) { args.push_back(a); })
      .Epilogue(CommandsHelp());
  // A status from Parse means the run is already over, and it is returned before any command is
  // looked up.
  if (const auto status = cli.Parse(argsIn, out, err)) return *status;
  if (args.empty()) return cli.Fail("no command given (" + CommandNames() + ")", err);
  // The test above guarantees that args[0] exists. Options are gone from args by now, so what
  // follows the command is files, or the date for daily.
  const std::string& cmd = args[0];
  const Files files(args.begin() + 1, args.end());
  // Names must match exactly, with no short forms.
  for (const Command& c : kCommands)
    if (cmd == c.name) return c.run(s, files, cli, out, err);
  return cli.Fail("unknown command \"" + cmd + "\"", err);
}

}  // namespace zorvane::levels
