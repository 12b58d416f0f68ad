#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/content/Generator.h"
#include "app/content/Rating.h"
#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = ZV_SOURCE_DIR;
const std::string kContent = kRoot + "/content";

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  const fs::path dir = fs::path(::testing::TempDir()) / "zv-levels";
  fs::create_directories(dir);
  const fs::path p = dir / name;
  std::ofstream(p) << text;
  return p.string();
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(kContent + "/levels"))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
  // In play order: by number, so 100 comes last.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(fs::path(a).stem().string().c_str()) < std::atoi(fs::path(b).stem().string().c_str());
  });
  return files;
}

std::string SimTrace(const std::string& level, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = sim::Run({"--levels", level, "--trace"}, in, out, err, kContent);
  return status == 0 ? out.str() : "simulator exit " + std::to_string(status) + ": " + err.str();
}

// The quality gate: the file validates, the solver wins it in a few seconds, and its order
// replayed tap by tap in the real game wins there too without one bounce.
std::vector<std::string> Gate(const std::string& file) {
  std::vector<std::string> problems;
  const Checked c = CheckFile(file, kContent);
  for (const auto& e : c.errors) problems.push_back(e.ToString());
  if (!c.ok()) return problems;
  const SolveResult r = Solve(c.model, 5.0);
  if (r.verdict != Verdict::Won) {
    problems.push_back(file + ": solve: " + VerdictName(r.verdict));
    return problems;
  }
  const std::string trace = SimTrace(file, SimScript(c.model, r.order));
  if (trace.find("] win\n") == std::string::npos)
    problems.push_back(file + ": the solved order does not win in the game");
  if (trace.find("] fail\n") != std::string::npos) problems.push_back(file + ": the game calls the solved order lost");
  if (trace.find("] bounce") != std::string::npos) problems.push_back(file + ": a tap of the solved order bounced");
  return problems;
}

int PlaceOf(const std::string& file) { return std::atoi(fs::path(file).stem().string().c_str()); }

// The curve's part of the gate: the level's rating lies in the band of its place, unless the level
// is a known misfit waiting to be remade (and then it must still be one, or the waiver goes).
std::vector<std::string> CurveGate(const std::string& file, int place) {
  const Checked c = CheckFile(file, kContent);
  if (!c.ok()) return {file + ": does not validate"};
  const Rating r = Rate(c.model, RateOptions{});
  auto problems = OutOfBand(place, r);
  const auto& waived = KnownMisfits();
  // A waiver belongs to the file in its own place; moved elsewhere, the level meets the bands.
  const bool misfit = place == PlaceOf(file) &&
                      std::any_of(waived.begin(), waived.end(), [&](const Waiver& w) { return w.level == place; });
  if (misfit) {
    if (problems.empty()) return {file + ": fits its band now: drop it from the known misfits"};
    return {};
  }
  for (auto& p : problems) p = file + ": " + p;
  return problems;
}

// One test per shipped file, so that they run side by side.
class ShippedLevelGate : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelGate, IsSolvedAndTheOrderWinsInTheGame) {
  const auto problems = Gate(GetParam());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  const auto curve = CurveGate(GetParam(), PlaceOf(GetParam()));
  EXPECT_TRUE(curve.empty()) << ::testing::PrintToString(curve);
}

TEST(QualityGate, FailsOnALevelMovedToTheWrongPlace) {
  // The last level placed among the first, and a first one among the last.
  const auto early = CurveGate(kContent + "/levels/32.json", 6);
  ASSERT_FALSE(early.empty());
  EXPECT_NE(early[0].find("for place 6"), std::string::npos) << early[0];
  const auto late = CurveGate(kContent + "/levels/09.json", 38);
  ASSERT_EQ(late.size(), 2u) << ::testing::PrintToString(late);
  EXPECT_NE(late[0].find("greedy win"), std::string::npos) << late[0];
  EXPECT_NE(late[1].find("log10 random win"), std::string::npos) << late[1];
  // In their own places both pass.
  EXPECT_TRUE(CurveGate(kContent + "/levels/32.json", 32).empty());
  EXPECT_TRUE(CurveGate(kContent + "/levels/09.json", 9).empty());
}

TEST(QualityGate, TheCurveFallsSmoothlyAndLossesShowSoonOnTheFirstSixtyLevels) {
  // Every place has a band; the aim falls from 1 to 0.2 in small steps (no wall), and the rests
  // after a spike or a boss give back less than a tenth.
  EXPECT_EQ(CurveGreedyTarget(1), 1.0);
  EXPECT_NEAR(CurveGreedyTarget(100), 0.2, 1e-9);
  for (int n = 2; n <= 100; ++n) {
    const double drop = CurveGreedyTarget(n - 1) - CurveGreedyTarget(n);
    EXPECT_LT(drop, 0.06) << n;
    EXPECT_GT(drop, -0.1) << n;
  }
  for (int n = 1; n <= 100; ++n) EXPECT_TRUE(OutOfBand(n, Rating{}).size() == 1) << "no band for " << n;
  // A rating in the band of place 40 except that a random loss shows four taps after its cause.
  Rating r;
  r.exact = true;
  r.greedy.win = CurveGreedyTarget(40);
  r.randomLog10 = -1;
  r.random.worstDelay = 4;
  r.greedy.worstDelay = 2;
  const auto early = OutOfBand(40, r);
  ASSERT_EQ(early.size(), 1u) << ::testing::PrintToString(early);
  EXPECT_NE(early[0].find("taps until a random loss shows"), std::string::npos) << early[0];
  // Past sixty a late loss is allowed.
  r.greedy.win = CurveGreedyTarget(70);
  EXPECT_TRUE(OutOfBand(70, r).empty()) << ::testing::PrintToString(OutOfBand(70, r));
}

INSTANTIATE_TEST_SUITE_P(QualityGate, ShippedLevelGate, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return "level" + name;
                         });

TEST(QualityGate, ShipsTheWholeCurve) { EXPECT_EQ(ShippedLevels().size(), 100u); }

TEST(QualityGate, FailsOnACopyOfAShippedLevelMadeUnwinnable) {
  // Level 02 with "b" turned to face "a": each now stands in the other's lane.
  auto level = nlohmann::json::parse(ReadFile(kContent + "/levels/02.json"));
  ASSERT_EQ(level["cars"][1]["id"], "b");
  level["cars"][1]["facing"] = "south";
  const std::string copy = WriteTemp("02-crossed.json", level.dump());
  const auto problems = Gate(copy);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("no winning order"), std::string::npos) << problems[0];
  EXPECT_TRUE(Gate(kContent + "/levels/02.json").empty());
}

TEST(Solver, ProvesTheTrapLevelsUnwinnableAndWinsWithRoomToSpare) {
  for (const char* trap : {"crossed", "walled"}) {
    const Checked c = CheckFile(kContent + "/levels/traps/" + std::string(trap) + ".json", kContent);
    ASSERT_TRUE(c.ok()) << ::testing::PrintToString(c.errors.size());
    const SolveResult r = Solve(c.model, 5.0);
    EXPECT_EQ(r.verdict, Verdict::NoWin) << trap;
    EXPECT_TRUE(r.order.empty());
  }
  // The walled trap needs six blue cars parked before the last red one can go: seven points do it.
  Checked c = CheckFile(kContent + "/levels/traps/walled.json", kContent);
  for (const auto& [points, verdict] : {std::pair{6, Verdict::NoWin}, std::pair{7, Verdict::Won}}) {
    c.model.points = points;
    EXPECT_EQ(Solve(c.model, 5.0).verdict, verdict) << points << " points";
  }
}

// A lot built by hand in code: cars as (u, v, facing, colour, reserve).
Lot MakeLot(std::vector<std::tuple<float, float, content::Facing, int, bool>> cars,
            std::vector<std::vector<Passenger>> groups, int points) {
  content::LevelData lv;
  lv.file = "hand";
  lv.points.resize(static_cast<std::size_t>(points));
  lv.groups.push_back({{0, false}, {0, false}, {0, false}});
  for (auto& g : groups) {
    auto& out = lv.groups.emplace_back();
    for (const auto& p : g) out.push_back({p.color, p.reserve});
  }
  int n = 0;
  for (const auto& [u, v, f, colour, reserve] : cars) {
    content::CarData cd;
    cd.id = "c" + std::to_string(n++);
    cd.at = {u, v};
    cd.facing = f;
    cd.color = colour;
    cd.reserve = reserve;
    lv.cars.push_back(cd);
  }
  content::LotTemplate tpl;
  tpl.roadVolumes = {
      {{16, 1, 0}, {3, 2, 29}}, {{-10, 1, 0}, {3, 2, 29}}, {{3, 1, -13}, {29, 2, 3}}, {{3, 1, 13}, {29, 2, 3}}};
  std::vector<content::ContentError> errors;
  Lot lot = BuildLot(lv, tpl, errors);
  // Hand-made lots may hold fewer cars than passengers; nothing else may be wrong.
  std::erase_if(errors, [](const content::ContentError& e) { return e.pointer == "/customers"; });
  EXPECT_TRUE(errors.empty()) << errors.front().ToString();
  return lot;
}

TEST(Rules, BoardingTakesTheEarliestCarOfTheSameColourAndReserveFlag) {
  using F = content::Facing;
  // Two red cars, the second a reserve one; the front group holds one reserve red passenger.
  const Lot lot = MakeLot({{-6, 0, F::North, 0, false}, {0, 0, F::North, 0, true}, {6, 0, F::North, 0, false}},
                          {{{0, true}, {0, false}, {0, false}}}, 2);
  const Rules rules(lot);
  Play p = rules.Start();
  rules.Leave(p, 0);
  // The plain red car takes the plain passenger at seat 1, not the reserve one at seat 0.
  EXPECT_EQ(p.parkedCount, 0);
  EXPECT_EQ(p.seats, 0b101);
  rules.Leave(p, 2);
  EXPECT_EQ(p.seats, 0b001);
  EXPECT_EQ(rules.Judge(p), Outcome::Playing);
  rules.Leave(p, 1);
  EXPECT_EQ(rules.Judge(p), Outcome::Won);
}

// The loss check matches as boarding does: a parked car of a waiting passenger's colour but not
// of its reserve flag cannot board, so a full lot of such cars is lost.
TEST(Rules, AFullLotIsLostWhenNoParkedCarCanBoard) {
  using F = content::Facing;
  const Lot lot = MakeLot({{-6, 0, F::North, 1, false}, {0, 0, F::North, 0, true}, {6, 0, F::North, 0, false}},
                          {{{0, false}, {0, false}, {1, false}}}, 1);
  const Rules rules(lot);
  Play blue = rules.Start();
  rules.Leave(blue, 0);  // blue is wanted only at seat 2: it boards at once
  EXPECT_EQ(blue.parkedCount, 0);
  Play reserve = blue;
  rules.Leave(reserve, 1);  // same colour, wrong flag
  EXPECT_EQ(rules.Judge(reserve), Outcome::Lost);
  EXPECT_FALSE(rules.CanLeave(reserve, 2)) << "no free point";

  const Lot lot2 =
      MakeLot({{-6, 0, F::North, 2, false}, {0, 0, F::North, 0, false}}, {{{0, false}, {0, false}, {0, false}}}, 1);
  const Rules rules2(lot2);
  Play p = rules2.Start();
  rules2.Leave(p, 0);
  EXPECT_EQ(rules2.Judge(p), Outcome::Lost);
}

TEST(Rules, ALaneIsBlockedOnlyWhileSomethingStandsInIt) {
  using F = content::Facing;
  // c0 faces east straight at c1; c1 faces north and is free; c2 stands behind c0, out of its lane.
  const Lot lot = MakeLot({{-4, 0, F::East, 0, false}, {4, 0, F::North, 0, false}, {-9, 0, F::North, 0, false}},
                          {{{0, false}, {0, false}, {0, false}}}, 3);
  const Rules rules(lot);
  Play p = rules.Start();
  EXPECT_FALSE(rules.CanLeave(p, 0));
  EXPECT_TRUE(rules.CanLeave(p, 1));
  EXPECT_TRUE(rules.CanLeave(p, 2));
  rules.Leave(p, 1);
  EXPECT_TRUE(rules.CanLeave(p, 0));
}

// Columns of north-facing cars, each with the cars ahead of it in its lane, in ten colours from a
// fixed sequence; the passengers want the colours in a shuffled order (no geometry: the solver
// needs none).
Lot StackedLot(int columns, int rows, int points, unsigned seed) {
  Lot lot;
  lot.points = points;
  unsigned x = seed;
  auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 8; };
  std::vector<int> order;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      LotCar car;
      car.id = "c" + std::to_string(c) + "_" + std::to_string(r);
      car.color = static_cast<int>(next() % 10u);
      for (int a = r + 1; a < rows; ++a) car.lane.push_back(c * rows + a);
      lot.cars.push_back(car);
    }
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c) order.push_back(lot.cars[static_cast<std::size_t>(c * rows + r)].color);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::swap(order[i], order[i + next() % std::min<std::size_t>(41, order.size() - i)]);
  for (std::size_t i = 0; i + 2 < order.size(); i += 3)
    lot.groups.push_back({{order[i], false}, {order[i + 1], false}, {order[i + 2], false}});
  return lot;
}

TEST(Solver, GivesUpAtItsBudgetRatherThanClaimingNoWinAndGoesOnWhenAskedAgain) {
  // 60 cars and three points: no order wins, which takes some 20 000 positions to show.
  const Lot lot = StackedLot(10, 6, 3, 5);
  Budget few;
  few.nodes = 5000;
  Solver solver(lot);
  EXPECT_EQ(solver.Run(few), Verdict::TimedOut);
  EXPECT_LT(solver.Result().states, 10000);
  Budget instant;
  instant.seconds = 1e-9;
  EXPECT_EQ(Solve(lot, instant).verdict, Verdict::TimedOut) << "a spent clock stops it";
  // Slice by slice it reaches the same verdict as one run, and spends the same positions.
  int slices = 1;
  while (solver.Run(few) == Verdict::TimedOut) ++slices;
  EXPECT_GT(slices, 2);
  EXPECT_EQ(solver.Result().verdict, Verdict::NoWin);
  const SolveResult whole = Solve(lot, 30.0);
  EXPECT_EQ(whole.verdict, Verdict::NoWin);
  EXPECT_EQ(whole.states, solver.Result().states);
}

// The model and the game agree on which first taps bounce, on lots the generator made.
TEST(Rules, FirstTapsBounceInTheGameExactlyWhereTheModelSaysSo) {
  for (std::uint32_t seed : {4u, 8u}) {
    GenerateOptions o;
    o.seed = seed;
    o.difficulty = 8;
    const Checked base = CheckFile(kContent + "/levels/01.json", kContent);
    ASSERT_TRUE(base.lot);
    const auto text = Generate(o, *base.lot);
    ASSERT_TRUE(text);
    const std::string file = WriteTemp("bounce-" + std::to_string(seed) + ".json", *text);
    const Checked c = CheckFile(file, kContent);
    ASSERT_TRUE(c.ok());
    const Rules rules(c.model);
    const Play start = rules.Start();
    int blocked = 0, blackCars = 0;
    for (int i = 0; i < rules.Cars(); ++i) {
      const std::string& id = c.model.cars[static_cast<std::size_t>(i)].id;
      const std::string trace = SimTrace(file, "wait 2\ntap " + id + "\nidle\n");
      const bool bounced = trace.find("] bounce " + id + "\n") != std::string::npos;
      const bool drove = trace.find("] drive " + id + "\n") != std::string::npos;
      const bool black = c.model.cars[static_cast<std::size_t>(i)].releaser >= 0;
      EXPECT_EQ(drove, !black) << "a black car does not move: " << id;
      EXPECT_EQ(drove && !bounced, rules.CanLeave(start, i)) << "seed " << seed << ", car " << id << "\n" << trace;
      blocked += bounced;
      blackCars += black;
    }
    EXPECT_GT(blocked, 0) << "a lot where no lane is blocked shows nothing";
    EXPECT_GT(blackCars, 0);
  }
}

struct BadLevel {
  const char* name;
  std::string cars;
  const char* extra;
  const char* where;  // pointer and words of the expected message
  const char* says;
};

void PrintTo(const BadLevel& b, std::ostream* os) { *os << b.name; }

class Validate : public ::testing::TestWithParam<BadLevel> {};

TEST_P(Validate, ReportsTheFaultWithFileAndPlace) {
  const BadLevel& b = GetParam();
  const std::string text = std::string(R"({"template": "standard",
    "camera": {"position": [-4, 62, 0], "rotation": [90, 270, 0], "fieldOfView": 60},
    "points": [0, 1, 2], "customers": [[0, 0, 0], [0, 0, 0]], )") +
                           b.extra + R"("cars": [)" + b.cars + "]}";
  const std::string file = WriteTemp(std::string(b.name) + ".json", text);
  std::ostringstream out, err;
  EXPECT_EQ(levels::Run({"validate", file}, out, err, kContent), 1);
  EXPECT_NE(err.str().find(file + ": " + b.where), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(b.says), std::string::npos) << err.str();
}

// Two free red cars; with one more the lead-in group's passengers are all served.
const std::string kTwoFree = R"({"id": "y", "at": [-8, -8], "facing": "north", "color": 0},
                                {"id": "z", "at": [8, -8], "facing": "north", "color": 0})";
INSTANTIATE_TEST_SUITE_P(
    Geometry, Validate,
    ::testing::Values(BadLevel{"overlap", R"({"id": "a", "at": [0, 0], "facing": "north", "color": 0},
                               {"id": "b", "at": [1, 2.5], "facing": "east", "color": 0},
                               {"id": "c", "at": [-8, 0], "facing": "north", "color": 0})",
                               "", "/cars/1: overlaps /cars/0", "\"a\""},
                      BadLevel{"cone", R"({"id": "a", "at": [0, 0], "facing": "north", "color": 0}, )" + kTwoFree,
                               R"("obstacles": [{"at": [0.5, 6], "size": [1, 1]}], )", "/cars/0/facing",
                               "shut by the cone /obstacles/0"},
                      BadLevel{"offlot", R"({"id": "a", "at": [13, 0], "facing": "north", "color": 0}, )" + kTwoFree,
                               "", "/cars/0/at", "off the lot"},
                      BadLevel{"loop", R"({"id": "a", "at": [0, 0], "facing": "north", "color": 0, "blockedBy": "y"},
                            {"id": "y", "at": [-8, -8], "facing": "north", "color": 0, "blockedBy": "a"},
                            {"id": "z", "at": [8, -8], "facing": "north", "color": 0})",
                               "", "/cars/1/blockedBy", "is released by \"a\", which waits for it in turn"},
                      BadLevel{"queueloop", kTwoFree,
                               R"("queues": [{"id": "q", "at": [0, 0], "facing": "north", "cars": [
                      {"id": "q1", "color": 0, "blockedBy": "q2"}, {"id": "q2", "color": 1}]}], )",
                               "/queues/0/cars/1: rolls in after \"q1\"", "neither is ever released"},
                      BadLevel{"rollin", R"({"id": "a", "at": [0, -5], "facing": "east", "color": 0})",
                               R"("queues": [{"id": "q", "at": [0, 1], "facing": "north", "cars": [
                      {"id": "q1", "color": 0}, {"id": "q2", "color": 0}]}], )",
                               "/queues/0/at", "roll in through /cars/0 (\"a\")"},
                      BadLevel{"fewcars", kTwoFree, "", "/customers", "3 passengers of colour 0 but only 2 such cars"},
                      BadLevel{"noreleaser",
                               R"({"id": "a", "at": [0, 0], "facing": "north", "color": 0, "blockedBy": "nobody"}, )" +
                                   kTwoFree,
                               "", "/cars/0/blockedBy", "nobody"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelTool, CommandsAnswerWithTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const std::string l2 = kContent + "/levels/02.json";
  const std::string trap = kContent + "/levels/traps/crossed.json";
  const Case cases[] = {
      {{"validate", l2, trap}, 0, "02.json: ok\n", ""},
      {{"solve", l2}, 0, "d c f b a e\n", ""},
      {{"solve", "--script", l2}, 0, "wait 2\ntap d\nidle\ntap c\nidle\n", ""},
      {{"solve", trap}, 1, "", "crossed.json: no winning order"},
      {{"solve", kRoot + "/nothing.json"}, 1, "", "cannot read the file"},
      {{"rate", l2}, 0, "\"sparePoints\"", ""},
      {{"generate"}, 2, "", "needs --seed"},
      {{"solve", "--seconds", "x", l2}, 2, "", "--seconds"},
      {{"launch"}, 2, "", "unknown command"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(levels::Run(c.args, out, err, kContent), c.status) << c.args[0] << " " << err.str();
    EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  }
}

// Spearman's rank correlation of the level numbers with the scores (ties share their mean rank).
double RankCorrelation(const std::vector<double>& scores) {
  const std::size_t n = scores.size();
  std::vector<std::size_t> idx(n);
  for (std::size_t i = 0; i < n; ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
  std::vector<double> rank(n);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && scores[idx[j + 1]] == scores[idx[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) rank[idx[k]] = (static_cast<double>(i + j) / 2.0);
    i = j + 1;
  }
  const double mean = (static_cast<double>(n) - 1) / 2.0;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) - mean, y = rank[i] - mean;
    sxy += x * y, sxx += x * x, syy += y * y;
  }
  return sxy / std::sqrt(sxx * syy);
}

TEST(Rate, ShippedLevelsGetHarderFromFirstToLast) {
  const auto files = ShippedLevels();
  std::vector<std::string> args{"rate"};
  args.insert(args.end(), files.begin(), files.end());
  std::ostringstream out, err;
  ASSERT_EQ(levels::Run(args, out, err, kContent), 0) << err.str();
  const auto r = nlohmann::json::parse(out.str());
  ASSERT_EQ(r.size(), files.size());
  std::vector<double> scores;
  for (const auto& x : r) scores.push_back(x["score"].get<double>());
  EXPECT_GT(RankCorrelation(scores), 0.9) << "a level is far out of place in the order: " << out.str();
  EXPECT_EQ(RankCorrelation({1, 2, 3}), 1.0);
  EXPECT_LT(RankCorrelation({3, 1, 2, 0}), 0.0);
  const auto& first = r.front();
  const auto& last = r.back();
  EXPECT_LT(first["score"].get<double>(), last["score"].get<double>());
  EXPECT_EQ(first["randomWin"], 1.0) << "every order wins level 1";
  EXPECT_EQ(first["sparePoints"], 4) << "level 1 wins with one point of its five";
  EXPECT_GT(last["blockingDepth"].get<int>(), first["blockingDepth"].get<int>());

  const Checked walled = CheckFile(kContent + "/levels/traps/walled.json", kContent);
  const Rating t = Rate(walled.model, RateOptions{});
  EXPECT_EQ(t.verdict, Verdict::NoWin);
  EXPECT_EQ(t.random.win, 0.0);
  EXPECT_EQ(t.greedy.win, 0.0);
  EXPECT_EQ(t.sparePoints, -1);
}

TEST(Generate, TwentySeedsGiveTwentyDistinctLevelsThatValidateAndWin) {
  const Checked base = CheckFile(kContent + "/levels/01.json", kContent);
  ASSERT_TRUE(base.lot);
  std::set<std::string> texts;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    GenerateOptions o;
    o.seed = seed;
    o.difficulty = static_cast<int>(seed % 10) + 1;
    const auto text = Generate(o, *base.lot);
    ASSERT_TRUE(text) << seed;
    texts.insert(*text);
    const std::string file = WriteTemp("gen-" + std::to_string(seed) + ".json", *text);
    const Checked c = CheckFile(file, kContent);
    EXPECT_TRUE(c.ok()) << seed;
    EXPECT_EQ(Solve(c.model, 5.0).verdict, Verdict::Won) << seed;
  }
  EXPECT_EQ(texts.size(), 20u);
  // The same seed gives the same level.
  GenerateOptions o;
  o.seed = 7;
  o.difficulty = 8;
  EXPECT_EQ(Generate(o, *base.lot), Generate(o, *base.lot));
}

// Each feature asked of the generator shows up in what it makes, and the level still wins.
TEST(Generate, PutsInTheAskedFeaturesAndStaysWinnable) {
  const Checked base = CheckFile(kContent + "/levels/01.json", kContent);
  ASSERT_TRUE(base.lot);
  struct Case {
    const char* what;
    GenerateOptions o;
    std::function<int(const nlohmann::json&)> count;
    int want;
  };
  auto opts = [](auto set) {
    GenerateOptions o;
    o.seed = 3;
    o.difficulty = 5;
    o.black = 0;
    set(o);
    return o;
  };
  auto countIf = [](const nlohmann::json& list, const char* key) {
    int n = 0;
    for (const auto& c : list) n += c.contains(key);
    return n;
  };
  const std::vector<Case> cases = {
      {"cones", opts([](GenerateOptions& o) { o.cones = 3; }),
       [](const nlohmann::json& l) { return static_cast<int>(l["obstacles"].size()); }, 3},
      {"black cars", opts([](GenerateOptions& o) { o.black = 2; }),
       [&](const nlohmann::json& l) { return countIf(l["cars"], "blockedBy"); }, 2},
      {"queues", opts([](GenerateOptions& o) { o.queues = 2; }),
       [](const nlohmann::json& l) { return static_cast<int>(l["queues"].size()); }, 2},
      {"reserve", opts([](GenerateOptions& o) { o.reserve = 3; }),
       [&](const nlohmann::json& l) {
         int n = countIf(l["cars"], "reserve");
         if (l.contains("queues"))
           for (const auto& q : l["queues"]) n += countIf(q["cars"], "reserve");
         return n;
       },
       3},
      {"extra slots", opts([](GenerateOptions& o) {
         o.points = 4;
         o.extraSlots = 3;
       }),
       [](const nlohmann::json& l) { return static_cast<int>(l["extraSlots"].size()); }, 3},
  };
  for (const auto& c : cases) {
    const auto text = Generate(c.o, *base.lot);
    ASSERT_TRUE(text) << c.what;
    const auto level = nlohmann::json::parse(*text);
    EXPECT_EQ(c.count(level), c.want) << c.what << "\n" << *text;
    const Checked checked = CheckFile(WriteTemp(std::string("feature-") + c.what + ".json", *text), kContent);
    EXPECT_TRUE(checked.ok()) << c.what;
    EXPECT_EQ(Solve(checked.model, 5.0).verdict, Verdict::Won) << c.what;
  }
}

// Asked for a score, it keeps the try rated nearest: a low target gives an easier level than a high one.
TEST(Generate, AScoreTargetPicksTheNearestRatedTry) {
  const Checked base = CheckFile(kContent + "/levels/01.json", kContent);
  ASSERT_TRUE(base.lot);
  auto rated = [&](double target) {
    GenerateOptions o;
    o.seed = 9;
    o.groups = 5;
    o.colours = 3;
    o.points = 4;
    o.black = 1;
    o.score = target;
    const auto text = Generate(o, *base.lot);
    EXPECT_TRUE(text) << target;
    const Checked c = CheckFile(WriteTemp("target-" + std::to_string(target) + ".json", text ? *text : ""), kContent);
    RateOptions ro;
    ro.solve.seconds = 2.0;
    return Rate(c.model, ro).score;
  };
  const double low = rated(5), high = rated(20);
  EXPECT_LT(low, high);
}

}  // namespace
}  // namespace zorvane::levels
