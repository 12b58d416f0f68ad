#include "tools/levels/Rating.h"

#include <algorithm>
#include <random>
#include <set>

namespace zorvane::levels {

namespace {

// Longest wait chain at the start: a car waits for those standing in its lane, for its releaser
// and for the car before it in its queue.
int Depth(const Lot& lot) {
  const int n = static_cast<int>(lot.cars.size());
  std::vector<int> memo(static_cast<std::size_t>(n), -1), onStack(static_cast<std::size_t>(n), 0);
  auto depth = [&](auto&& self, int i) -> int {
    if (memo[static_cast<std::size_t>(i)] >= 0) return memo[static_cast<std::size_t>(i)];
    if (onStack[static_cast<std::size_t>(i)]) return 0;  // a loop: the solver judges it
    onStack[static_cast<std::size_t>(i)] = 1;
    const LotCar& c = lot.cars[static_cast<std::size_t>(i)];
    int best = 0;
    auto wait = [&](int j) { best = std::max(best, 1 + self(self, j)); };
    for (int j = 0; j < n; ++j)
      if (j != i && (c.lane >> j & 1u) && (lot.cars[static_cast<std::size_t>(j)].queue < 0 ||
                                           lot.cars[static_cast<std::size_t>(j)].queuePos == 0))
        wait(j);
    if (c.releaser >= 0) wait(c.releaser);
    if (c.queue >= 0 && c.queuePos > 0)
      wait(lot.queues[static_cast<std::size_t>(c.queue)][static_cast<std::size_t>(c.queuePos - 1)]);
    onStack[static_cast<std::size_t>(i)] = 0;
    return memo[static_cast<std::size_t>(i)] = best;
  };
  int best = 0;
  for (int i = 0; i < n; ++i) best = std::max(best, depth(depth, i));
  return best;
}

}  // namespace

Rating Rate(const Lot& lot, std::uint32_t seed, int randomPlays, double maxSeconds) {
  Rating r;
  r.cars = static_cast<int>(lot.cars.size());
  r.groups = static_cast<int>(lot.groups.size());
  r.points = lot.points;
  std::set<std::pair<int, bool>> kinds;
  for (const auto& c : lot.cars) kinds.insert({c.color, c.reserve});
  r.colours = static_cast<int>(kinds.size());
  if (r.cars > kMaxCars) {
    r.verdict = Verdict::TooLarge;
    return r;
  }
  r.blockingDepth = Depth(lot);

  const SolveResult best = Solve(lot, maxSeconds);
  r.verdict = best.verdict;
  if (best.verdict == Verdict::TooLarge) return r;

  Rules rules(lot);
  std::mt19937 rng(seed);
  int lost = 0;
  std::vector<int> free;
  for (int k = 0; k < randomPlays; ++k) {
    Play p = rules.Start();
    while (rules.Judge(p) == Outcome::Playing) {
      free.clear();
      for (int i = 0; i < rules.Cars(); ++i)
        if (rules.CanLeave(p, i)) free.push_back(i);
      rules.Leave(p, free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)]);
    }
    if (rules.Judge(p) != Outcome::Won) ++lost;
  }
  r.randomLossShare = randomPlays > 0 ? static_cast<double>(lost) / randomPlays : 0;

  // The best order's spare room: how many points it can do without.
  r.sparePoints = best.verdict == Verdict::Won ? 0 : -1;
  if (best.verdict == Verdict::Won) {
    Lot fewer = lot;
    while (fewer.points > 1) {
      --fewer.points;
      const SolveResult s = Solve(fewer, maxSeconds);
      if (s.verdict != Verdict::Won) {
        if (s.verdict == Verdict::TimedOut) r.sparePoints = -1;
        break;
      }
      r.sparePoints = lot.points - fewer.points;
    }
  }
  // Losing random play weighs most; tight room, deep chains and more kinds of car add to it.
  const int spare = std::max(0, r.sparePoints);
  r.score = 10.0 * r.randomLossShare + 1.5 * r.blockingDepth + 1.0 * std::max(0, 3 - spare) + 0.5 * r.colours +
            0.25 * r.groups;
  r.score = static_cast<double>(static_cast<long long>(r.score * 100.0 + 0.5)) / 100.0;
  return r;
}

}  // namespace zorvane::levels
