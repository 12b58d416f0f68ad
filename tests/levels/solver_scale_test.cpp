// The solver on lots past what the small random ones reach: a queue car whose leaving lets the next
// one roll into a lane its head left clear, and made-up lots of 60 to 100 cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/content/Solver.h"

namespace zorvane::levels {
namespace {

LotCar Car(const std::string& id, int colour) {
  LotCar c;
  c.id = id;
  c.color = colour;
  return c;
}

void ExpectWinningOrder(const Lot& lot, const SolveResult& r) {
  ASSERT_EQ(r.verdict, Verdict::Won);
  const Rules rules(lot);
  Play p = rules.Start();
  for (int car : r.order) {
    ASSERT_TRUE(rules.CanLeave(p, car)) << "car " << car << " cannot leave";
    rules.Leave(p, car);
  }
  EXPECT_EQ(rules.Judge(p), Outcome::Won);
}

TEST(SolverQueues, ALaneClearWhileTheQueueHeadStandsIsUsedBeforeTheHeadLeaves) {
  // A green lot car whose lane holds the second and third cars of a queue, not its head. Sending the
  // red head first (its passenger is first) rolls the blue car into that lane, and clearing it
  // fills both points. The win parks the green car first, while the head still stands.
  Lot lot;
  lot.points = 2;
  lot.cars = {Car("green", 1), Car("red", 0), Car("blue", 2), Car("yellow", 3)};
  lot.queues = {{1, 2, 3}};
  for (int k = 0; k < 3; ++k) {
    lot.cars[static_cast<std::size_t>(k + 1)].queue = 0;
    lot.cars[static_cast<std::size_t>(k + 1)].queuePos = k;
  }
  lot.cars[0].lane = {2, 3};
  lot.groups = {{{0, false}}, {{1, false}}, {{2, false}}};
  const SolveResult r = Solve(lot, 5.0);
  ExpectWinningOrder(lot, r);
  EXPECT_EQ(r.order.front(), 0);
}

// The benchmark's made-up lot: `columns` × `rows` lot cars facing north, each with the cars ahead of
// it in its lane; `queues` queues of five; ten colours (unless asked); passengers of the cars'
// colours, front rows first with a shuffle of 40 (unless asked), in groups of three.
Lot MadeUpLot(int columns, int rows, int queues, int points, unsigned seed, unsigned colours = 10,
              std::size_t shuffle = 40) {
  Lot lot;
  lot.points = points;
  unsigned x = seed;
  auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 8; };
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      LotCar car = Car("c" + std::to_string(c) + "_" + std::to_string(r), static_cast<int>(next() % colours));
      for (int a = r + 1; a < rows; ++a) car.lane.push_back(c * rows + a);
      lot.cars.push_back(car);
    }
  for (int q = 0; q < queues; ++q) {
    auto& list = lot.queues.emplace_back();
    for (int k = 0; k < 5; ++k) {
      LotCar car = Car("q" + std::to_string(q) + "_" + std::to_string(k), static_cast<int>(next() % colours));
      car.queue = q;
      car.queuePos = k;
      list.push_back(static_cast<int>(lot.cars.size()));
      lot.cars.push_back(car);
    }
  }
  std::vector<int> order;
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c) order.push_back(lot.cars[static_cast<std::size_t>(c * rows + r)].color);
  for (int k = 0; k < 5 && queues > 0; ++k)
    for (int q = 0; q < queues; ++q)
      order.insert(order.begin() + static_cast<long>(std::min<std::size_t>(order.size(), static_cast<std::size_t>(k * 6 + q * 2))),
                   lot.cars[static_cast<std::size_t>(lot.queues[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)])].color);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::swap(order[i], order[i + next() % std::min<std::size_t>(shuffle + 1, order.size() - i)]);
  while (order.size() % 3) order.pop_back();
  for (std::size_t i = 0; i < order.size(); i += 3)
    lot.groups.push_back({{order[i], false}, {order[i + 1], false}, {order[i + 2], false}});
  return lot;
}

TEST(SolverScale, SettlesLargeLotsWithinAFewTensOfThousandsOfPositions) {
  struct Case {
    const char* name;
    Lot lot;
    Verdict verdict;
    long long positions;  // a bound with room above what it takes now
  };
  const Case cases[] = {
      // Found only after some 3.8 million positions in plain order.
      {"100 cars, 8 queues, 6 points, deep win", MadeUpLot(10, 6, 8, 6, 1), Verdict::Won, 60000},
      {"60 cars, 3 points, no order wins", MadeUpLot(10, 6, 0, 3, 1), Verdict::NoWin, 100000},
      {"100 cars, 8 queues, 4 points", MadeUpLot(10, 6, 8, 4, 3), Verdict::Won, 20000},
      // Once some 2.5 million positions, 42 million, and not settled in 87 million: the cars every
      // order must send out settle the losses at the start and cut the win short.
      {"80 cars, 4 queues, 5 points, late win", MadeUpLot(10, 6, 4, 5, 5), Verdict::Won, 5000},
      {"80 cars, 4 queues, 4 points, seed 4", MadeUpLot(10, 6, 4, 4, 4), Verdict::NoWin, 1000},
      {"100 cars, 8 queues, 3 points, seed 7", MadeUpLot(10, 6, 8, 3, 7), Verdict::NoWin, 1000},
      // Some 204,000 and 90,000 positions while only the start looked for a set that fits each
      // group; carried from position to position, such sets cut both short.
      {"100 cars, 8 queues, 4 points, seed 6", MadeUpLot(10, 6, 8, 4, 6), Verdict::Won, 60000},
      {"100 cars, 8 queues, 5 points, seed 1", MadeUpLot(10, 6, 8, 5, 1), Verdict::Won, 60000},
      // Some 88,000 positions tap by tap with the sets carried along, and 5.3 million (a minute) for
      // the loss: searched by groups once past 40,000 positions, both settle soon after.
      {"80 cars, 4 queues, 6 points, seed 4", MadeUpLot(10, 6, 4, 6, 4), Verdict::Won, 50000},
      {"80 cars, 4 queues, 4 points, seed 11", MadeUpLot(10, 6, 4, 4, 11), Verdict::NoWin, 4000000},
  };
  for (const Case& c : cases) {
    Budget b;
    b.seconds = 60;
    b.nodes = c.positions;
    const SolveResult r = Solve(c.lot, b);
    EXPECT_EQ(r.verdict, c.verdict) << c.name << ": " << VerdictName(r.verdict) << " after " << r.states;
    if (c.verdict == Verdict::Won) ExpectWinningOrder(c.lot, r);
  }
}

// The search by groups from the start against the taps alone, on lots of 48 to 100 cars (car sets
// of two words) with fewer colours and points than the bench's: the same verdict wherever both
// settle, and every order found by groups replays.
TEST(SolverByGroups, AgreesWithTheTapsOnLargeLots) {
  int both = 0, lost = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    const Lot lot = MadeUpLot(8 + static_cast<int>(seed % 3), 6, static_cast<int>(seed % 4), 3 + static_cast<int>(seed % 3),
                              seed, 6 + seed % 5, 20 + seed % 30);
    Budget b;
    b.seconds = 60;
    b.nodes = 200000;
    Solver taps(lot);
    taps.ByGroupsAfter(std::numeric_limits<long long>::max());
    taps.Reset();
    const Verdict byTaps = taps.Run(b);
    Solver groups(lot);
    groups.ByGroupsAfter(0);
    groups.Reset();
    const Verdict byGroups = groups.Run(b);
    ASSERT_FALSE(groups.ByGroupsBroken()) << "seed " << seed;
    if (byGroups == Verdict::Won) ExpectWinningOrder(lot, groups.Result());
    if (byTaps == Verdict::TimedOut || byGroups == Verdict::TimedOut) continue;
    EXPECT_EQ(byTaps, byGroups) << "seed " << seed;
    ++both;
    lost += byTaps == Verdict::NoWin;
  }
  EXPECT_GT(both, 140);
  EXPECT_GT(lost, 20);
}

}  // namespace
}  // namespace zorvane::levels
