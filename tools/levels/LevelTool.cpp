#include "tools/levels/LevelTool.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/levels/Generator.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Solver.h"

namespace zorvane::levels {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr const char* kUsage =
    "usage: zorvane-levels [--content DIR] COMMAND ...\n"
    "  validate FILE...\n"
    "  solve FILE [--seconds S] [--script]\n"
    "  rate FILE... [--seconds S] [--plays N] [--seed N]\n"
    "  generate --seed N [--difficulty 1..10] [--groups G] [--colours C] [--points P]\n"
    "           [--queues Q] [--black B] [--cones K] [--reserve R] [--extra-slots E] [--score S]\n";

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  text = ss.str();
  return true;
}

std::optional<content::LotTemplate> FindTemplate(const std::string& name, const std::string& contentDir,
                                                 std::vector<content::ContentError>& errors) {
  const fs::path dir = fs::path(contentDir) / "templates";
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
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

bool ParseInt(const std::string& s, long long& v) {
  try {
    std::size_t n = 0;
    v = std::stoll(s, &n);
    return n == s.size();
  } catch (...) {
    return false;
  }
}
bool ParseSeconds(const std::string& s, double& v) {
  try {
    std::size_t n = 0;
    v = std::stod(s, &n);
    return n == s.size() && v > 0 && v < 3600;
  } catch (...) {
    return false;
  }
}

std::string Ids(const Lot& lot, const std::vector<int>& order) {
  std::string s;
  for (int i : order) s += (s.empty() ? "" : " ") + lot.cars[static_cast<std::size_t>(i)].id;
  return s;
}

void PrintErrors(const Checked& c, std::ostream& err) {
  for (const auto& e : c.errors) err << e.ToString() << "\n";
}

}  // namespace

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

std::string SimScript(const Lot& lot, const std::vector<int>& order) {
  std::string s = "wait 2\n";
  for (int i : order) s += "tap " + lot.cars[static_cast<std::size_t>(i)].id + "\nidle\n";
  return s + "wait 4\n";
}

int Run(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err, const std::string& contentDefault) {
  std::string contentDir = contentDefault;
  std::vector<std::string> args;
  double seconds = 5.0;
  long long plays = 500, seed = -1, difficulty = 3, groups = 0, colours = 0, points = 0;
  long long queues = -1, black = -1, cones = 0, reserve = 0, extraSlots = 0;
  double score = -1;
  bool script = false;
  for (std::size_t i = 0; i < argsIn.size(); ++i) {
    const std::string& a = argsIn[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argsIn.size()) return false;
      v = argsIn[++i];
      return true;
    };
    std::string v;
    auto intOpt = [&](long long& to, long long lo, long long hi) {
      return value(v) && ParseInt(v, to) && to >= lo && to <= hi;
    };
    if (a == "--content") {
      if (!value(contentDir)) return err << kUsage, 2;
    } else if (a == "--seconds") {
      if (!value(v) || !ParseSeconds(v, seconds)) return err << "--seconds needs seconds\n" << kUsage, 2;
    } else if (a == "--plays") {
      if (!intOpt(plays, 0, 1000000)) return err << "--plays needs a count\n" << kUsage, 2;
    } else if (a == "--seed") {
      if (!intOpt(seed, 0, 4294967295LL)) return err << "--seed needs a number\n" << kUsage, 2;
    } else if (a == "--difficulty") {
      if (!intOpt(difficulty, 1, 10)) return err << "--difficulty needs 1 to 10\n" << kUsage, 2;
    } else if (a == "--groups") {
      if (!intOpt(groups, 1, 11)) return err << "--groups needs 1 to 11\n" << kUsage, 2;
    } else if (a == "--colours") {
      if (!intOpt(colours, 1, 8)) return err << "--colours needs 1 to 8\n" << kUsage, 2;
    } else if (a == "--points") {
      if (!intOpt(points, 1, 9)) return err << "--points needs 1 to 9\n" << kUsage, 2;
    } else if (a == "--queues") {
      if (!intOpt(queues, 0, 4)) return err << "--queues needs 0 to 4\n" << kUsage, 2;
    } else if (a == "--black") {
      if (!intOpt(black, 0, 8)) return err << "--black needs 0 to 8\n" << kUsage, 2;
    } else if (a == "--cones") {
      if (!intOpt(cones, 0, 12)) return err << "--cones needs 0 to 12\n" << kUsage, 2;
    } else if (a == "--reserve") {
      if (!intOpt(reserve, 0, 33)) return err << "--reserve needs 0 to 33\n" << kUsage, 2;
    } else if (a == "--extra-slots") {
      if (!intOpt(extraSlots, 0, 8)) return err << "--extra-slots needs 0 to 8\n" << kUsage, 2;
    } else if (a == "--score") {
      if (!value(v) || !ParseSeconds(v, score)) return err << "--score needs a number\n" << kUsage, 2;
    } else if (a == "--script") {
      script = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return err << "unknown option " << a << "\n" << kUsage, 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return err << kUsage, 2;
  const std::string cmd = args[0];
  const std::vector<std::string> files(args.begin() + 1, args.end());

  if (cmd == "validate") {
    if (files.empty()) return err << kUsage, 2;
    int status = 0;
    for (const auto& f : files) {
      const Checked c = CheckFile(f, contentDir);
      if (c.ok()) {
        out << f << ": ok\n";
      } else {
        PrintErrors(c, err);
        status = 1;
      }
    }
    return status;
  }
  if (cmd == "solve") {
    if (files.size() != 1) return err << kUsage, 2;
    const Checked c = CheckFile(files[0], contentDir);
    if (!c.ok()) return PrintErrors(c, err), 1;
    const SolveResult r = Solve(c.model, seconds);
    if (r.verdict == Verdict::Won) {
      if (script) out << SimScript(c.model, r.order);
      else out << Ids(c.model, r.order) << "\n";
      return 0;
    }
    err << files[0] << ": " << VerdictName(r.verdict) << " (" << r.states << " lots searched in " << r.seconds
        << " s)\n";
    return r.verdict == Verdict::NoWin ? 1 : 3;
  }
  if (cmd == "rate") {
    if (files.empty()) return err << kUsage, 2;
    json all = json::array();
    int status = 0;
    for (const auto& f : files) {
      const Checked c = CheckFile(f, contentDir);
      if (!c.ok()) {
        PrintErrors(c, err);
        status = 1;
        continue;
      }
      const Rating r = Rate(c.model, static_cast<std::uint32_t>(seed < 0 ? 1 : seed), static_cast<int>(plays), seconds);
      all.push_back({{"file", f},
                     {"solve", VerdictName(r.verdict)},
                     {"randomLossShare", r.randomLossShare},
                     {"sparePoints", r.sparePoints},
                     {"blockingDepth", r.blockingDepth},
                     {"cars", r.cars},
                     {"colours", r.colours},
                     {"groups", r.groups},
                     {"points", r.points},
                     {"score", r.score}});
      if (r.verdict != Verdict::Won) status = r.verdict == Verdict::NoWin ? 1 : 3;
    }
    out << (all.size() == 1 ? all[0] : all).dump(1) << "\n";
    return status;
  }
  if (cmd == "generate") {
    if (!files.empty() || seed < 0) return err << "generate needs --seed N\n" << kUsage, 2;
    std::vector<content::ContentError> errors;
    const auto tpl = FindTemplate("standard", contentDir, errors);
    if (!tpl) return err << contentDir << "/templates: no lot template named \"standard\"\n", 1;
    GenerateOptions o;
    o.seed = static_cast<std::uint32_t>(seed);
    o.difficulty = static_cast<int>(difficulty);
    o.groups = static_cast<int>(groups);
    o.colours = static_cast<int>(colours);
    o.points = static_cast<int>(points);
    o.queues = static_cast<int>(queues);
    o.black = static_cast<int>(black);
    o.cones = static_cast<int>(cones);
    o.reserve = static_cast<int>(reserve);
    o.extraSlots = static_cast<int>(extraSlots);
    o.score = score;
    o.maxSeconds = std::min(seconds, 2.0);
    const auto text = Generate(o, *tpl);
    if (!text) return err << "no winnable level found for seed " << seed << "\n", 1;
    out << *text;
    return 0;
  }
  err << "unknown command \"" << cmd << "\"\n" << kUsage;
  return 2;
}

}  // namespace zorvane::levels
