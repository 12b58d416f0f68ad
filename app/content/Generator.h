#pragma once
// Makes new levels on a lot template: cars set out on a grid in a shape and a motif, each with a
// finger's width to be tapped on a phone, with an idea the level must hold, kept only when the solver wins it, its rating lies in the asked band and it
// looks unlike the levels already chosen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/content/LevelData.h"
#include "app/content/Lot.h"
#include "app/content/PressAreas.h"

namespace zorvane::levels {

// Where on the lot cars may stand: all of it, round a cone island in the middle, or in two lots
// split by a row of cones down the middle that share the road round them.
enum class Shape { Plain, Island, TwoLots };
// How the cars are set out: anywhere, mirrored left to right, end to end along streets (each car
// stands in the lane of the one behind), in rings facing out (the outer ring frees the inner), or
// on the cells of a small picture.
enum class Motif { Scatter, Mirror, Streets, Rings, Picture };
// What the level is about: nothing asked; a release chain of at least `ideaSize` cars; a winning
// order that must, somewhere, leave a car a passenger wants and tap another; at least `ideaSize`
// real decisions.
enum class Idea { None, Chain, AgainstObvious, Decisions };

const char* ShapeName(Shape s);
const char* MotifName(Motif m);
const char* IdeaName(Idea i);
// From the names above; false when the name is unknown.
bool ParseShape(const std::string& name, Shape& out);
bool ParseMotif(const std::string& name, Motif& out);
bool ParseIdea(const std::string& name, Idea& out);

// What a lot looks like, for telling levels apart: the grid cells its lot cars stand on, with the
// axis each faces along.
struct Footprint {
  std::vector<std::uint32_t> cells;  // sorted: cell number * 2 + (1 for cars along v)
};
Footprint FootprintOf(const Lot& lot);
// 0 for the same look, 1 for nothing in common (one minus the share of cells both use alike).
double Distance(const Footprint& a, const Footprint& b);

// A finger's width (44 points) in world units on the lot of `tpl`, shown on a 390 x 844-point
// phone: the lot is framed to fill the width of the screen, less a margin, with the road, the
// parking spots and the waiting passengers in view.
float FingerUnits(const content::LotTemplate& tpl);
// Each car's press area as the game sizes it (lot cars, then every queue car at its spot).
std::vector<content::GroundRect> PressAreasOf(const Lot& lot, const content::LotTemplate& tpl);

struct GenerateOptions {
  std::uint32_t seed = 1;
  int difficulty = 3;       // 1 (easy) .. 10
  int groups = 0;           // boarding groups; 0: from the difficulty
  int colours = 0;          // 0: from the difficulty
  int points = 0;           // 0: from the difficulty
  int queues = -1;          // car queues; -1: only for the cars the lot has no room for
  int black = -1;           // black cars, each released by a free one; -1: from the difficulty
  int cones = 0;            // cones in free cells
  int reserve = 0;          // passengers (and as many cars) with the gold `reserve` mark
  int extraSlots = 0;       // spots for the slot boosters, after the points
  double score = -1;        // >= 0: of the tries kept, the one rated nearest this score
  double maxSeconds = 2.0;  // per solve
  Shape shape = Shape::Plain;
  Motif motif = Motif::Scatter;
  Idea idea = Idea::None;
  int ideaSize = 0;  // chain length or decisions; 0: 3 for a chain, 2 for decisions
  // The band a try must be rated into (the defaults ask nothing). Asking any of these rates
  // every try.
  double minGreedy = 0, maxGreedy = 1;
  double maxRandomLog10 = 0;
  double maxLossDelay = -1;  // >= 0: every random and greedy loss shows within this many taps
  // Levels already chosen, and how far from each a try must look.
  std::vector<Footprint> avoid;
  double minDistance = 0;
  int tries = 400;
  int keep = 12;  // with a score: how many kept tries to choose from
};

// The level file's text, or nothing when no try met every ask.
std::optional<std::string> Generate(const GenerateOptions& options, const content::LotTemplate& lot);

}  // namespace zorvane::levels
