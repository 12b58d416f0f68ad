// The solver's verdict against a plain search over the rules on many small made-up lots: every
// tap the rules allow tried from every position, nothing pruned but positions already known to
// lose. Lots with lanes that cross, car queues (some in a lane only behind their head), black
// cars, cars that never leave, reserve passengers and one to four points. A winning order the
// solver gives must win when replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

struct Draw {
  std::uint32_t x;
  int Below(int n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(n));
  }
  bool Chance(int percent) { return Below(100) < percent; }
};

Lot MakeLot(std::uint32_t seed) {
  Draw d{seed};
  Lot lot;
  const int lotCars = 2 + d.Below(8), queues = d.Below(3);
  const int colours = 1 + d.Below(3);
  auto car = [&](int queue, int pos) {
    LotCar c;
    c.id = "c" + std::to_string(lot.cars.size());
    c.color = d.Below(colours);
    c.reserve = d.Chance(10);
    c.queue = queue;
    c.queuePos = pos;
    lot.cars.push_back(c);
  };
  for (int i = 0; i < lotCars; ++i) car(-1, 0);
  for (int q = 0; q < queues; ++q) {
    auto& list = lot.queues.emplace_back();
    for (int k = 0, n = 1 + d.Below(3); k < n; ++k) {
      list.push_back(static_cast<int>(lot.cars.size()));
      car(q, k);
    }
  }
  const int n = static_cast<int>(lot.cars.size());
  for (int i = 0; i < lotCars; ++i) {
    LotCar& c = lot.cars[static_cast<std::size_t>(i)];
    // Mostly cars further up the lot; now and then one below, which can close a loop.
    for (int j = 0; j < lotCars; ++j)
      if (j != i && d.Chance(j > i ? 30 : 4)) c.lane.push_back(j);
    // A queue in the lane: each of its cars stands on that spot in turn. Now and then only the
    // cars behind its head: the lane is clear while the head stands.
    for (const auto& q : lot.queues)
      if (d.Chance(15)) c.lane.insert(c.lane.end(), q.begin(), q.end());
      else if (q.size() > 1 && d.Chance(8)) c.lane.insert(c.lane.end(), q.begin() + 1, q.end());
    c.laneShut = d.Chance(4);
    if (d.Chance(12)) c.releaser = d.Below(n);
    if (c.releaser == i) c.releaser = -1;
  }
  for (const auto& q : lot.queues)  // a queue car facing into a lot car
    if (d.Chance(30)) lot.cars[static_cast<std::size_t>(q.front())].lane.push_back(d.Below(lotCars));
  lot.points = 1 + d.Below(4);
  // Passengers of the cars' kinds, most of them once, in a drawn order, now and then a seat too many.
  std::vector<Passenger> seats;
  for (const LotCar& c : lot.cars)
    if (!d.Chance(15)) seats.push_back({c.color, c.reserve});
  if (d.Chance(10)) seats.push_back({d.Below(colours), false});
  for (std::size_t i = seats.size(); i > 1; --i)
    std::swap(seats[i - 1], seats[static_cast<std::size_t>(d.Below(static_cast<int>(i)))]);
  for (std::size_t i = 0; i < seats.size();) {
    const std::size_t size =
        std::min<std::size_t>(seats.size() - i, d.Chance(70) ? 3 : 1 + static_cast<std::size_t>(d.Below(2)));
    lot.groups.emplace_back(seats.begin() + static_cast<long>(i), seats.begin() + static_cast<long>(i + size));
    i += size;
  }
  return lot;
}

// Every tap the rules allow, depth first, with the positions known to lose remembered.
bool Wins(const Rules& rules, const Play& p, std::set<std::vector<std::uint64_t>>& lost) {
  const Outcome o = rules.Judge(p);
  if (o != Outcome::Playing) return o == Outcome::Won;
  std::vector<std::uint64_t> key(static_cast<std::size_t>(rules.KeyWords()));
  rules.Key(p, key.data());
  if (lost.count(key)) return false;
  for (int i = 0; i < rules.Cars(); ++i) {
    if (!rules.CanLeave(p, i)) continue;
    Play next = p;
    rules.Leave(next, i);
    if (Wins(rules, next, lost)) return true;
  }
  lost.insert(key);
  return false;
}

// Whether any order wins from p, for every position reached, each with its answer.
bool Value(const Rules& rules, const Play& p, std::map<std::vector<std::uint64_t>, std::pair<Play, bool>>& seen) {
  const Outcome o = rules.Judge(p);
  if (o != Outcome::Playing) return o == Outcome::Won;
  std::vector<std::uint64_t> key(static_cast<std::size_t>(rules.KeyWords()));
  rules.Key(p, key.data());
  if (auto it = seen.find(key); it != seen.end()) return it->second.second;
  bool wins = false;
  for (int i = 0; i < rules.Cars() && !wins; ++i) {
    if (!rules.CanLeave(p, i)) continue;
    Play next = p;
    rules.Leave(next, i);
    wins = Value(rules, next, seen);
  }
  seen.emplace(key, std::pair{p, wins});
  return wins;
}

// The checks that refute a position without searching it, on every position of the small lots:
// one they refute has no win, and each refutes some.
TEST(SolverAgainstPlainSearch, ARefutedPositionHasNoWin) {
  int refuted = 0, searched = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    const Lot lot = MakeLot(seed * 2654435761u);
    if (lot.groups.empty()) continue;
    const Rules rules(lot);
    std::map<std::vector<std::uint64_t>, std::pair<Play, bool>> seen;
    Value(rules, rules.Start(), seen);
    for (const auto& [key, entry] : seen) {
      const auto& [p, wins] = entry;
      const bool forced = !rules.ForcedFit(p);
      const bool found = !rules.ForcedFit(p, kCoverSteps);
      EXPECT_FALSE(wins && forced) << "seed " << seed << ": forced cars refute a position that wins";
      EXPECT_FALSE(wins && found) << "seed " << seed << ": no set fits in a position that wins";
      EXPECT_FALSE(forced && !found) << "seed " << seed << ": the search refutes less";
      refuted += found && !forced;
      searched += !wins;
    }
  }
  // The search for a set refutes positions that the forced cars alone do not.
  EXPECT_GT(refuted, 0);
  EXPECT_GT(searched, 1000);
}

// The sets that fit, found at a position and carried one tap on: each one kept must still serve its
// group (closed under what must go before, enough of each kind, the parked count true and under the
// points), worked out afresh. Both ways a set is kept are seen: the car tapped in it, and outside it.
TEST(SolverAgainstPlainSearch, ASetCarriedOneTapOnStillServesItsGroup) {
  int inside = 0, outside = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    const Lot lot = MakeLot(seed * 2654435761u);
    if (lot.groups.empty()) continue;
    const Rules rules(lot);
    std::map<std::vector<std::uint64_t>, std::pair<Play, bool>> seen;
    Value(rules, rules.Start(), seen);
    std::vector<Rules::Witness> found(lot.groups.size()), carried(lot.groups.size());
    for (const auto& [key, entry] : seen) {
      const Play& p = entry.first;
      if (!rules.ForcedFit(p, kCoverSteps, nullptr, -1, found.data())) continue;
      for (int g = p.group; g < static_cast<int>(lot.groups.size()); ++g)
        if (found[static_cast<std::size_t>(g)].parked >= 0) {
          EXPECT_TRUE(rules.Serves(p, g, found[static_cast<std::size_t>(g)])) << "seed " << seed << ": found, group " << g;
        }
      for (int car = 0; car < rules.Cars(); ++car) {
        if (!rules.CanLeave(p, car)) continue;
        Play next = p;
        rules.Leave(next, car);
        if (rules.Judge(next) != Outcome::Playing) continue;
        // Without a search of its own, every set the child holds is one carried over.
        if (!rules.ForcedFit(next, 0, found.data(), car, carried.data())) continue;
        for (int g = next.group; g < static_cast<int>(lot.groups.size()); ++g) {
          const Rules::Witness& w = carried[static_cast<std::size_t>(g)];
          if (w.parked < 0) continue;
          const Rules::Witness& was = found[static_cast<std::size_t>(g)];
          (was.x[static_cast<std::size_t>(car >> 6)] >> (car & 63) & 1u ? inside : outside)++;
          EXPECT_TRUE(rules.Serves(next, g, w)) << "seed " << seed << ": carried past car " << car << ", group " << g;
        }
      }
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

// A set of cars a few short of a position's, as the search by groups looks up among the positions
// known to lose: closed under what must go before, serving the groups before the position's front
// one, and with a winning order wherever the position has one.
TEST(SolverAgainstPlainSearch, APositionWinsOnlyWhereASetAFewCarsShortWins) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    const Lot lot = MakeLot(seed * 2654435761u);
    if (lot.groups.empty()) continue;
    const Rules rules(lot);
    if (!rules.Exact()) continue;
    Lot roomy = lot;  // the same lot with room for every car, to replay a set in any legal order
    roomy.points = 255;
    const Rules any(roomy);
    std::map<std::vector<std::uint64_t>, std::pair<Play, bool>> seen;
    Value(rules, rules.Start(), seen);
    std::vector<std::pair<Play, bool>> positions;
    for (const auto& [key, value] : seen) positions.push_back(value);
    for (const auto& [p, wins] : positions) {
      Rules::Bits smaller[8];
      const int n = rules.Smaller(p, smaller, 8);
      for (int i = 0; i < n; ++i) {
        const Rules::Bits& x = smaller[i];
        std::vector<int> cars;
        for (int c = 0; c < rules.Cars(); ++c) {
          const bool in = x[static_cast<std::size_t>(c >> 6)] >> (c & 63) & 1u;
          ASSERT_TRUE(!in || (p.gone[static_cast<std::size_t>(c >> 6)] >> (c & 63) & 1u)) << "seed " << seed;
          if (in) cars.push_back(c);
        }
        std::sort(cars.begin(), cars.end(), [&](int a, int b) { return rules.Depth(a) < rules.Depth(b); });
        Play q = any.Start();
        for (int c : cars) {
          ASSERT_TRUE(any.CanLeave(q, c)) << "seed " << seed << ": car " << c << " is held back in the set";
          any.Leave(q, c);
        }
        Play at = rules.Start();
        rules.Apply(at, x);
        ASSERT_GE(at.group, p.group) << "seed " << seed << ": the set leaves a group before the front one waiting";
        if (wins) {
          ASSERT_TRUE(Value(rules, at, seen)) << "seed " << seed << ": the position wins, a set a few short does not";
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Both orders of the second pass: the plain one small lots settle in, and the guided one large lots
// go over to (here from the first position on), the latter also with the sets that fit carried from
// position to position, as long searches do; and the search by groups long searches of lots without
// a lane clear behind a queue's standing car go over to (here from the start; the others keep to
// taps).
TEST(SolverAgainstPlainSearch, GivesTheSameVerdictOnManySmallLots) {
  int won = 0, lost = 0, byGroups = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    const Lot lot = MakeLot(seed * 2654435761u);
    if (lot.groups.empty()) continue;
    const Rules rules(lot);
    std::set<std::vector<std::uint64_t>> known;
    const bool wins = Wins(rules, rules.Start(), known);
    (wins ? won : lost)++;
    byGroups += rules.Exact();
    // Plain order, guided order, the guided order with the sets that fit carried along, and by groups.
    for (const int mode : {0, 1, 2, 3}) {
      const bool guided = mode > 0;
      Solver solver(lot);
      if (guided) {
        solver.GuideAfter(0);
        if (mode == 2) solver.WitnessAfter(0);
        if (mode == 3) solver.ByGroupsAfter(0);
        solver.Reset();
      }
      Budget b;
      b.seconds = 10.0;
      solver.Run(b);
      const SolveResult& r = solver.Result();
      const char* order = mode == 3   ? " (by groups)"
                          : mode == 2 ? " (guided, sets carried)"
                          : guided    ? " (guided)"
                                      : "";
      ASSERT_NE(r.verdict, Verdict::TimedOut) << "seed " << seed << order;
      // Every order found by groups replays (else the search would have gone back to taps).
      ASSERT_FALSE(solver.ByGroupsBroken()) << "seed " << seed << order;
      ASSERT_EQ(r.verdict == Verdict::Won, wins)
          << "seed " << seed << order << ": the solver says " << VerdictName(r.verdict);
      if (!wins) continue;
      Play p = rules.Start();
      for (int car : r.order) {
        ASSERT_TRUE(rules.CanLeave(p, car)) << "seed " << seed << order << ": car " << car << " cannot leave";
        rules.Leave(p, car);
      }
      EXPECT_EQ(rules.Judge(p), Outcome::Won) << "seed " << seed << order;
    }
  }
  // Both verdicts are well represented, and so are lots searched by groups.
  EXPECT_GT(won, 400);
  EXPECT_GT(lost, 400);
  EXPECT_GT(byGroups, 2000);
}

}  // namespace
}  // namespace zorvane::levels
