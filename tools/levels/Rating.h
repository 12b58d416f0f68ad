#pragma once
// Numbers that describe how hard a lot is.
#include <cstdint>

#include "tools/levels/Solver.h"

namespace zorvane::levels {

struct Rating {
  Verdict verdict = Verdict::NoWin;
  double randomLossShare = 0;  // random orders of free taps that lose or stick
  int sparePoints = 0;           // points the best order never needs (-1: not known)
  int blockingDepth = 0;       // longest chain of cars that must go before another can
  int cars = 0, colours = 0, groups = 0, points = 0;
  double score = 0;            // one number, higher is harder
};

Rating Rate(const Lot& lot, std::uint32_t seed, int randomPlays, double maxSeconds);

}  // namespace zorvane::levels
