/*
 * Searches depth-first for an order of car departures that seats every group of passengers. Each
 * step judges a lot, copies it, sends out one car that can leave and boards passengers until
 * nothing more moves, so every lot judged is at rest. Lots from which no order wins go into a hash
 * set shared by all branches, beside the path of cars taken so far. Sets of cars are 64-bit masks
 * and parked cars are packed into one integer, which is what bounds the size of lot accepted.
 */
#include "bench/legacy/LegacySolver.h"

#include <chrono>
#include <unordered_set>

namespace zorvane::levels::legacy {

namespace {
std::uint64_t Bit(int i) { return std::uint64_t{1} << i; }
// One set bit per passenger: a group of three gives (1 << 3) - 1 = 7, seats 0 to 2 waiting.
std::uint8_t FullSeats(const std::vector<Passenger>& g) { return static_cast<std::uint8_t>((1u << g.size()) - 1u); }
}  // namespace

// Keeps a reference to the lot, which must outlive this object. Each lane becomes a mask: cars 1
// and 2 ahead give 6. The remainder by 64 keeps the shift defined for lots with more cars, since
// this runs before Run turns them away.
Rules::Rules(const Lot& lot) : lot_(lot) {
  for (const auto& c : lot.cars) {
    std::uint64_t m = 0;
    for (int j : c.lane) m |= std::uint64_t{1} << (j % 64);
    lane_.push_back(m);
  }
}

Play Rules::Start() const {
  Play p;
  // With no groups at all, group 0 is already past the end and Judge calls the lot won.
  p.seats = lot_.groups.empty() ? 0 : FullSeats(lot_.groups.front());
  return p;
}

bool Rules::Standing(const Play& p, int car) const {
  if (p.gone & Bit(car)) return false;
  const LotCar& c = lot_.cars[static_cast<std::size_t>(car)];
  if (c.queue < 0 || c.queuePos == 0) return true;
  // A queued car stands only once the one before it has gone: in a queue {4, 7, 9}, car 9 waits
  // for the bit of car 7. Until then it cannot leave and blocks no lane.
  return (p.gone & Bit(lot_.queues[static_cast<std::size_t>(c.queue)][static_cast<std::size_t>(c.queuePos - 1)])) != 0;
}

bool Rules::CanLeave(const Play& p, int car) const {
  if (!Standing(p, car) || p.parkedCount >= lot_.points || p.parkedCount >= static_cast<int>(p.parked.size()))
    return false;
  const LotCar& c = lot_.cars[static_cast<std::size_t>(car)];
  if (c.laneShut) return false;
  if (c.releaser >= 0 && !(p.gone & Bit(c.releaser))) return false;
  // Each turn clears the lowest set bit, so a mask of 10 visits cars 1 and 3.
  for (std::uint64_t lane = lane_[static_cast<std::size_t>(car)]; lane; lane &= lane - 1) {
    const int j = __builtin_ctzll(lane);
    if (Standing(p, j)) return false;
  }
  return true;
}

bool Rules::Wanted(const Play& p, int car) const {
  if (p.group >= static_cast<int>(lot_.groups.size())) return false;
  const auto& g = lot_.groups[static_cast<std::size_t>(p.group)];
  const LotCar& c = lot_.cars[static_cast<std::size_t>(car)];
  for (std::size_t s = 0; s < g.size(); ++s)
    if ((p.seats & (1u << s)) && g[s].color == c.color && g[s].reserve == c.reserve) return true;
  return false;
}

void Rules::Leave(Play& p, int car) const {
  // The bit is set as the car parks, not when it fills, so a parked car no longer blocks a lane or
  // holds back its queue.
  p.gone |= Bit(car);
  p.parked[static_cast<std::size_t>(p.parkedCount++)] = static_cast<std::int8_t>(car);
  Board(p);
}

// One boarding at a time: the earliest-arrived parked car that a waiting passenger takes, that
// passenger being the lowest seat of its kind; then the next group moves up when one is empty.
void Rules::Board(Play& p) const {
  // Every boarding restarts the scan from the earliest car, because the list has shifted and a new
  // group may want a car passed over before. A pass without a boarding ends it.
  for (;;) {
    if (p.group >= static_cast<int>(lot_.groups.size())) return;
    const auto& g = lot_.groups[static_cast<std::size_t>(p.group)];
    bool boarded = false;
    for (int k = 0; k < p.parkedCount && !boarded; ++k) {
      const LotCar& c = lot_.cars[static_cast<std::size_t>(p.parked[static_cast<std::size_t>(k)])];
      for (std::size_t s = 0; s < g.size(); ++s) {
        if (!(p.seats & (1u << s)) || g[s].color != c.color || g[s].reserve != c.reserve) continue;
        p.seats = static_cast<std::uint8_t>(p.seats & ~(1u << s));
        // Closes the gap and keeps arrival order: {4, 7, 2} without its first car becomes {7, 2}.
        // The slot past parkedCount keeps an old value that is not read.
        for (int m = k; m + 1 < p.parkedCount; ++m)
          p.parked[static_cast<std::size_t>(m)] = p.parked[static_cast<std::size_t>(m + 1)];
        --p.parkedCount;
        boarded = true;
        break;
      }
    }
    if (!boarded) return;
    if (p.seats == 0) {
      // After the last group, group equals the number of groups, which is how Judge recognises a
      // win.
      ++p.group;
      if (p.group < static_cast<int>(lot_.groups.size()))
        p.seats = FullSeats(lot_.groups[static_cast<std::size_t>(p.group)]);
    }
  }
}

Outcome Rules::Judge(const Play& p) const {
  if (p.group >= static_cast<int>(lot_.groups.size())) return Outcome::Won;
  if (p.parkedCount >= lot_.points) {
    // The game calls it lost only when no parked car has a front passenger's colour; a colour
    // match whose reserve flag differs leaves the lot full and still, which is as dead.
    const auto& g = lot_.groups[static_cast<std::size_t>(p.group)];
    for (int k = 0; k < p.parkedCount; ++k)
      for (std::size_t s = 0; s < g.size(); ++s)
        if ((p.seats & (1u << s)) &&
            g[s].color == lot_.cars[static_cast<std::size_t>(p.parked[static_cast<std::size_t>(k)])].color)
          return Outcome::Stuck;
    return Outcome::Lost;
  }
  for (int i = 0; i < Cars(); ++i)
    if (CanLeave(p, i)) return Outcome::Playing;
  // Points are free, but no car can reach one.
  return Outcome::Stuck;
}

namespace {

struct Key {
  std::uint64_t gone;
  std::uint64_t parked;
  std::uint32_t rest;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::uint64_t h = k.gone * 0x9E3779B97F4A7C15ull;
    h ^= k.parked + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= k.rest + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

// Seven bits per parked car, stored as index + 1 so that car 0 differs from an empty place. Cars
// {0, 5} give 1 << 7 | 6 = 134, and {5, 0} give 769, so arrival order counts. Nine cars take 63
// bits. In the last field the group sits above the eight seat bits.
Key KeyOf(const Play& p) {
  std::uint64_t parked = 0;
  for (int k = 0; k < p.parkedCount; ++k)
    parked = parked << 7 | (static_cast<std::uint64_t>(p.parked[static_cast<std::size_t>(k)]) + 1);
  return {p.gone, parked, static_cast<std::uint32_t>(p.group) << 8 | p.seats};
}

constexpr std::size_t kMaxRemembered = 8'000'000;

class Search {
 public:
  Search(const Lot& lot, double maxSeconds)
      : rules_(lot),
        deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(maxSeconds))) {}

  SolveResult Run() {
    const auto start = std::chrono::steady_clock::now();
    SolveResult r;
    // Beyond these limits the car masks, the parked array and the packed key would no longer hold
    // a lot.
    if (rules_.Cars() > kMaxCars || rules_.lot().points > 9) {
      r.verdict = Verdict::TooLarge;
      return r;
    }
    const bool won = Dive(rules_.Start());
    // path_ is empty again unless the search won, so it adds only the lots along the winning
    // order.
    r.states = static_cast<long long>(dead_.size()) + static_cast<long long>(path_.size());
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (won) {
      r.verdict = Verdict::Won;
      r.order = path_;
    } else {
      r.verdict = timedOut_ ? Verdict::TimedOut : Verdict::NoWin;
    }
    return r;
  }

 private:
  // True leaves path_ holding the winning order; false restores it, and means either a dead lot or
  // that time ran out, which timedOut_ tells apart.
  bool Dive(const Play& p) {
    const Outcome o = rules_.Judge(p);
    if (o == Outcome::Won) return true;
    if (o != Outcome::Playing) return false;
    const Key key = KeyOf(p);
    if (dead_.count(key)) return false;
    // Out of time, or of the memory that remembering dead lots takes: either way, no verdict.
    if ((++visits_ & 1023) == 0 && (std::chrono::steady_clock::now() > deadline_ || dead_.size() > kMaxRemembered))
      timedOut_ = true;
    if (timedOut_) return false;
    // Cars a passenger waits for first: they free their point at once.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < rules_.Cars(); ++i) {
        // The first pass takes only wanted cars and the second only the others, so each car that
        // can leave is tried once.
        if (!rules_.CanLeave(p, i) || rules_.Wanted(p, i) != (pass == 0)) continue;
        Play next = p;
        rules_.Leave(next, i);
        path_.push_back(i);
        if (Dive(next)) return true;
        path_.pop_back();
        // Returns before the insert below: a lot whose orders were not all tried must not be
        // remembered as dead.
        if (timedOut_) return false;
      }
    }
    dead_.insert(key);
    return false;
  }

  Rules rules_;
  std::chrono::steady_clock::time_point deadline_;
  std::unordered_set<Key, KeyHash> dead_;
  std::vector<int> path_;
  long long visits_ = 0;
  bool timedOut_ = false;
};

}  // namespace

SolveResult Solve(const Lot& lot, double maxSeconds) { return Search(lot, maxSeconds).Run(); }

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Won:
      return "won";
    case Verdict::NoWin:
      return "no winning order";
    case Verdict::TimedOut:
      return "timed out";
    case Verdict::TooLarge:
      return "too large to search";
  }
  return "?";
}

}  // namespace zorvane::levels::legacy
