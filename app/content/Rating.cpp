#include "app/content/Rating.h"

#include "app/content/Screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace zorvane::levels {

namespace {

std::size_t U(long long i) { return static_cast<std::size_t>(i); }

// Longest wait chain at the start: a car waits for those standing in its lane, for its releaser
// and for the car before it in its queue.
int Depth(const Lot& lot) {
  const int n = static_cast<int>(lot.cars.size());
  std::vector<int> memo(U(n), -1), onStack(U(n), 0);
  auto depth = [&](auto&& self, int i) -> int {
    if (memo[U(i)] >= 0) return memo[U(i)];
    if (onStack[U(i)]) return 0;  // a loop: the solver judges it
    onStack[U(i)] = 1;
    const LotCar& c = lot.cars[U(i)];
    int best = 0;
    auto wait = [&](int j) { best = std::max(best, 1 + self(self, j)); };
    for (int j : c.lane)
      if (j != i && (lot.cars[U(j)].queue < 0 || lot.cars[U(j)].queuePos == 0)) wait(j);
    if (c.releaser >= 0) wait(c.releaser);
    if (c.queue >= 0 && c.queuePos > 0) wait(lot.queues[U(c.queue)][U(c.queuePos - 1)]);
    onStack[U(i)] = 0;
    return memo[U(i)] = best;
  };
  int best = 0;
  for (int i = 0; i < n; ++i) best = std::max(best, depth(depth, i));
  return best;
}

// Every position reachable from the start, numbered in the order of a breadth-first walk. A tap
// sends one car out, so a position's children lie one tap deeper and always have larger numbers:
// one pass from the last number back computes what the future holds, one pass forward what the
// past brought.
class Graph {
 public:
  explicit Graph(const Lot& lot) : rules_(lot), table_(rules_.KeyWords()), moves_(U(rules_.Cars()) + 1) {}

  bool Build(std::size_t maxBytes) {
    const std::size_t W = U(rules_.KeyWords());
    std::vector<std::uint64_t> key(W);
    rules_.Key(rules_.Start(), key.data());
    bool added = false;
    table_.Find(key.data(), 0, added, maxBytes);
    keys_.insert(keys_.end(), key.begin(), key.end());
    for (std::size_t s = 0; s < Size(); ++s) {
      const Play p = At(s);
      outcome_.push_back(rules_.Judge(p));
      if (outcome_.back() != Outcome::Playing) continue;
      const int n = rules_.Moves(p, moves_.data());
      for (int m = 0; m < n; ++m) {
        Play next = p;
        rules_.Leave(next, moves_[U(m)].car);
        rules_.Key(next, key.data());
        const long long id = table_.Find(key.data(), static_cast<long long>(Size()), added, maxBytes);
        if (id < 0) return false;
        if (added) keys_.insert(keys_.end(), key.begin(), key.end());
        if (Bytes() > maxBytes) return false;
      }
    }
    return true;
  }

  std::size_t Size() const { return keys_.size() / U(rules_.KeyWords()); }
  std::size_t Bytes() const { return table_.Bytes() + keys_.capacity() * sizeof(std::uint64_t) + outcome_.capacity(); }

  Play At(std::size_t s) const { return rules_.Unkey(&keys_[s * U(rules_.KeyWords())]); }

  struct Edge {
    std::size_t child;
    int count;
    bool wanted;
  };
  // The children of s, each with how many cars lead there and whether a passenger wants the car.
  // The list lives until the next call.
  const std::vector<Edge>& Children(std::size_t s) {
    const Play p = At(s);
    const int n = rules_.Moves(p, moves_.data());
    scratch_.resize(U(rules_.KeyWords()));
    edges_.clear();
    for (int m = 0; m < n; ++m) {
      Play next = p;
      const Move mv = moves_[U(m)];
      rules_.Leave(next, mv.car);
      rules_.Key(next, scratch_.data());
      edges_.push_back({U(table_.Get(scratch_.data())), mv.count, rules_.Wanted(p, mv.car)});
    }
    return edges_;
  }

  long long IdOf(const Play& p) {
    scratch_.resize(U(rules_.KeyWords()));
    rules_.Key(p, scratch_.data());
    return table_.Get(scratch_.data());
  }

  Outcome OutcomeOf(std::size_t s) const { return outcome_[s]; }
  const Rules& rules() const { return rules_; }

 private:
  Rules rules_;
  PositionTable table_;
  std::vector<std::uint64_t> keys_;
  std::vector<Outcome> outcome_;
  std::vector<Move> moves_;
  std::vector<std::uint64_t> scratch_;
  std::vector<Edge> edges_;
};

// Chance to win, and where losses start and show, for one way of choosing among the taps.
PolicyRating RatePolicy(Graph& g, const std::vector<char>& winnable, bool greedy) {
  const std::size_t n = g.Size();
  std::vector<double> win(n, 0), rest(n, 0);
  std::vector<int> longest(n, 0);  // the most taps this way of playing can still make
  auto weighOut = [&](std::size_t s, auto&& each) {
    const auto& edges = g.Children(s);
    // The greedy player keeps to wanted cars whenever one can go.
    bool anyWanted = false;
    if (greedy)
      for (const auto& e : edges) anyWanted = anyWanted || e.wanted;
    double total = 0;
    for (const auto& e : edges)
      if (!anyWanted || e.wanted) total += e.count;
    for (const auto& e : edges)
      if (!anyWanted || e.wanted) each(e.child, e.count / total);
  };
  for (std::size_t s = n; s-- > 0;) {
    const Outcome o = g.OutcomeOf(s);
    if (o != Outcome::Playing) {
      win[s] = o == Outcome::Won ? 1 : 0;
      continue;
    }
    double w = 0, r = 0;
    int most = 0;
    weighOut(s, [&](std::size_t c, double pr) {
      w += pr * win[c];
      r += pr * rest[c];
      most = std::max(most, longest[c]);
    });
    longest[s] = 1 + most;
    win[s] = w;
    rest[s] = 1 + r;
  }
  PolicyRating out;
  out.win = win[0];
  std::vector<double> mass(n, 0), fatal(U(g.rules().Cars()) + 2, 0);
  double delay = 0, lost = 0;
  mass[0] = 1;
  if (!winnable[0]) return out;
  for (std::size_t s = 0; s < n; ++s) {
    if (mass[s] == 0 || g.OutcomeOf(s) != Outcome::Playing) continue;
    const int move = g.At(s).taps + 1;
    weighOut(s, [&](std::size_t c, double pr) {
      const double m = mass[s] * pr;
      if (winnable[c]) {
        mass[c] += m;
      } else {
        fatal[U(move)] += m;
        delay += m * rest[c];
        out.worstDelay = std::max(out.worstDelay, longest[c]);
        lost += m;
      }
    });
  }
  if (lost <= 0) return out;
  double run = 0;
  for (std::size_t k = 0; k < fatal.size(); ++k) {
    run += fatal[k];
    if (run >= 0.5 * lost) {
      out.fatalMove = static_cast<int>(k);
      break;
    }
  }
  out.lossDelay = delay / lost;
  return out;
}

}  // namespace

int BlockingDepth(const Lot& lot) { return Depth(lot); }

namespace {

double Round(double x, double unit) { return std::round(x / unit) * unit; }

}  // namespace

double Score(const Rating& r) {
  if (!r.exact) return -1;
  // Random play sets the floor, the greedy player's losses weigh most (that is how people play),
  // real decisions add, and a loss that shows long after its cause is harder to learn from.
  const double randomLoss = std::min(-r.randomLog10, 15.0);
  const double greedyLoss = 1.0 - r.greedy.win;
  const double hidden = r.greedy.lossDelay > 0 ? std::min(r.greedy.lossDelay, 12.0) : 0.0;
  const double s = 2.0 * randomLoss + 20.0 * greedyLoss + 0.5 * std::max(0, r.decisions) + 0.25 * hidden;
  return Round(s, 0.01);
}

Rating Rate(const Lot& lot, const RateOptions& o) {
  Rating r;
  r.cars = static_cast<int>(lot.cars.size());
  r.groups = static_cast<int>(lot.groups.size());
  r.points = lot.points;
  std::set<std::pair<int, bool>> kinds;
  for (const auto& c : lot.cars) kinds.insert({c.color, c.reserve});
  r.kinds = static_cast<int>(kinds.size());
  r.blockingDepth = Depth(lot);

  const SolveResult best = Solve(lot, o.solve);
  r.verdict = best.verdict;
  if (best.verdict == Verdict::TooLarge) return r;

  r.sparePoints = best.verdict == Verdict::Won ? 0 : -1;
  if (best.verdict == Verdict::Won) {
    Lot fewer = lot;
    while (fewer.points > 1) {
      --fewer.points;
      const SolveResult s = Solve(fewer, o.solve);
      if (s.verdict != Verdict::Won) {
        if (s.verdict == Verdict::TimedOut) r.sparePoints = -1;
        break;
      }
      r.sparePoints = lot.points - fewer.points;
    }
  }

  Graph g(lot);
  r.exact = g.Build(o.bytes);
  r.positions = static_cast<long long>(g.Size());
  if (!r.exact) return r;
  const std::size_t n = g.Size();
  std::vector<char> winnable(n, 0);
  for (std::size_t s = n; s-- > 0;) {
    const Outcome out = g.OutcomeOf(s);
    if (out != Outcome::Playing) {
      winnable[s] = out == Outcome::Won;
      continue;
    }
    for (const auto& e : g.Children(s)) winnable[s] = winnable[s] || winnable[e.child];
  }
  r.random = RatePolicy(g, winnable, false);
  r.greedy = RatePolicy(g, winnable, true);
  r.randomLog10 = r.random.win > 0 ? std::log10(r.random.win) : -99;

  if (best.verdict == Verdict::Won) {
    r.decisions = 0;
    const Rules& rules = g.rules();
    Play p = rules.Start();
    for (int car : best.order) {
      const long long s = g.IdOf(p);
      int choices = 0;
      bool losing = false;
      for (const auto& e : g.Children(U(s))) {
        ++choices;
        losing = losing || !winnable[e.child];
      }
      if (choices > 1 && losing) ++r.decisions;
      rules.Leave(p, car);
    }
  }
  const ScreenVerdict screen = WinnableFromScreen(lot, o.screenNodes);
  r.onScreen = screen == ScreenVerdict::Yes ? 1 : screen == ScreenVerdict::No ? 0 : -1;
  r.score = Score(r);
  return r;
}

}  // namespace zorvane::levels

namespace zorvane::levels {

double CurveGreedyTarget(int level) {
  if (level <= 5) return 1.0;
  // Per place in a chapter: the first level rests, the fifth spikes, the sixth rests, the tenth
  // is the boss.
  static constexpr double kShape[kLevelsPerChapter] = {0.05, 0, -0.02, -0.03, -0.05, 0.03, 0, -0.02, -0.03, -0.05};
  const double base = 1.0 - 0.75 * (level - 5) / 95.0;
  return std::clamp(base + kShape[(level - 1) % kLevelsPerChapter], 0.0, 1.0);
}

// What each place asks: tutorials that teach (1-2 may not be lost, 3-5 may by careless taps),
// then the greedy player's chance inside a narrow band round the curve's aim, so the curve falls
// smoothly with no wall; random play must lose more further on, so an easy level placed late is
// caught; on the first sixty levels every loss shows within three taps of its cause.
const std::vector<Band>& CurveBands() {
  static const std::vector<Band> bands = [] {
    std::vector<Band> out;
    out.push_back({1, 2, 0.95, 1, -99, 0, 0, 5, -1, "first taps: the greedy player always wins"});
    out.push_back(
        {3, 5, 0.95, 1, -99, -0.0044, 0, 10, -1, "a tutorial that can be lost (random play wins at most 99 %)"});
    for (int n = 6; n <= 100; ++n) {
      const double aim = CurveGreedyTarget(n);
      const double maxRandom = n <= 20 ? -0.0044 : -0.155;
      const char* why = n <= 20   ? "greedy play near the curve; random play wins at most 99 %"
                        : n <= 60 ? "greedy play near the curve; random play wins at most 70 %"
                                  : "greedy play near the curve; random play wins at most 70 %; losses may show late";
      out.push_back(
          {n, n, std::max(0.0, aim - 0.07), std::min(1.0, aim + 0.07), -99, maxRandom, 0, 1e9, n <= 60 ? 3 : -1, why});
    }
    return out;
  }();
  return bands;
}

const std::vector<Waiver>& KnownMisfits() {
  static const std::vector<Waiver> misfits = {};
  return misfits;
}

std::vector<std::string> OutOfBand(int level, const Rating& r) {
  std::vector<std::string> out;
  const Band* band = nullptr;
  for (const Band& b : CurveBands())
    if (level >= b.first && level <= b.last) band = &b;
  if (!band) return {"level " + std::to_string(level) + " has no band in the curve"};
  if (!r.exact) return {"too many positions to rate exactly"};
  char buf[200];
  auto check = [&](double v, double lo, double hi, const char* what) {
    if (v >= lo - 1e-12 && v <= hi + 1e-12) return;
    std::snprintf(buf, sizeof buf, "%s %.4g is outside [%.4g, %.4g] for place %d (%s)", what, v, lo, hi, level,
                  band->why);
    out.push_back(buf);
  };
  check(r.greedy.win, band->minGreedy, band->maxGreedy, "greedy win");
  check(r.randomLog10, band->minRandomLog10, band->maxRandomLog10, "log10 random win");
  check(r.score, band->minScore, band->maxScore, "score");
  if (band->maxWorstDelay >= 0) {
    check(r.random.worstDelay, -1, band->maxWorstDelay, "taps until a random loss shows");
    check(r.greedy.worstDelay, -1, band->maxWorstDelay, "taps until a greedy loss shows");
  }
  return out;
}

}  // namespace zorvane::levels
