#pragma once
// How hard a lot is for the people who play it, computed exactly over every position the lot can
// reach (no sampling): how often random taps win, how often a greedy casual player wins, how many
// real decisions the winning line holds, and how far a loss shows after the tap that caused it.
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/Solver.h"

namespace zorvane::levels {

// One way of playing: its chance to win, and in the plays it loses, the move (counted from 1) of
// the first tap after which no win is left (the median over those plays) and how many taps it
// takes after that tap, on average, until the game shows the loss (a full lot or no car to move).
struct PolicyRating {
  double win = -1;     // -1: not computed
  int fatalMove = -1;  // -1: it never loses
  double lossDelay = -1;
  int worstDelay = -1;  // the most taps any of its losses takes to show after the fatal one
};

struct Rating {
  Verdict verdict = Verdict::NoWin;
  bool exact = false;       // every position fit the budget; otherwise only the search's numbers
  long long positions = 0;  // distinct positions reachable from the start
  PolicyRating random;      // every tap that drives out equally likely
  PolicyRating greedy;      // a tap a waiting passenger wants whenever one can go, else any
  double randomLog10 = 0;   // log10 of random.win (-99 when it is 0)
  int decisions = -1;       // positions on the winning order where a choice loses
  int onScreen = -1;        // 1: winnable from what the screen shows, 0: not, -1: not known
  int sparePoints = 0;      // points the best order never needs (-1: not known)
  int blockingDepth = 0;    // longest chain of cars that must go before another can
  int cars = 0, kinds = 0, groups = 0, points = 0;
  double score = 0;  // one number, higher is harder
};

struct RateOptions {
  Budget solve;                              // for the winning order and the spare points
  std::size_t bytes = std::size_t{1} << 30;  // for the whole position graph
  long long screenNodes = 2'000'000;         // for the search from what the screen shows
};

Rating Rate(const Lot& lot, const RateOptions& options);

// The longest chain of cars that must leave, one after another, before some car can.
int BlockingDepth(const Lot& lot);

// The combined score from a rating's parts (see docs/levels.md).
double Score(const Rating& r);

// The bands of the curve: what a level's place asks of its rating. One table for the gate.
struct Band {
  int first = 1, last = 1;  // level numbers
  double minGreedy = 0, maxGreedy = 1;
  double minRandomLog10 = -99, maxRandomLog10 = 0;
  double minScore = 0, maxScore = 1e9;
  int maxWorstDelay = -1;  // >= 0: every loss shows within this many taps of the fatal one
  const char* why = "";
};
const std::vector<Band>& CurveBands();
// The greedy player's win chance the curve aims at for a place (1 to 100): from about 1 down to
// 0.2, each chapter of ten starting with a rest, a spike at its fifth level, a rest after it, and
// a boss at its tenth.
double CurveGreedyTarget(int level);
constexpr int kLevelsPerChapter = 10;
// Shipped levels that fall outside what the curve asks for today, waived by the gate until the
// levels are remade; each with the reason.
struct Waiver {
  int level;
  const char* why;
};
const std::vector<Waiver>& KnownMisfits();

// Where a rating leaves the band of its place; empty when it fits.
std::vector<std::string> OutOfBand(int level, const Rating& r);

}  // namespace zorvane::levels
