// Every car the generator lays out can be tapped on a phone: on a 390 x 844-point screen its press
// area reaches a finger's width (44 points) both ways, and no two cars stand pressed together.
// Worked out from the lot's geometry and the scale the framing gives each template there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/content/Daily.h"
#include "app/content/Generator.h"

namespace zorvane::levels {
namespace {

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";

std::string ReadAll(const std::string& file) {
  std::ifstream f(file);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

content::LotTemplate Template(const std::string& name) {
  const std::string file = kContent + "/templates/" + name + ".json";
  auto r = content::ReadTemplate(ReadAll(file), file);
  EXPECT_TRUE(r.lot && r.errors.empty()) << file;
  return r.lot ? *r.lot : content::LotTemplate{};
}

// Points per world unit on a 390 x 844 phone with the lot framed to fill the width (the field
// test measures the shipped lots there: no car's area shows smaller than this).
struct Framed {
  const char* name;
  float pointsPerUnit;
};
constexpr Framed kStandard{"standard", 11.6f}, kWide{"wide", 10.5f};

// What is wrong with a level's lot for a finger, or "" when nothing is.
std::string TouchFaults(const std::string& text, const content::LotTemplate& tpl, float pointsPerUnit) {
  auto read = content::ReadLevel(text, "generated");
  if (!read.level) return "unreadable";
  std::vector<content::ContentError> errors;
  const Lot lot = BuildLot(*read.level, tpl, errors);
  if (!errors.empty()) return errors.front().ToString();
  std::string faults;
  const std::vector<content::GroundRect> presses = PressAreasOf(lot, tpl);
  for (std::size_t i = 0; i < lot.cars.size(); ++i) {
    const zv::Vec2 points = presses[i].Size() * pointsPerUnit;
    if (points.x < 44.0f || points.y < 44.0f)
      faults += lot.cars[i].id + ": " + std::to_string(points.x) + " x " + std::to_string(points.y) + " points; ";
    for (std::size_t j = i + 1; j < lot.cars.size(); ++j) {
      const Rect& a = lot.cars[i].body;
      const Rect& b = lot.cars[j].body;
      if (lot.cars[i].queue >= 0 && lot.cars[i].queue == lot.cars[j].queue) continue;  // one spot, in turn
      const float gap = std::max({b.u0 - a.u1, a.u0 - b.u1, b.v0 - a.v1, a.v0 - b.v1});
      if (gap < 0.7f) faults += lot.cars[i].id + " and " + lot.cars[j].id + " pressed together; ";
    }
  }
  return faults;
}

TEST(GeneratorTouch, TheFingerModelMatchesTheFraming) {
  for (const Framed& f : {kStandard, kWide}) {
    const float finger = FingerUnits(Template(f.name));
    EXPECT_NEAR(finger, 44.0f / f.pointsPerUnit, 0.02f * finger) << f.name;
  }
}

// The looks the shipped chapters and the daily level ask for, up to the densest lots (18 cars).
TEST(GeneratorTouch, EveryLotItMakesLeavesEachCarAFingersWidth) {
  struct Ask {
    const char* what;
    Framed on;
    GenerateOptions o;
  };
  auto with = [](int difficulty, Shape shape, Motif motif, int queues = -1, int reserve = 0) {
    GenerateOptions o;
    o.difficulty = difficulty;
    o.shape = shape;
    o.motif = motif;
    o.queues = queues;
    o.reserve = reserve;
    o.extraSlots = 3;
    return o;
  };
  const Ask asks[] = {
      {"scatter", kStandard, with(5, Shape::Plain, Motif::Scatter)},
      {"streets", kStandard, with(5, Shape::Plain, Motif::Streets)},
      {"mirror", kStandard, with(6, Shape::Plain, Motif::Mirror)},
      {"island", kStandard, with(6, Shape::Island, Motif::Scatter)},
      {"queues", kStandard, with(6, Shape::Plain, Motif::Scatter, 3)},
      {"two lots", kStandard, with(7, Shape::TwoLots, Motif::Scatter)},
      {"rings, gold", kStandard, with(7, Shape::Plain, Motif::Rings, -1, 3)},
      {"picture", kStandard, with(6, Shape::Plain, Motif::Picture)},
      {"densest standard", kStandard, with(10, Shape::Plain, Motif::Scatter)},
      {"wide", kWide, with(8, Shape::Plain, Motif::Scatter)},
      {"wide mirror", kWide, with(9, Shape::Plain, Motif::Mirror)},
      {"wide queues, gold", kWide, with(10, Shape::Plain, Motif::Rings, 2, 3)},
      {"densest wide", kWide, with(10, Shape::Plain, Motif::Scatter)},
  };
  for (const Ask& a : asks) {
    const content::LotTemplate tpl = Template(a.on.name);
    int made = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      GenerateOptions o = a.o;
      o.seed = seed;
      const auto text = Generate(o, tpl);
      if (!text) continue;
      ++made;
      EXPECT_EQ(TouchFaults(*text, tpl, a.on.pointsPerUnit), "") << a.what << ", seed " << seed << ":\n" << *text;
    }
    EXPECT_GE(made, 6) << a.what << ": the rule must leave room to make levels";
  }
}

TEST(GeneratorTouch, TheDailyLevelAndItsFallbackLeaveEachCarAFingersWidth) {
  const content::LotTemplate tpl = Template("standard");
  const std::string fallback = ReadAll(kContent + "/daily/fallback.json");
  EXPECT_EQ(TouchFaults(fallback, tpl, kStandard.pointsPerUnit), "") << "the shipped fallback";
  // Two weeks: every band, and the hard days' several tries.
  for (int day = 14; day <= 27; ++day) {
    const DailyLevel d = MakeDaily({2026, 12, day}, tpl, fallback, 32);
    EXPECT_FALSE(d.fallback) << day;
    EXPECT_EQ(TouchFaults(d.text, tpl, kStandard.pointsPerUnit), "") << "2026-12-" << day << ":\n" << d.text;
  }
}

}  // namespace
}  // namespace zorvane::levels
