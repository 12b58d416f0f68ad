// The generator's lots, motifs and ideas, its own random numbers, and the look distance.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content/Generator.h"
#include "app/content/Random.h"
#include "app/content/Rating.h"
#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

namespace fs = std::filesystem;
const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string WriteTemp(const std::string& name, const std::string& text) {
  const fs::path dir = fs::path(::testing::TempDir()) / "zv-generator";
  fs::create_directories(dir);
  const fs::path p = dir / name;
  std::ofstream(p) << text;
  return p.string();
}

content::LotTemplate Template(const std::string& name) {
  const std::string file = kContent + "/templates/" + name + ".json";
  std::ifstream f(file);
  std::stringstream ss;
  ss << f.rdbuf();
  auto r = content::ReadTemplate(ss.str(), file);
  EXPECT_TRUE(r.lot && r.errors.empty()) << file;
  return r.lot ? *r.lot : content::LotTemplate{};
}

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The level played from a cold launch with the solver's order: it must win without a bounce.
void ExpectWinsInTheGame(const std::string& file, const std::string& what) {
  const Checked c = CheckFile(file, kContent);
  ASSERT_TRUE(c.ok()) << what << ": " << (c.errors.empty() ? "" : c.errors.front().ToString());
  const SolveResult r = Solve(c.model, 5.0);
  ASSERT_EQ(r.verdict, Verdict::Won) << what;
  std::istringstream in(SimScript(c.model, r.order));
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--levels", file, "--trace"}, in, out, err, kContent), 0) << what << err.str();
  EXPECT_NE(out.str().find("] win\n"), std::string::npos) << what;
  EXPECT_EQ(out.str().find("] bounce"), std::string::npos) << what;
}

TEST(Random, IsPcg32BitForBitAndItsDistributionsAreFixed) {
  // The generator's published reference sequence for seed 42, stream 54.
  Random r(42, 54);
  for (std::uint32_t want : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(r.Next(), want);
  Random q(7);
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(q.Range(0, 9));
  EXPECT_EQ(draws, (std::vector<int>{8, 1, 8, 6, 3, 9, 1, 1, 3, 4}));
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
  Random s(7);
  s.Shuffle(v);
  EXPECT_EQ(v, (std::vector<int>{0, 5, 7, 3, 1, 2, 4, 6}));
  // Below stays in range for awkward bounds, and Range copes with an empty span.
  Random t(1);
  for (std::uint32_t n : {1u, 3u, 7u, 0x80000001u})
    for (int k = 0; k < 200; ++k) EXPECT_LT(t.Below(n), n);
  EXPECT_EQ(t.Range(5, 5), 5);
  EXPECT_EQ(t.Range(5, 2), 5);
}

TEST(Generate, ASeedMakesTheSameLevelEverywhere) {
  // Pinned: a change here changes every level made from a seed, in every build.
  const content::LotTemplate standard = Template("standard");
  GenerateOptions o;
  o.seed = 11;
  o.difficulty = 5;
  o.motif = Motif::Mirror;
  const auto text = Generate(o, standard);
  ASSERT_TRUE(text);
  EXPECT_EQ(Fnv1a(*text), 739417722840424332ULL) << *text;
}

// Whether each car has a mirror image (u to -u, east and west swapped); one car across the middle
// line may stand alone when their number is odd.
bool Mirrored(const nlohmann::json& cars) {
  int middle = 0;
  for (const auto& c : cars) {
    const double u = c["at"][0], v = c["at"][1];
    if (std::abs(u) < 1e-6 && c["facing"] != "north" && c["facing"] != "south") {
      ++middle;
      continue;
    }
    std::string f = c["facing"];
    const std::string want = f == "east" ? "west" : f == "west" ? "east" : f;
    bool found = false;
    for (const auto& d : cars)
      found = found || (std::abs(double(d["at"][0]) + u) < 1e-6 && std::abs(double(d["at"][1]) - v) < 1e-6 &&
                        d["facing"] == want);
    if (!found) return false;
  }
  return middle <= static_cast<int>(cars.size() % 2);
}

TEST(Generate, EachShapeAndMotifShowsInTheLotAndTheLevelWinsInTheGame) {
  const content::LotTemplate standard = Template("standard"), wide = Template("wide");
  struct Case {
    const char* name;
    const content::LotTemplate* lot;
    Shape shape;
    Motif motif;
    std::function<bool(const nlohmann::json&)> shows;
  };
  auto cones = [](const nlohmann::json& l) { return l.contains("obstacles") ? l["obstacles"].size() : 0u; };
  const std::vector<Case> cases = {
      {"mirror", &standard, Shape::Plain, Motif::Mirror, [](const nlohmann::json& l) { return Mirrored(l["cars"]); }},
      {"streets", &standard, Shape::Plain, Motif::Streets,
       [](const nlohmann::json& l) {
         // Every car stands on one of at most four one-way lines.
         std::set<std::pair<std::string, double>> lines;
         for (const auto& c : l["cars"]) {
           const std::string f = c["facing"];
           lines.insert({f, f == "north" || f == "south" ? double(c["at"][0]) : double(c["at"][1])});
         }
         return lines.size() <= 4;
       }},
      {"rings", &standard, Shape::Plain, Motif::Rings,
       [](const nlohmann::json& l) {
         // Every car faces away from the middle of the lot (u 0, v -3).
         for (const auto& c : l["cars"]) {
           const double u = c["at"][0], v = double(c["at"][1]) + 3;
           const std::string f = c["facing"];
           if ((f == "north" && v < 0) || (f == "south" && v > 0) || (f == "east" && u < 0) || (f == "west" && u > 0))
             return false;
         }
         return true;
       }},
      {"island", &standard, Shape::Island, Motif::Scatter, [&](const nlohmann::json& l) { return cones(l) == 4; }},
      {"two lots", &standard, Shape::TwoLots, Motif::Scatter,
       [&](const nlohmann::json& l) {
         // A column of cones at u 1.25 from top to bottom, and no car across it.
         if (cones(l) != 8) return false;
         for (const auto& o : l["obstacles"])
           if (std::abs(double(o["at"][0]) - 1.25) > 1e-6) return false;
         for (const auto& c : l["cars"])
           if (std::abs(double(c["at"][0]) - 1.25) < 1.0) return false;
         return true;
       }},
      {"picture", &standard, Shape::Plain, Motif::Picture,
       [](const nlohmann::json& l) { return l["cars"].size() > 0; }},
      {"wide lot, mirror", &wide, Shape::Plain, Motif::Mirror,
       [](const nlohmann::json& l) {
         // The camera rises to keep the wider ring in view.
         return l["template"] == "wide" && double(l["camera"]["position"][1]) > 56 && Mirrored(l["cars"]);
       }},
  };
  for (const Case& c : cases) {
    GenerateOptions o;
    o.seed = 5;
    o.difficulty = 5;
    o.shape = c.shape;
    o.motif = c.motif;
    const auto text = Generate(o, *c.lot);
    ASSERT_TRUE(text) << c.name;
    const auto level = nlohmann::json::parse(*text);
    EXPECT_TRUE(c.shows(level)) << c.name << "\n" << *text;
    ExpectWinsInTheGame(WriteTemp(std::string("shape-") + std::to_string(&c - cases.data()) + ".json", *text), c.name);
  }
}

TEST(Generate, KeepsOnlyTriesThatHoldTheIdeaAndTheBand) {
  const content::LotTemplate standard = Template("standard");
  GenerateOptions o;
  o.seed = 3;
  o.difficulty = 6;
  o.motif = Motif::Streets;
  o.idea = Idea::Chain;
  o.ideaSize = 4;
  auto rate = [&](const std::string& text, const char* name) {
    const Checked c = CheckFile(WriteTemp(name, text), kContent);
    EXPECT_TRUE(c.ok()) << name;
    return Rate(c.model, RateOptions{});
  };
  auto chain = Generate(o, standard);
  ASSERT_TRUE(chain);
  EXPECT_GE(rate(*chain, "chain.json").blockingDepth, 4);

  o.idea = Idea::Decisions;
  o.ideaSize = 2;
  o.minGreedy = 0.3, o.maxGreedy = 0.9;
  o.maxLossDelay = 3;
  auto decisions = Generate(o, standard);
  ASSERT_TRUE(decisions);
  const Rating r = rate(*decisions, "decisions.json");
  EXPECT_GE(r.decisions, 2);
  EXPECT_GE(r.greedy.win, 0.3);
  EXPECT_LE(r.greedy.win, 0.9);
  EXPECT_LE(r.greedy.worstDelay, 3);
  EXPECT_LE(r.random.worstDelay, 3);

  o = GenerateOptions{};
  o.seed = 4;
  o.difficulty = 6;
  o.idea = Idea::AgainstObvious;
  auto against = Generate(o, standard);
  ASSERT_TRUE(against);
  EXPECT_LT(rate(*against, "against.json").greedy.win, 1.0);

  // A band nothing can meet gives nothing, not a level outside it.
  o = GenerateOptions{};
  o.seed = 3;
  o.difficulty = 1;
  o.groups = 1;
  o.minGreedy = 0.0, o.maxGreedy = 0.0;
  o.tries = 30;
  EXPECT_FALSE(Generate(o, standard));
}

TEST(Generate, KeepsItsDistanceFromTheLevelsAlreadyChosen) {
  const content::LotTemplate standard = Template("standard");
  GenerateOptions o;
  o.seed = 9;
  o.difficulty = 5;
  std::vector<Footprint> chosen;
  for (int k = 0; k < 4; ++k) {
    o.avoid = chosen;
    o.minDistance = 0.6;
    const auto text = Generate(o, standard);
    ASSERT_TRUE(text) << k;
    const Checked c = CheckFile(WriteTemp("far-" + std::to_string(k) + ".json", *text), kContent);
    ASSERT_TRUE(c.ok());
    const Footprint fp = FootprintOf(c.model);
    EXPECT_EQ(Distance(fp, fp), 0.0);
    for (const Footprint& f : chosen) EXPECT_GE(Distance(fp, f), 0.6) << k;
    chosen.push_back(fp);
  }
  // Without the distance the same seed makes the first level again.
  o.avoid.clear();
  const Checked again = CheckFile(WriteTemp("again.json", *Generate(o, standard)), kContent);
  EXPECT_EQ(Distance(FootprintOf(again.model), chosen[0]), 0.0);
}

// The shipped levels made by the generator look unlike each other: each lies at least 0.5 from
// every other level, so no two look alike.
TEST(ShippedLevels, NoTwoMadeLevelsLookAlike) {
  std::vector<Footprint> looks;
  for (int n = 1; n <= 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/%02d.json", n);
    const Checked c = CheckFile(kContent + name, kContent);
    ASSERT_TRUE(c.ok()) << name;
    looks.push_back(FootprintOf(c.model));
  }
  for (std::size_t a = 5; a < looks.size(); ++a)
    for (std::size_t b = 0; b < looks.size(); ++b) {
      if (a == b) continue;
      EXPECT_GE(Distance(looks[a], looks[b]), 0.5) << "levels " << a + 1 << " and " << b + 1;
    }
}

}  // namespace
}  // namespace zorvane::levels
