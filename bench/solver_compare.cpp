// The level solver against the ones before it, on the same lots, in one run: time, positions
// searched and the memory held at the peak, beside the goal for a large lot (settled within 1 s and
// 200 MB). The peak is the larger of two counts: every operator new, and what the process really
// holds resident (the table of positions is taken as zero pages, which operator new never sees, so
// the resident high-water mark is reset before each search and read after it).
//
//   build/release/bench/zv_solver_compare [seconds]
//   build/release/bench/zv_solver_compare seconds columns rows queues points seed shuffle [trap]
//   build/release/bench/zv_solver_compare seconds columns rows queues points seed shuffle new
//     (a made-up lot of the second kind, by all solvers, or by this version alone)
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "app/content/Solver.h"
#include "bench/legacy/LegacySolver.h"
#include "bench/legacy/PreviousSolver.h"

namespace {
std::atomic<std::size_t> g_now{0}, g_peak{0};
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const std::size_t now = g_now += n;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  g_now -= *reinterpret_cast<std::size_t*>(base);
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace zl = zorvane::levels;

namespace {

long Kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return -1;
}

// Peak memory of one search: the operator-new count and the resident set both start here.
struct Peak {
  std::size_t heapBefore = 0;
  long rssBefore = -1;
  bool rssTrue = false;
  Peak() {
    // Freed heap pages go back first, so that a search cannot reuse resident pages unseen.
    malloc_trim(0);
    // "5" resets the resident high-water mark to what is resident now.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    rssTrue = static_cast<bool>(reset);
    rssBefore = Kb("VmRSS:");
    heapBefore = g_now;
    g_peak = heapBefore;
  }
  double Mb() const {
    const double heap = static_cast<double>(g_peak - heapBefore) / (1 << 20);
    const long hwm = Kb("VmHWM:");
    const double rss = rssTrue && hwm >= 0 && rssBefore >= 0 ? static_cast<double>(hwm - rssBefore) / 1024 : 0;
    return std::max(heap, rss);
  }
};

// A made-up lot with no geometry: `columns` × `rows` lot cars facing north, each with the cars
// ahead of it in its lane; `queues` queues of `queueCars`; colours from a fixed sequence; the
// passengers take the cars' colours in a shuffled order, and `trap` adds a last group nobody can
// take, so that every order has to be tried.
zl::Lot MakeLot(int columns, int rows, int queues, int queueCars, int colours, int points, bool trap, unsigned seed,
                std::size_t shuffle = 3) {
  zl::Lot lot;
  lot.points = points;
  unsigned x = seed;
  auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 8; };
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      zl::LotCar car;
      car.id = "c" + std::to_string(c) + "_" + std::to_string(r);
      car.color = static_cast<int>(next() % static_cast<unsigned>(colours));
      for (int a = r + 1; a < rows; ++a) car.lane.push_back(c * rows + a);
      lot.cars.push_back(car);
    }
  for (int q = 0; q < queues; ++q) {
    auto& list = lot.queues.emplace_back();
    for (int k = 0; k < queueCars; ++k) {
      zl::LotCar car;
      car.id = "q" + std::to_string(q) + "_" + std::to_string(k);
      car.color = static_cast<int>(next() % static_cast<unsigned>(colours));
      car.queue = q;
      car.queuePos = k;
      list.push_back(static_cast<int>(lot.cars.size()));
      lot.cars.push_back(car);
    }
  }
  // Passengers: every car's colour once, in an order a careful player can serve (cars taken
  // front row first, columns round-robin), with a little shuffle.
  std::vector<int> order;
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c) order.push_back(lot.cars[static_cast<std::size_t>(c * rows + r)].color);
  for (int k = 0; k < queueCars; ++k)
    for (int q = 0; q < queues; ++q)
      order.insert(
          order.begin() +
              static_cast<long>(std::min<std::size_t>(order.size(), static_cast<std::size_t>(k * 6 + q * 2))),
          lot.cars[static_cast<std::size_t>(lot.queues[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)])]
              .color);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::swap(order[i], order[i + next() % std::min(shuffle + 1, order.size() - i)]);
  while (order.size() % 3) order.pop_back();
  for (std::size_t i = 0; i < order.size(); i += 3)
    lot.groups.push_back({{order[i], false}, {order[i + 1], false}, {order[i + 2], false}});
  if (trap) lot.groups.push_back({{99, false}, {99, false}, {99, false}});
  return lot;
}

struct Row {
  const char* solver;
  const char* verdict;
  long long states;
  double seconds;
  double mb;
};

Row RunNew(const zl::Lot& lot, double seconds) {
  const Peak peak;
  zl::Budget b;
  b.seconds = seconds;
  b.bytes = std::size_t{200} << 20;  // the default budget: over it the search gives up
  const zl::SolveResult r = zl::Solve(lot, b);
  return {"this version", zl::VerdictName(r.verdict), r.states, r.seconds, peak.Mb()};
}

Row RunPrevious(const zl::Lot& lot, double seconds) {
  const Peak peak;
  zl::previous::Budget b;
  b.seconds = seconds;
  const zl::previous::SolveResult r = zl::previous::Solve(lot, b);
  return {"before this version", zl::previous::VerdictName(r.verdict), r.states, r.seconds, peak.Mb()};
}

Row RunOld(const zl::Lot& lot, double seconds) {
  const Peak peak;
  const zl::legacy::SolveResult r = zl::legacy::Solve(lot, seconds);
  return {"keyed by parked order", zl::legacy::VerdictName(r.verdict), r.states, r.seconds, peak.Mb()};
}

}  // namespace

int main(int argc, char** argv) {
  const double limit = argc > 1 ? std::atof(argv[1]) : 60.0;
  if (argc > 7) {  // explore: columns rows queues points seed shuffle [trap | new]
    const bool onlyNew = argc > 8 && std::strcmp(argv[8], "new") == 0;
    const zl::Lot lot =
        MakeLot(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), 5, 10, std::atoi(argv[5]),
                argc > 8 && !onlyNew, static_cast<unsigned>(std::atoi(argv[6])),
                static_cast<std::size_t>(std::atoi(argv[7])));
    if (onlyNew) {
      const Row r = RunNew(lot, limit);
      std::printf("%s %s %lld %.3f %.1f\n", r.solver, r.verdict, r.states, r.seconds, r.mb);
      return 0;
    }
    Row rows[3] = {RunOld(lot, limit), RunPrevious(lot, limit), RunNew(lot, limit)};
    for (const Row& r : rows) std::printf("%s %s %lld %.3f %.1f\n", r.solver, r.verdict, r.states, r.seconds, r.mb);
    return 0;
  }
  struct Case {
    const char* name;
    zl::Lot lot;
    bool goal;  // a large lot the goal speaks of
  };
  const Case cases[] = {
      {"60 cars, 3 points, no order wins", MakeLot(10, 6, 0, 0, 10, 3, false, 1, 40), false},
      {"60 cars, 5 points, no order wins", MakeLot(10, 6, 0, 0, 10, 5, false, 1, 40), true},
      {"60 cars, 5 points, winnable", MakeLot(10, 6, 0, 0, 10, 5, false, 2, 40), false},
      {"100 cars, 8 queues, 6 points, winnable", MakeLot(10, 6, 8, 5, 10, 6, false, 2, 40), true},
      {"100 cars, 8 queues, 4 points, winnable", MakeLot(10, 6, 8, 5, 10, 4, false, 3, 40), true},
      {"100 cars, 8 queues, 3 points, no win, early", MakeLot(10, 6, 8, 5, 10, 3, false, 6, 40), true},
      {"100 cars, 8 queues, 6 points, deep win", MakeLot(10, 6, 8, 5, 10, 6, false, 1, 40), true},
      // The slowest of 180 lots explored (10 × 6 lot cars, 0, 4 or 8 queues, 3 to 7 points, seeds
      // 1 to 12) before the forced cars were counted: a late win, and two that filled the table
      // (seed 4's loss took some 42 million positions then; both now show at the start).
      {"80 cars, 4 queues, 5 points, late win", MakeLot(10, 6, 4, 5, 10, 5, false, 5, 40), true},
      {"80 cars, 4 queues, 4 points, seed 4", MakeLot(10, 6, 4, 5, 10, 4, false, 4, 40), true},
      {"100 cars, 8 queues, 3 points, seed 7", MakeLot(10, 6, 8, 5, 10, 3, false, 7, 40), true},
      // The slowest of those 180 once the forced cars were counted: a win, and two that filled the
      // table. Neither has a winning order: seed 11 settles by groups in some 370,000 positions;
      // seed 1 took 60 million and a 1.5 GB table.
      {"80 cars, 4 queues, 6 points, seed 4", MakeLot(10, 6, 4, 5, 10, 6, false, 4, 40), true},
      {"80 cars, 4 queues, 4 points, seed 11", MakeLot(10, 6, 4, 5, 10, 4, false, 11, 40), true},
      {"100 cars, 8 queues, 4 points, seed 1", MakeLot(10, 6, 8, 5, 10, 4, false, 1, 40), true},
  };
  std::printf("%-46s  %-22s  %-22s  %10s  %9s  %9s\n", "lot", "solver", "verdict", "positions", "seconds", "peak MB");
  for (const Case& c : cases) {
    Row rows[3] = {RunOld(c.lot, limit), RunPrevious(c.lot, limit), RunNew(c.lot, limit)};
    if (static_cast<int>(c.lot.cars.size()) > zl::legacy::kMaxCars) rows[0].verdict = "refused: over 63 cars";
    for (const Row& r : rows)
      std::printf("%-46s  %-22s  %-22s  %10lld  %9.3f  %9.1f\n", c.name, r.solver, r.verdict, r.states, r.seconds,
                  r.mb);
    if (c.goal) {
      const Row& now = rows[2];
      const bool settled = std::string(now.verdict) == zl::VerdictName(zl::Verdict::Won) ||
                           std::string(now.verdict) == zl::VerdictName(zl::Verdict::NoWin);
      std::printf("%-46s  %-22s  %-22s  %10s  %9.3f  %9.1f\n", c.name, "goal",
                  settled && now.seconds <= 1.0 && now.mb <= 200 ? "met" : "missed", "", 1.0, 200.0);
    }
  }
  return 0;
}
