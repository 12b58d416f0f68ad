#include "app/content/Solver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

namespace zorvane::levels {

namespace {
// Counting bits is most of what the checks of a position do: without the processor's own
// instruction in the build, a call into the runtime library costs more than this.
inline int Pop(std::uint64_t x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}
bool SameKey(const std::uint64_t* a, const std::uint64_t* b, int words) {
  for (int w = 0; w < words; ++w)
    if (a[w] != b[w]) return false;
  return true;
}
std::uint8_t FullSeats(std::size_t seats) { return static_cast<std::uint8_t>((1u << seats) - 1u); }
std::size_t U(int i) { return static_cast<std::size_t>(i); }

bool InLane(const LotCar& c, int j) { return std::find(c.lane.begin(), c.lane.end(), j) != c.lane.end(); }

// Swapping the two cars changes nothing of the lot: same kind, both stand from the start, the same
// cars in their lanes, they are in the same cars' lanes, and neither releases a black car.
bool Interchangeable(const Lot& lot, int a, int b, const std::vector<int>& kind, const std::vector<char>& releases) {
  const LotCar& x = lot.cars[U(a)];
  const LotCar& y = lot.cars[U(b)];
  if (kind[U(a)] != kind[U(b)] || x.queue >= 0 || y.queue >= 0 || x.releaser != y.releaser ||
      x.laneShut != y.laneShut || releases[U(a)] || releases[U(b)])
    return false;
  if (InLane(x, b) || InLane(y, a)) return false;
  for (int j : x.lane)
    if (!InLane(y, j)) return false;
  for (int j : y.lane)
    if (!InLane(x, j)) return false;
  for (std::size_t k = 0; k < lot.cars.size(); ++k) {
    if (static_cast<int>(k) == a || static_cast<int>(k) == b) continue;
    if (InLane(lot.cars[k], a) != InLane(lot.cars[k], b)) return false;
  }
  return true;
}
}  // namespace

Rules::Rules(const Lot& lot, int maxPoints) : lot_(lot) {
  const int n = Cars();
  std::map<std::pair<int, bool>, int> kindOf;
  auto kind = [&](int colour, bool reserve) {
    auto [it, added] = kindOf.emplace(std::pair{colour, reserve}, static_cast<int>(kindOf.size()));
    return it->second;
  };
  carKind_.resize(U(n));
  for (int i = 0; i < n; ++i) carKind_[U(i)] = kind(lot.cars[U(i)].color, lot.cars[U(i)].reserve);
  for (const auto& g : lot.groups) {
    auto& seats = seatKind_.emplace_back();
    for (const auto& p : g) seats.push_back(kind(p.color, p.reserve));
    if (g.size() > 8 || g.empty()) fits_ = false;
  }
  kinds_ = static_cast<int>(kindOf.size());
  if (n > kMaxCars || kinds_ > kMaxKinds || lot.points > 255 || lot.points < 1) fits_ = false;

  queuePrev_.assign(U(n), -1);
  for (const auto& q : lot.queues)
    for (std::size_t k = 1; k < q.size(); ++k) queuePrev_[U(q[k])] = q[k - 1];
  std::vector<char> releases(U(n), 0);
  for (const auto& c : lot.cars)
    if (c.releaser >= 0) releases[U(c.releaser)] = 1;
  twinBefore_.assign(U(n), -1);
  twinNext_.assign(U(n), -1);
  // A car joins the set of the first earlier car it can swap with.
  for (int b = 0; b < n && fits_; ++b)
    for (int a = 0; a < b; ++a) {
      if (!Interchangeable(lot, a, b, carKind_, releases)) continue;
      int last = a;
      while (twinNext_[U(last)] >= 0) last = twinNext_[U(last)];
      twinNext_[U(last)] = b;
      twinBefore_[U(b)] = last;
      break;
    }
  kindCars_.assign(U(kinds_), {});
  for (int i = 0; i < n && fits_; ++i)
    if (!lot.cars[U(i)].laneShut) kindCars_[U(carKind_[U(i)])][U(i >> 6)] |= std::uint64_t{1} << (i & 63);
  needFrom_.assign(seatKind_.size() + 1, std::vector<int>(U(kinds_), 0));
  for (std::size_t g = seatKind_.size(); g-- > 0;) {
    needFrom_[g] = needFrom_[g + 1];
    for (int k : seatKind_[g]) ++needFrom_[g][U(k)];
  }
  liveWords_ = std::max(1, (n + 63) / 64);
  // What must go before each car: its lane, its releaser and the car before it in its queue, and
  // what must go before those. A queue's car stands only once those before it are gone: a lane
  // that holds its head must wait for the head, then for the next while that one is in the lane
  // too, and so on; a car past a gap may still be waiting behind the queue when the lane's car
  // leaves.
  must_.assign(U(n), {});
  if (fits_) {
    std::vector<char> inLane(U(n), 0);
    for (int i = 0; i < n; ++i) {
      const LotCar& c = lot.cars[U(i)];
      auto add = [&](int j) { must_[U(i)][U(j >> 6)] |= std::uint64_t{1} << (j & 63); };
      for (int j : c.lane) {
        inLane[U(j)] = 1;
        if (lot.cars[U(j)].queue < 0) add(j);
      }
      for (const auto& q : lot.queues)
        for (std::size_t k = 0; k < q.size() && inLane[U(q[k])]; ++k) add(q[k]);
      for (int j : c.lane) inLane[U(j)] = 0;
      if (c.releaser >= 0) add(c.releaser);
      if (queuePrev_[U(i)] >= 0) add(queuePrev_[U(i)]);
    }
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 0; i < n; ++i) {
        Bits grown = must_[U(i)];
        for (int w = 0; w < liveWords_; ++w)
          for (std::uint64_t m = must_[U(i)][U(w)]; m; m &= m - 1)
            for (int v = 0; v < liveWords_; ++v) grown[U(v)] |= must_[U(w * 64 + std::countr_zero(m))][U(v)];
        if (grown != must_[U(i)]) {
          must_[U(i)] = grown;
          changed = true;
        }
      }
    }
  }
  depth_.assign(U(n), 0);
  for (int i = 0; i < n && fits_; ++i) {
    for (int w = 0; w < liveWords_; ++w) depth_[U(i)] += Pop(must_[U(i)][U(w)]);
    // A lane holding a queue's car but not the one before it: clear while that one stands, so
    // what must go before is not all that holds the car back.
    for (const auto& q : lot.queues)
      for (std::size_t k = 1; k < q.size(); ++k)
        if (InLane(lot.cars[U(i)], q[k]) && !InLane(lot.cars[U(i)], q[k - 1])) exact_ = false;
  }
  waiters_.assign(U(n), {});
  for (int i = 0; i < n && fits_; ++i)
    for (int w = 0; w < liveWords_; ++w)
      for (std::uint64_t m = must_[U(i)][U(w)]; m; m &= m - 1)
        waiters_[U(w * 64 + std::countr_zero(m))][U(i >> 6)] |= std::uint64_t{1} << (i & 63);
  // A car that must wait for itself never leaves, nor does one that waits for a car that never does.
  never_.assign(U(n), 0);
  if (fits_) {
    for (int i = 0; i < n; ++i) never_[U(i)] = lot.cars[U(i)].laneShut || (must_[U(i)][U(i >> 6)] >> (i & 63) & 1u);
    for (int i = 0; i < n; ++i)
      for (int w = 0; w < liveWords_ && !never_[U(i)]; ++w)
        for (std::uint64_t m = must_[U(i)][U(w)]; m; m &= m - 1)
          if (never_[U(w * 64 + std::countr_zero(m))]) never_[U(i)] = 1;
  }
  laneBits_.assign(U(n), {});
  for (int i = 0; i < n && fits_; ++i) {
    for (int j : lot.cars[U(i)].lane) laneBits_[U(i)][U(j >> 6)] |= std::uint64_t{1} << (j & 63);
    const auto bit = std::uint64_t{1} << (i & 63);
    if (queuePrev_[U(i)] >= 0) queued_[U(i >> 6)] |= bit;
    if (lot.cars[U(i)].laneShut) continue;
    if (lot.cars[U(i)].releaser >= 0) black_.push_back(i);
    else free_[U(i >> 6)] |= bit;
  }
  // Per kind, the cars that lie in {x} and what must go before x for at least j + 1 of its cars x
  // that can ever leave (a counter in bit slices, saturating). Once a car x has gone, all of that is
  // gone too, so in any position the same sets less the cars gone count only the cars still there.
  forcedBy_.assign(U(kinds_), {});
  kindLeavers_.assign(U(kinds_), {});
  for (int i = 0; i < n && fits_; ++i) {
    if (never_[U(i)]) continue;
    const int k = carKind_[U(i)];
    kindLeavers_[U(k)][U(i >> 6)] |= std::uint64_t{1} << (i & 63);
    auto& lev = forcedBy_[U(k)];
    for (int v = 0; v < liveWords_; ++v) {
      const std::uint64_t c = must_[U(i)][U(v)] | (v == i >> 6 ? std::uint64_t{1} << (i & 63) : 0);
      for (int j = kForcedLevels - 1; j > 0; --j) lev[U(j)][U(v)] |= lev[U(j - 1)][U(v)] & c;
      lev[0][U(v)] |= c;
    }
  }
  token_.assign(U(n), 0);
  hasNext_.assign(U(n), 0);
  for (int i = 0; i < n; ++i)
    if (queuePrev_[U(i)] >= 0) hasNext_[U(queuePrev_[U(i)])] = 1;
  if (fits_) {
    std::vector<char> waitedFor(U(n), 0);
    for (int i = 0; i < n; ++i) {
      for (int j : lot.cars[U(i)].lane) waitedFor[U(j)] = 1;
      if (lot.cars[U(i)].releaser >= 0) waitedFor[U(lot.cars[U(i)].releaser)] = 1;
      if (queuePrev_[U(i)] >= 0) waitedFor[U(queuePrev_[U(i)])] = 1;
    }
    // A token: nobody waits for it, and its lane holds no queue car (one not yet rolled in would
    // block it later), so once what it waits for is gone it can leave whenever a point is free.
    for (int i = 0; i < n; ++i) {
      bool queueInLane = false;
      for (int j : lot.cars[U(i)].lane) queueInLane = queueInLane || lot.cars[U(j)].queue >= 0;
      token_[U(i)] = !waitedFor[U(i)] && !never_[U(i)] && !queueInLane;
    }
  }
  nextNeed_.assign(seatKind_.size() + 1, std::vector<std::int16_t>(U(kinds_), static_cast<std::int16_t>(seatKind_.size())));
  for (std::size_t g = seatKind_.size(); g-- > 0;) {
    nextNeed_[g] = nextNeed_[g + 1];
    for (int k : seatKind_[g]) nextNeed_[g][U(k)] = static_cast<std::int16_t>(g);
  }
  const int goneWords = (n + 63) / 64;
  (void)goneWords;
  countBits_ = std::bit_width(static_cast<unsigned>(std::max({lot.points, maxPoints, 1})));
  groupBits_ = std::bit_width(static_cast<unsigned>(seatKind_.size()));
  seatBits_ = 0;
  for (const auto& g : seatKind_) seatBits_ = std::max(seatBits_, static_cast<int>(g.size()));
  const int packed = kinds_ * countBits_ + groupBits_ + seatBits_ + 1;
  keyWords_ = liveWords_ + (packed + 63) / 64;
}

Play Rules::Start() const {
  Play p;
  p.seats = lot_.groups.empty() ? 0 : FullSeats(lot_.groups.front().size());
  return p;
}

bool Rules::Standing(const Play& p, int car) const {
  if (Bit(p, car)) return false;
  const int before = queuePrev_[U(car)];
  return before < 0 || Bit(p, before);
}

bool Rules::CanLeave(const Play& p, int car) const {
  if (p.parkedCount >= lot_.points || !Standing(p, car)) return false;
  const LotCar& c = lot_.cars[U(car)];
  if (c.laneShut) return false;
  if (c.releaser >= 0 && !Bit(p, c.releaser)) return false;
  for (int j : c.lane)
    if (Standing(p, j)) return false;
  return true;
}

Rules::Bits Rules::Leavers(const Play& p) const {
  Bits out{};
  if (p.parkedCount >= lot_.points) return out;
  const int n = Cars();
  Bits standing{};
  for (int w = 0; w < liveWords_; ++w) {
    const int left = n - w * 64;
    const std::uint64_t all = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    standing[U(w)] = all & ~p.gone[U(w)];
  }
  // A queue's car stands once the one before it has gone.
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = queued_[U(w)] & standing[U(w)]; m; m &= m - 1) {
      const int car = w * 64 + std::countr_zero(m);
      if (!Bit(p, queuePrev_[U(car)])) standing[U(w)] &= ~(std::uint64_t{1} << (car & 63));
    }
  Bits can{};
  for (int w = 0; w < liveWords_; ++w) can[U(w)] = standing[U(w)] & free_[U(w)];
  for (int car : black_)
    if (Bit(p, lot_.cars[U(car)].releaser) && (standing[U(car >> 6)] >> (car & 63) & 1u))
      can[U(car >> 6)] |= std::uint64_t{1} << (car & 63);
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = can[U(w)]; m; m &= m - 1) {
      const int car = w * 64 + std::countr_zero(m);
      std::uint64_t blocked = 0;
      for (int v = 0; v < liveWords_; ++v) blocked |= laneBits_[U(car)][U(v)] & standing[U(v)];
      if (!blocked) out[U(w)] |= std::uint64_t{1} << (car & 63);
    }
  return out;
}

bool Rules::Wanted(const Play& p, int car) const {
  if (p.group >= static_cast<int>(seatKind_.size())) return false;
  const auto& g = seatKind_[U(p.group)];
  for (std::size_t s = 0; s < g.size(); ++s)
    if ((p.seats & (1u << s)) && g[s] == carKind_[U(car)]) return true;
  return false;
}

Rules::Bits Rules::WantedCars(const Play& p) const {
  Bits out{};
  if (p.group >= static_cast<int>(seatKind_.size())) return out;
  const auto& g = seatKind_[U(p.group)];
  std::uint32_t kinds = 0;
  for (std::size_t s = 0; s < g.size(); ++s)
    if (p.seats >> s & 1u) kinds |= 1u << g[s];
  for (; kinds; kinds &= kinds - 1)
    for (int w = 0; w < liveWords_; ++w) out[U(w)] |= kindCars_[U(std::countr_zero(kinds))][U(w)];
  return out;
}

void Rules::Leave(Play& p, int car) const {
  p.gone[U(car >> 6)] |= std::uint64_t{1} << (car & 63);
  ++p.parked[U(carKind_[U(car)])];
  ++p.parkedCount;
  ++p.taps;
  Board(p);
}

// The game boards the earliest-arrived car that a waiting passenger takes, that passenger being
// the lowest seat of its kind, one at a time, and moves the next group up when one is empty. Which
// seats end up taken depends only on how many cars of each kind stand parked, so seats are served
// in order, each by any parked car of its kind.
void Rules::Board(Play& p) const {
  while (p.group < static_cast<int>(seatKind_.size())) {
    const auto& g = seatKind_[U(p.group)];
    for (std::size_t s = 0; s < g.size(); ++s) {
      if (!(p.seats & (1u << s)) || p.parked[U(g[s])] == 0) continue;
      p.seats = static_cast<std::uint8_t>(p.seats & ~(1u << s));
      --p.parked[U(g[s])];
      --p.parkedCount;
    }
    if (p.seats != 0) return;
    ++p.group;
    if (p.group < static_cast<int>(seatKind_.size())) p.seats = FullSeats(seatKind_[U(p.group)].size());
  }
}

Outcome Rules::Judge(const Play& p) const {
  if (p.group >= static_cast<int>(seatKind_.size())) return Outcome::Won;
  // Boarding has run, so no parked car matches a waiting passenger: a full lot is lost.
  if (p.parkedCount >= lot_.points) return Outcome::Lost;
  for (int i = 0; i < Cars(); ++i)
    if (CanLeave(p, i)) return Outcome::Playing;
  return Outcome::Stuck;
}

int Rules::Moves(const Play& p, Move* out) const {
  int n = 0;
  for (int i = 0; i < Cars(); ++i) {
    if (!CanLeave(p, i) || !Representative(p, i)) continue;
    int count = 1;
    for (int t = twinNext_[U(i)]; t >= 0; t = twinNext_[U(t)]) count += !Bit(p, t);
    out[n++] = {i, count};
  }
  return n;
}

bool Rules::Enough(const Play& p) const {
  if (p.group >= static_cast<int>(seatKind_.size())) return true;
  const auto& g = seatKind_[U(p.group)];
  const auto& later = needFrom_[U(p.group) + 1];
  for (int k = 0; k < kinds_; ++k) {
    int need = later[U(k)];
    for (std::size_t s = 0; s < g.size(); ++s) need += (p.seats >> s & 1u) && g[s] == k;
    if (need == 0) continue;
    int have = p.parked[U(k)];
    for (int w = 0; w < liveWords_; ++w) have += Pop(kindCars_[U(k)][U(w)] & ~p.gone[U(w)]);
    if (have < need) return false;
  }
  return true;
}

bool Rules::PointsSuffice(const Play& p) const {
  const int groups = static_cast<int>(seatKind_.size());
  if (p.group >= groups) return true;
  const int points = lot_.points;
  // Passengers wanted from the front group up to the horizon, by kind.
  std::array<int, kMaxKinds> need{};
  {
    const auto& g = seatKind_[U(p.group)];
    for (std::size_t s = 0; s < g.size(); ++s) need[U(g[s])] += p.seats >> s & 1u;
  }
  // Parked cars no passenger up to the horizon takes stay parked, and so does every car tapped of a
  // kind whose passengers the parked ones already serve. (Cars of a kind still short park too once
  // they outnumber its passengers; leaving them out only makes the check weaker.)
  int base = 0;
  Bits parks{};
  for (int k = 0; k < kinds_; ++k) {
    if (p.parked[U(k)] < need[U(k)]) continue;
    base += p.parked[U(k)] - need[U(k)];
    for (int w = 0; w < liveWords_; ++w) parks[U(w)] |= kindCars_[U(k)][U(w)] & ~p.gone[U(w)];
  }
  if (base >= points) return false;
  for (int h = 0; h < kHorizon && p.group + h < groups; ++h) {
    // One group further, only its kinds need checking again: the others want what they wanted, and
    // the base and the cars that stay parked can only have shrunk, so each still fits.
    std::uint32_t check = ~0u;
    if (h > 0) {
      check = 0;
      for (int k : seatKind_[U(p.group + h)]) {
        check |= 1u << k;
        const int had = need[U(k)]++;
        if (p.parked[U(k)] > had) --base;
        else if (p.parked[U(k)] == had)
          for (int w = 0; w < liveWords_; ++w) parks[U(w)] &= ~kindCars_[U(k)][U(w)];
      }
    }
    for (int k = 0; k < kinds_; ++k) {
      const int short_ = need[U(k)] - p.parked[U(k)];
      if (short_ <= 0 || !(check >> k & 1u)) continue;
      int fit = 0;  // cars of the kind that, with what must go before each, leave a point free
      for (int w = 0; w < liveWords_ && fit < short_; ++w)
        for (std::uint64_t m = kindCars_[U(k)][U(w)] & ~p.gone[U(w)]; m && fit < short_; m &= m - 1) {
          const int car = w * 64 + std::countr_zero(m);
          if (never_[U(car)]) continue;
          int left = base;
          for (int v = 0; v < liveWords_; ++v) left += Pop(must_[U(car)][U(v)] & parks[U(v)]);
          if (left < points) ++fit;
        }
      if (fit < short_) return false;
    }
  }
  return true;
}

bool Rules::ForcedFit(const Play& p, int search) const { return ForcedFit(p, search, nullptr, -1, nullptr); }

bool Rules::ForcedFit(const Play& p, int search, const Witness* from, int tapped, Witness* out) const {
  const int groups = static_cast<int>(seatKind_.size());
  if (p.group >= groups) return true;
  std::array<int, kMaxKinds> avail{};
  for (int k = 0; k < kinds_; ++k)
    for (int w = 0; w < liveWords_; ++w) avail[U(k)] += Pop(kindLeavers_[U(k)][U(w)] & ~p.gone[U(w)]);
  std::array<int, kMaxKinds> need{};
  {
    const auto& g = seatKind_[U(p.group)];
    for (std::size_t s = 0; s < g.size(); ++s) need[U(g[s])] += p.seats >> s & 1u;
  }
  // Further on, a kind only wants more, so its spare cars only shrink and what it forces only
  // grows: U is built up group by group, each car counted for its kind once it joins. The surplus
  // is the parked cars and cars of U beyond what their kind's passengers up to the group take.
  Bits u{};
  std::array<int, kMaxKinds> left{};  // parked, less the passengers up to the group
  std::array<int, kMaxKinds> in{};    // cars of the kind in U
  int surplus = 0;
  for (int k = 0; k < kinds_; ++k) {
    left[U(k)] = p.parked[U(k)] - need[U(k)];
    surplus += std::max(0, left[U(k)]);
  }
  auto bump = [&](int k, int wanted, int joined) {
    surplus -= std::max(0, left[U(k)] + in[U(k)]);
    left[U(k)] -= wanted;
    in[U(k)] += joined;
    surplus += std::max(0, left[U(k)] + in[U(k)]);
  };
  auto force = [&](int k) {
    const int spare = avail[U(k)] + left[U(k)];
    if (spare < 0) return false;
    if (left[U(k)] >= 0 || spare >= kForcedLevels) return true;
    const Bits& forced = forcedBy_[U(k)][U(spare)];
    for (int w = 0; w < liveWords_; ++w) {
      const std::uint64_t add = forced[U(w)] & ~p.gone[U(w)] & ~u[U(w)];
      for (std::uint64_t m = add; m; m &= m - 1) bump(carKind_[U(w * 64 + std::countr_zero(m))], 0, 1);
      u[U(w)] |= add;
    }
    return true;
  };
  for (int k = 0; k < kinds_; ++k)
    if (!force(k)) return false;
  for (int g = p.group;;) {
    if (surplus >= lot_.points) return false;
    // A set X that served group g one tap ago, less the car tapped, still serves it: what must go
    // before a car of X is in X or gone, and the tap makes the kind's parked cars one more while X
    // holds at most one fewer (boarding takes a car and a passenger alike). The cars parked at the
    // last tap, (parked) + |X| - (passengers up to g), stay as they were when the car was in X and
    // grow by one when it was not; it still serves while that leaves a point free.
    bool carried = false;
    if (out != nullptr && from != nullptr && from[g].parked >= 0) {
      const Witness& was = from[g];
      const bool inX = tapped >= 0 && (was.x[U(tapped >> 6)] >> (tapped & 63) & 1u);
      int parked = was.parked + (inX ? 0 : 1);
      out[g].x = was.x;
      if (inX) {
        out[g].x[U(tapped >> 6)] &= ~(std::uint64_t{1} << (tapped & 63));
      } else {
        // The car tapped now stands parked in place of a car of its kind in X that no car of X
        // waits for: without that car X is still closed, holds enough, and parks one fewer.
        const int k = carKind_[U(tapped)];
        for (int w = 0; w < liveWords_ && parked > was.parked; ++w)
          for (std::uint64_t m = out[g].x[U(w)] & kindCars_[U(k)][U(w)]; m; m &= m - 1) {
            const int y = w * 64 + std::countr_zero(m);
            std::uint64_t waits = 0;
            for (int v = 0; v < liveWords_; ++v) waits |= waiters_[U(y)][U(v)] & out[g].x[U(v)];
            if (waits) continue;
            out[g].x[U(w)] &= ~(m & (~m + 1));
            --parked;
            break;
          }
      }
      if (parked < lot_.points) {
        out[g].parked = parked;
        carried = true;
      }
    }
    if (!carried) {
      if (out != nullptr) out[g].parked = -1;
      if (search > 0) {
        Cover c{u, {}, {}, surplus, 0};
        for (int k = 0; k < kinds_; ++k) c.over[U(k)] = left[U(k)] + in[U(k)];
        if (!Covers(p, c, search, out != nullptr ? &out[g] : nullptr)) return false;
        // Deeper in a search, a group whose search ran out of steps leaves only a few to each group
        // after it (they want more and offer more choices): a position's cost stays bounded.
        if (from != nullptr && out != nullptr && out[g].parked < 0) search = std::min(search, kWitnessLaterSteps);
      }
    }
    if (++g >= groups) return true;
    for (int k : seatKind_[U(g)]) bump(k, 1, 0);
    for (int k : seatKind_[U(g)])
      if (!force(k)) return false;
  }
}

bool Rules::Serves(const Play& p, int g, const Witness& w) const {
  const int groups = static_cast<int>(seatKind_.size());
  if (g < p.group || g >= groups || w.parked < 0 || w.parked >= lot_.points) return false;
  std::array<int, kMaxKinds> over{};
  int waiting = 0;
  for (std::size_t s = 0; s < seatKind_[U(p.group)].size(); ++s)
    if (p.seats >> s & 1u) --over[U(seatKind_[U(p.group)][s])], ++waiting;
  for (int h = p.group + 1; h <= g; ++h)
    for (int k : seatKind_[U(h)]) --over[U(k)], ++waiting;
  int size = 0;
  for (int w_ = 0; w_ < kWords; ++w_)
    for (std::uint64_t m = w.x[U(w_)]; m; m &= m - 1) {
      const int car = w_ * 64 + std::countr_zero(m);
      if (car >= Cars() || Bit(p, car) || never_[U(car)]) return false;
      for (int v = 0; v < liveWords_; ++v)
        if (must_[U(car)][U(v)] & ~p.gone[U(v)] & ~w.x[U(v)]) return false;
      ++over[U(carKind_[U(car)])];
      ++size;
    }
  for (int k = 0; k < kinds_; ++k)
    if (over[U(k)] + p.parked[U(k)] < 0) return false;
  return w.parked == p.parkedCount + size - waiting;
}

// Looks for a set X as ForcedFit describes, from the cars of U on (every X holds them): the kind
// short of the fewest cars still to choose from takes one more of them, with what must go before
// it. Trying them in turn, a car tried without success is left out of the sets tried after it (any
// X holding it was already tried), and so is every car that must wait for it. A set that parks too
// many cars stays too many as it grows, so its branch ends there. Past `steps` tries it answers
// that X may exist.
bool Rules::Covers(const Play& p, Cover& c, int steps, Witness* found) const {
  if (++c.steps > steps) return true;
  int kind = -1, fewest = kMaxCars + 1;
  for (int k = 0; k < kinds_; ++k) {
    if (c.over[U(k)] >= 0) continue;
    int open = 0;
    for (int w = 0; w < liveWords_; ++w) open += Pop(kindLeavers_[U(k)][U(w)] & ~p.gone[U(w)] & ~c.x[U(w)] & ~c.out[U(w)]);
    if (open < -c.over[U(k)]) return false;
    if (open < fewest) {
      fewest = open;
      kind = k;
    }
  }
  if (kind < 0) {
    if (found != nullptr) *found = {c.x, c.surplus};
    return true;
  }
  const Cover at = c;
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = kindLeavers_[U(kind)][U(w)] & ~p.gone[U(w)] & ~at.x[U(w)] & ~c.out[U(w)]; m; m &= m - 1) {
      const int car = w * 64 + std::countr_zero(m);
      Bits add{};
      std::uint64_t barred = 0;
      for (int v = 0; v < liveWords_; ++v) {
        add[U(v)] = (must_[U(car)][U(v)] | (v == w ? m & (~m + 1) : 0)) & ~p.gone[U(v)] & ~at.x[U(v)];
        barred |= add[U(v)] & c.out[U(v)];
      }
      if (!barred) {
        Cover next = at;
        next.out = c.out;
        next.steps = c.steps;
        for (int v = 0; v < liveWords_ && next.surplus < lot_.points; ++v) {
          next.x[U(v)] |= add[U(v)];
          for (std::uint64_t b = add[U(v)]; b; b &= b - 1) {
            int& over = next.over[U(carKind_[U(v * 64 + std::countr_zero(b))])];
            next.surplus += (over >= 0) ? 1 : 0;
            ++over;
          }
        }
        const bool fits = next.surplus < lot_.points && Covers(p, next, steps, found);
        c.steps = next.steps;
        if (fits) return true;
      }
      c.out[U(w)] |= m & (~m + 1);
    }
  return false;
}

int Rules::Others(const Play& p, const Bits& leavers, std::uint8_t* out) const {
  const int groups = static_cast<int>(seatKind_.size());
  if (p.group >= groups) return 0;
  const auto& g = seatKind_[U(p.group)];
  std::uint32_t kinds = 0;  // kinds the front group waits for
  for (std::size_t s = 0; s < g.size(); ++s)
    if (p.seats >> s & 1u) kinds |= 1u << g[s];
  Bits taps{};
  int n = 0;
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = leavers[U(w)]; m; m &= m - 1) {
      const int car = w * 64 + std::countr_zero(m);
      if ((kinds >> carKind_[U(car)] & 1u) || !Representative(p, car)) continue;
      taps[U(w)] |= m & (~m + 1);
      out[n++] = static_cast<std::uint8_t>(car);
    }
  if (n <= 1) return n;
  // For each tap, how few cars stand in the way of a car the front group waits for that it is in
  // the way of.
  std::array<std::uint16_t, kMaxCars> frees;
  for (int i = 0; i < n; ++i) frees[out[i]] = 0xFFFF;
  for (std::uint32_t ks = kinds; ks; ks &= ks - 1) {
    const int k = std::countr_zero(ks);
    for (int w = 0; w < liveWords_; ++w)
      for (std::uint64_t m = kindCars_[U(k)][U(w)] & ~p.gone[U(w)]; m; m &= m - 1) {
        const int car = w * 64 + std::countr_zero(m);
        std::uint64_t any = 0;
        for (int v = 0; v < liveWords_; ++v) any |= must_[U(car)][U(v)] & taps[U(v)];
        if (!any || never_[U(car)]) continue;
        int left = 0;
        for (int v = 0; v < liveWords_; ++v) left += Pop(must_[U(car)][U(v)] & ~p.gone[U(v)]);
        for (int v = 0; v < liveWords_; ++v)
          for (std::uint64_t b = must_[U(car)][U(v)] & taps[U(v)]; b; b &= b - 1) {
            const int j = v * 64 + std::countr_zero(b);
            frees[U(j)] = std::min(frees[U(j)], static_cast<std::uint16_t>(left));
          }
      }
  }
  const auto& soon = nextNeed_[U(p.group) + 1];
  std::array<int, kMaxCars> rank;
  for (int i = 0; i < n; ++i) rank[out[i]] = (static_cast<int>(frees[out[i]]) << 16) | soon[U(carKind_[out[i]])];
  // By rank, the lower car first on a tie (they come in by number).
  for (int i = 1; i < n; ++i) {
    const std::uint8_t car = out[i];
    int at = i;
    for (; at > 0 && rank[out[at - 1]] > rank[car]; --at) out[at] = out[at - 1];
    out[at] = car;
  }
  return n;
}

bool Rules::Forced(const Play& p, int car) const {
  if (hasNext_[U(car)]) return false;
  const int kind = carKind_[U(car)];
  const auto bit = std::uint64_t{1} << (car & 63);
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = kindCars_[U(kind)][U(w)] & ~p.gone[U(w)]; m; m &= m - 1) {
      const int other = w * 64 + std::countr_zero(m);
      if (other == car || never_[U(other)] || token_[U(other)]) continue;
      if (!(must_[U(other)][U(car >> 6)] & bit)) return false;
    }
  return true;
}

void Rules::Apply(Play& p, const Bits& cars) const {
  for (int w = 0; w < liveWords_; ++w)
    for (std::uint64_t m = cars[U(w)] & ~p.gone[U(w)]; m; m &= m - 1) {
      const int car = w * 64 + std::countr_zero(m);
      ++p.parked[U(carKind_[U(car)])];
      ++p.parkedCount;
      ++p.taps;
    }
  for (int w = 0; w < liveWords_; ++w) p.gone[U(w)] |= cars[U(w)];
  Board(p);
}

// The kind short of the fewest cars still open to it; -1 when none is short, -2 when one has too
// few open cars left.
int Rules::ChooseKind(const Play& p, const Pick& n) const {
  int kind = -1, fewest = kMaxCars + 1;
  for (int k = 0; k < kinds_; ++k) {
    if (n.over[U(k)] >= 0) continue;
    int open = 0;
    for (int w = 0; w < liveWords_; ++w)
      open += Pop(kindLeavers_[U(k)][U(w)] & ~p.gone[U(w)] & ~n.x[U(w)] & ~n.out[U(w)]);
    if (open < -n.over[U(k)]) return -2;
    if (open < fewest) {
      fewest = open;
      kind = k;
    }
  }
  return kind;
}

bool Rules::OpenPick(const Play& p, Pick& n) const {
  n = Pick{};
  if (p.group >= static_cast<int>(seatKind_.size())) return false;
  for (int k = 0; k < kinds_; ++k) n.over[U(k)] = static_cast<std::int16_t>(p.parked[U(k)]);
  const auto& g = seatKind_[U(p.group)];
  for (std::size_t s = 0; s < g.size(); ++s)
    n.over[U(g[s])] = static_cast<std::int16_t>(n.over[U(g[s])] - (p.seats >> s & 1u));
  for (int k = 0; k < kinds_; ++k) n.surplus += std::max(0, static_cast<int>(n.over[U(k)]));
  if (n.surplus >= lot_.points) return false;
  n.kind = ChooseKind(p, n);
  return n.kind >= 0;
}

bool Rules::NextPick(const Play& p, Pick& n, Pick& child) const {
  if (n.kind < 0) return false;
  for (;;) {
    // The open car of the kind that adds the fewest cars, the lower on a tie.
    int best = -1, fewest = kMaxCars + 1;
    for (int w = 0; w < liveWords_; ++w)
      for (std::uint64_t m = kindLeavers_[U(n.kind)][U(w)] & ~p.gone[U(w)] & ~n.x[U(w)] & ~n.out[U(w)]; m; m &= m - 1) {
        const int car = w * 64 + std::countr_zero(m);
        int adds = 1;
        for (int v = 0; v < liveWords_; ++v) adds += Pop(must_[U(car)][U(v)] & ~p.gone[U(v)] & ~n.x[U(v)]);
        if (adds < fewest) {
          fewest = adds;
          best = car;
        }
      }
    if (best < 0) return false;
    Bits add{};
    std::uint64_t barred = 0;
    for (int v = 0; v < liveWords_; ++v) {
      add[U(v)] =
          (must_[U(best)][U(v)] | (v == best >> 6 ? std::uint64_t{1} << (best & 63) : 0)) & ~p.gone[U(v)] & ~n.x[U(v)];
      barred |= add[U(v)] & n.out[U(v)];
    }
    // Every set tried after this one leaves the car out (the ones holding it were all tried).
    n.out[U(best >> 6)] |= std::uint64_t{1} << (best & 63);
    if (barred) continue;
    child = n;
    for (int v = 0; v < liveWords_; ++v) {
      child.x[U(v)] |= add[U(v)];
      for (std::uint64_t b = add[U(v)]; b; b &= b - 1) {
        std::int16_t& over = child.over[U(carKind_[U(v * 64 + std::countr_zero(b))])];
        child.surplus += over >= 0 ? 1 : 0;
        ++over;
      }
    }
    if (child.surplus >= lot_.points) continue;
    child.kind = ChooseKind(p, child);
    if (child.kind == -2) continue;
    if (child.kind == -1) {
      // A car no car of the set waits for, of a kind the set has to spare, could be left out: the
      // smaller set is tried on its own.
      bool minimal = true;
      for (int w = 0; w < liveWords_ && minimal; ++w)
        for (std::uint64_t m = child.x[U(w)]; m && minimal; m &= m - 1) {
          const int y = w * 64 + std::countr_zero(m);
          if (child.over[U(carKind_[U(y)])] < 1) continue;
          std::uint64_t waits = 0;
          for (int v = 0; v < liveWords_; ++v) waits |= waiters_[U(y)][U(v)] & child.x[U(v)];
          if (!waits) minimal = false;
        }
      if (!minimal) continue;
    }
    return true;
  }
}

int Rules::Smaller(const Play& p, Bits* out, int max) const {
  if (p.group >= static_cast<int>(seatKind_.size()) || max <= 0) return 0;
  // Per kind, the cars sent out beyond what the groups before the front one took: parked, or on
  // the front group's seats.
  std::array<int, kMaxKinds> spare{};
  int total = 0;
  for (int k = 0; k < kinds_; ++k) spare[U(k)] = p.parked[U(k)];
  const auto& g = seatKind_[U(p.group)];
  for (std::size_t s = 0; s < g.size(); ++s) spare[U(g[s])] += !(p.seats >> s & 1u);
  Bits spareCars{};  // cars of the kinds with some to spare
  for (int k = 0; k < kinds_; ++k) {
    total += spare[U(k)];
    if (spare[U(k)] > 0)
      for (int w = 0; w < liveWords_; ++w) spareCars[U(w)] |= kindCars_[U(k)][U(w)];
  }
  // Calls each(y) for each car of x of a kind to spare that no car of x waits for, until it says stop.
  auto last = [&](const Bits& x, auto&& each) {
    for (int w = 0; w < liveWords_; ++w)
      for (std::uint64_t m = x[U(w)] & spareCars[U(w)]; m; m &= m - 1) {
        const int y = w * 64 + std::countr_zero(m);
        std::uint64_t waits = 0;
        for (int v = 0; v < liveWords_; ++v) waits |= waiters_[U(y)][U(v)] & x[U(v)];
        if (!waits && !each(y)) return;
      }
  };
  int n = 0;
  last(p.gone, [&](int y) {
    out[n] = p.gone;
    out[n][U(y >> 6)] &= ~(std::uint64_t{1} << (y & 63));
    return ++n < max;
  });
  // Each further round leaves one more car out of each set of the round before, while its kind
  // still has one to spare and a point would have been left free.
  for (int round = 2, from = 0; round < lot_.points && round <= total && n < max; ++round) {
    const int to = n;
    for (int i = from; i < to && n < max; ++i) {
      const Bits x = out[i];
      last(x, [&](int y) {
        const int k = carKind_[U(y)];
        int left = spare[U(k)];
        for (int w = 0; w < liveWords_; ++w) left -= Pop(kindCars_[U(k)][U(w)] & p.gone[U(w)] & ~x[U(w)]);
        if (left < 1) return true;
        Bits smaller = x;
        smaller[U(y >> 6)] &= ~(std::uint64_t{1} << (y & 63));
        for (int j = to; j < n; ++j)
          if (out[j] == smaller) return true;
        out[n++] = smaller;
        return n < max;
      });
    }
    from = to;
  }
  return n;
}

bool Rules::Representative(const Play& p, int car) const {
  for (int b = twinBefore_[U(car)]; b >= 0; b = twinBefore_[U(b)])
    if (!Bit(p, b)) return false;
  return true;
}

// The cars gone as they are, then the parked counts, the group and its seats packed as tightly as
// the lot allows, and a last bit set so that no key is all zero at its end.
void Rules::Key(const Play& p, std::uint64_t* out) const {
  int w = 0;
  for (; w < liveWords_; ++w) out[w] = p.gone[U(w)];
  for (int k = w; k < keyWords_; ++k) out[k] = 0;
  int bit = 0;
  // A field at a time (every field is narrower than a word): its low part here, the rest in the
  // next word.
  auto put = [&](std::uint64_t v, int width) {
    if (width == 0) return;
    v &= (std::uint64_t{1} << width) - 1;
    const int at = bit % 64;
    out[w + bit / 64] |= v << at;
    if (at + width > 64) out[w + bit / 64 + 1] |= v >> (64 - at);
    bit += width;
  };
  for (int k = 0; k < kinds_; ++k) put(p.parked[U(k)], countBits_);
  put(static_cast<std::uint64_t>(p.group), groupBits_);
  put(p.seats, seatBits_);
  out[keyWords_ - 1] |= std::uint64_t{1} << 63;
}

Play Rules::Unkey(const std::uint64_t* key) const {
  Play p;
  int w = 0;
  for (; w < liveWords_; ++w) {
    p.gone[U(w)] = key[w];
    p.taps += Pop(key[w]);
  }
  int bit = 0;
  auto get = [&](int width) {
    if (width == 0) return std::uint64_t{0};
    const int at = bit % 64;
    std::uint64_t v = key[w + bit / 64] >> at;
    if (at + width > 64) v |= key[w + bit / 64 + 1] << (64 - at);
    bit += width;
    return v & ((std::uint64_t{1} << width) - 1);
  };
  for (int k = 0; k < kinds_; ++k) {
    p.parked[U(k)] = static_cast<std::uint8_t>(get(countBits_));
    p.parkedCount += p.parked[U(k)];
  }
  p.group = static_cast<int>(get(groupBits_));
  p.seats = static_cast<std::uint8_t>(get(seatBits_));
  return p;
}

// ---------------------------------------------------------------------------------------------

PositionTable::PositionTable(int keyWords, bool values) : words_(keyWords), withValues_(values) {}

std::size_t PositionTable::Slot(const std::uint64_t* key) const {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int w = 0; w < words_; ++w) {
    h ^= key[w] + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 31)) & mask_;
}

bool PositionTable::Grow(std::size_t maxBytes) {
  const std::size_t cap = slots_.empty() ? 1024 : (mask_ + 1) * 2;
  const std::size_t bytes =
      cap * (static_cast<std::size_t>(words_) * sizeof(std::uint64_t) + (withValues_ ? sizeof(long long) : 0));
  // The old table stays while the new one fills: both count.
  if (bytes + Bytes() > maxBytes && !slots_.empty()) return false;
  ZeroedRoom<std::uint64_t> old = std::move(slots_);
  ZeroedRoom<long long> oldValues = std::move(values_);
  slots_ = ZeroedRoom<std::uint64_t>(cap * static_cast<std::size_t>(words_));
  values_ = ZeroedRoom<long long>(withValues_ ? cap : 0);
  mask_ = cap - 1;
  const std::size_t W = static_cast<std::size_t>(words_);
  for (std::size_t s = 0; s * W < old.size(); ++s) {
    const std::uint64_t* k = &old[s * W];
    if (k[W - 1] == 0) continue;
    std::size_t at = Slot(k);
    while (slots_[at * W + W - 1] != 0) at = (at + 1) & mask_;
    std::memcpy(&slots_[at * W], k, W * sizeof(std::uint64_t));
    if (withValues_) values_[at] = oldValues[s];
  }
  return true;
}

void PositionTable::Reserve(std::size_t maxBytes) {
  const std::size_t perSlot =
      static_cast<std::size_t>(words_) * sizeof(std::uint64_t) + (withValues_ ? sizeof(long long) : 0);
  std::size_t cap = 16;
  while (cap * 2 * perSlot <= maxBytes) cap *= 2;
  slots_ = ZeroedRoom<std::uint64_t>(cap * static_cast<std::size_t>(words_));
  values_ = ZeroedRoom<long long>(withValues_ ? cap : 0);
  mask_ = cap - 1;
  size_ = 0;
  fixed_ = true;
}

void PositionTable::Clear() {
  // Pages no key reached stay untouched (and, in a reserved table, not resident).
  const std::size_t W = static_cast<std::size_t>(words_);
  for (std::size_t at = 0; size_ > 0 && at * W < slots_.size(); ++at)
    if (slots_[at * W + W - 1] != 0) {
      std::memset(&slots_[at * W], 0, W * sizeof(std::uint64_t));
      if (withValues_) values_[at] = 0;
      --size_;
    }
  size_ = 0;
}

long long PositionTable::Find(const std::uint64_t* key, long long value, bool& added, std::size_t maxBytes) {
  added = false;
  // Linear probing stays quick up to three quarters full.
  if (fixed_) {
    // Its room is all it has: past seven eighths probing slows, so new keys are refused there.
    if ((size_ + 1) * 8 > (mask_ + 1) * 7) {
      if (Has(key)) return Get(key);
      return -1;
    }
  } else if ((size_ + 1) * 4 > (mask_ + 1) * 3 || slots_.empty()) {
    if (!Grow(maxBytes)) {
      // Full: answer for keys already in, refuse new ones.
      if (Has(key)) return Get(key);
      if (size_ * 10 >= (mask_ + 1) * 9) return -1;
    }
  }
  const std::size_t W = static_cast<std::size_t>(words_);
  std::size_t at = Slot(key);
  for (;;) {
    std::uint64_t* k = &slots_[at * W];
    if (k[W - 1] == 0) {
      std::memcpy(k, key, W * sizeof(std::uint64_t));
      if (withValues_) values_[at] = value;
      ++size_;
      added = true;
      return value;
    }
    if (SameKey(k, key, words_)) return withValues_ ? values_[at] : 0;
    at = (at + 1) & mask_;
  }
}

bool PositionTable::Has(const std::uint64_t* key) const {
  if (slots_.empty()) return false;
  const std::size_t W = static_cast<std::size_t>(words_);
  std::size_t at = Slot(key);
  for (;;) {
    const std::uint64_t* k = &slots_[at * W];
    if (k[W - 1] == 0) return false;
    if (SameKey(k, key, words_)) return true;
    at = (at + 1) & mask_;
  }
}

long long PositionTable::Get(const std::uint64_t* key) const {
  if (slots_.empty()) return -1;
  const std::size_t W = static_cast<std::size_t>(words_);
  std::size_t at = Slot(key);
  for (;;) {
    const std::uint64_t* k = &slots_[at * W];
    if (k[W - 1] == 0) return -1;
    if (SameKey(k, key, words_)) return withValues_ ? values_[at] : 0;
    at = (at + 1) & mask_;
  }
}

// ---------------------------------------------------------------------------------------------

// The table keys a position on the cars gone alone: with the points fixed, the cars gone decide the
// rest (the passengers board in a fixed order, any parked car of a kind serving its seats, so the
// front group, its seats and the parked mix follow from how many cars of each kind have gone).
// A last bit past the cars keeps every key from being all zero.
Solver::Solver(const Lot& lot, int maxPoints) : rules_(lot, maxPoints), dead_(rules_.Cars() / 64 + 1, false) {
  key_.resize(static_cast<std::size_t>(rules_.Cars() / 64 + 1));
  // A line of taps is at most one per car: the stack and the order never need more room.
  stack_.reserve(static_cast<std::size_t>(rules_.Cars()) + 2);
  orders_.resize((static_cast<std::size_t>(rules_.Cars()) + 2) * static_cast<std::size_t>(rules_.Cars()));
  result_.order.reserve(static_cast<std::size_t>(rules_.Cars()) + 1);
  witness_.resize((static_cast<std::size_t>(rules_.Cars()) + 2) * lot.groups.size());
  // Each step of a group's set adds a car its passengers want: a group has at most 8 of them.
  steps_.reserve((lot.groups.size() + 2) * 9);
  boundaries_.reserve(lot.groups.size() + 2);
  Reset();
}

void Solver::Reserve(std::size_t bytes) { dead_.Reserve(bytes); }

void Solver::DeadKey(const Play& p) {
  const int n = rules_.Cars();
  for (std::size_t w = 0; w < key_.size(); ++w) key_[w] = w < p.gone.size() ? p.gone[w] : 0;
  key_[static_cast<std::size_t>(n / 64)] |= std::uint64_t{1} << (n % 64);
}

void Solver::Reset() { Reset(rules_.Start()); }

void Solver::Reset(const Play& from) {
  stack_.clear();
  result_.order.clear();  // keeps its room
  result_.verdict = Verdict::NoWin;
  result_.states = 0;
  result_.seconds = 0;
  result_.bytes = 0;
  result_.full = false;
  done_ = false;
  expandedSinceReset_ = 0;
  guided_ = guideAfter_ <= 0;
  witnessing_ = witnessAfter_ <= 0;
  searchedSinceReset_ = 0;
  byGroups_ = false;
  positionsSinceReset_ = 0;
  steps_.clear();
  boundaries_.clear();
  if (!rules_.Fits()) {
    result_.verdict = Verdict::TooLarge;
    done_ = true;
    return;
  }
  const Outcome o = rules_.Judge(from);
  if (o != Outcome::Playing) {
    result_.verdict = o == Outcome::Won ? Verdict::Won : Verdict::NoWin;
    done_ = true;
    return;
  }
  // The search for a set that fits is dearer than the rest of a position's checks: asked in full
  // only here, of the position every search starts from; deeper, once a search has run long, the
  // sets found are carried from position to position (see Rules::Witness).
  if (!rules_.Enough(from) || !rules_.ForcedFit(from, kCoverSteps, nullptr, -1, Witnesses(0))) {
    result_.verdict = Verdict::NoWin;
    done_ = true;
    return;
  }
  stack_.push_back({from, -1, 0, 0, rules_.Leavers(from)});
  result_.verdict = Verdict::TimedOut;
  if (byGroupsAfter_ <= 0 && rules_.Exact() && !byGroupsBroken_ && !StartByGroups(from)) {
    result_.verdict = Verdict::NoWin;
    done_ = true;
  }
}

bool Solver::Subsumed(const Play& p) {
  std::array<Rules::Bits, kSmaller> smaller;
  const int n = rules_.Smaller(p, smaller.data(), kSmaller);
  bool known = false;
  for (int i = 0; i < n && !known; ++i) {
    Play q;
    q.gone = smaller[static_cast<std::size_t>(i)];
    DeadKey(q);
    known = dead_.Contains(key_.data());
  }
  return known;
}

bool Solver::StartByGroups(const Play& from) {
  byGroups_ = true;
  stack_.clear();
  steps_.clear();
  boundaries_.clear();
  boundaries_.push_back(from);
  Step first;
  if (!rules_.OpenPick(from, first.pick)) return false;
  steps_.push_back(first);
  return true;
}

Verdict Solver::RunByGroups(const Budget& budget, std::chrono::steady_clock::time_point deadline, long long& expanded) {
  const int groups = static_cast<int>(rules_.lot().groups.size());
  long long polls = 0;
  while (!steps_.empty()) {
    // Asked before a set is drawn, so that a search stopped here goes on where it was. The clock is
    // read every so many sets tried, kept or not (most are dropped at once, and a slice of a
    // budget's positions could otherwise run long).
    if ((budget.nodes >= 0 && expanded >= budget.nodes) ||
        ((++polls & 255) == 0 && std::chrono::steady_clock::now() > deadline))
      return Verdict::TimedOut;
    Step& st = steps_.back();
    const int at = st.boundary;
    Rules::Pick child;
    if (!rules_.NextPick(boundaries_[static_cast<std::size_t>(at)], st.pick, child)) {
      // The first step of a position's sets tried them all: no order wins from there.
      if (steps_.size() == 1 || steps_[steps_.size() - 2].boundary != at) {
        DeadKey(boundaries_[static_cast<std::size_t>(at)]);
        bool added = false;
        if (dead_.Find(key_.data(), 0, added, budget.bytes) < 0) {
          result_.full = true;
          return Verdict::TimedOut;
        }
        boundaries_.pop_back();
      }
      steps_.pop_back();
      continue;
    }
    if (child.kind >= 0) {
      steps_.push_back({child, at});
    } else {
      Play next = boundaries_[static_cast<std::size_t>(at)];
      rules_.Apply(next, child.x);
      if (next.group >= groups) {
        // Each set's cars in an order that keeps to what must go before: by how many must go first.
        result_.order.clear();
        for (std::size_t b = 0; b < boundaries_.size(); ++b) {
          const Play& from = boundaries_[b];
          const Rules::Bits& to = b + 1 < boundaries_.size() ? boundaries_[b + 1].gone : next.gone;
          const std::size_t first = result_.order.size();
          for (std::size_t w = 0; w < to.size(); ++w)
            for (std::uint64_t m = to[w] & ~from.gone[w]; m; m &= m - 1)
              result_.order.push_back(static_cast<int>(w) * 64 + std::countr_zero(m));
          std::sort(result_.order.begin() + static_cast<long>(first), result_.order.end(), [&](int a, int c) {
            return rules_.Depth(a) != rules_.Depth(c) ? rules_.Depth(a) < rules_.Depth(c) : a < c;
          });
        }
        // Should the order not replay, the lot is searched tap by tap after all.
        Play p = boundaries_.front();
        bool plays = true;
        for (int car : result_.order) {
          if (!rules_.CanLeave(p, car)) {
            plays = false;
            break;
          }
          rules_.Leave(p, car);
        }
        if (plays && rules_.Judge(p) == Outcome::Won) return Verdict::Won;
        byGroupsBroken_ = true;
        const Play root = boundaries_.front();
        dead_.Clear();
        Reset(root);
        return Verdict::TimedOut;
      }
      DeadKey(next);
      if (dead_.Contains(key_.data()) || Subsumed(next) || !rules_.PointsSuffice(next) || !rules_.ForcedFit(next))
        continue;
      Step head;
      head.boundary = static_cast<int>(boundaries_.size());
      if (!rules_.OpenPick(next, head.pick)) continue;
      boundaries_.push_back(next);
      steps_.push_back(head);
    }
    ++expanded;
  }
  return Verdict::NoWin;
}

Verdict Solver::Run(const Budget& budget) {
  if (done_) return result_.verdict;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(budget.seconds));
  long long expanded = 0;
  auto finish = [&](Verdict v) {
    result_.verdict = v;
    result_.states = static_cast<long long>(dead_.Size() + stack_.size() + steps_.size());
    result_.bytes =
        std::max(result_.bytes, dead_.Bytes() + stack_.capacity() * sizeof(Frame) + orders_.size() +
                                    witness_.size() * sizeof(Rules::Witness) + steps_.capacity() * sizeof(Step) +
                                    boundaries_.capacity() * sizeof(Play));
    result_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (v != Verdict::TimedOut) done_ = true;
    return v;
  };
  const int n = rules_.Cars();
  const int words = (n + 63) / 64;
  const int groups = static_cast<int>(rules_.lot().groups.size());
  const int points = rules_.lot().points;
  // By groups until a verdict or the budget; an order that did not replay sends the search back
  // to taps from the same position (Reset put it on the stack), and it goes on there.
  auto byGroups = [&](Verdict& v) {
    v = RunByGroups(budget, deadline, expanded);
    if (done_) v = result_.verdict;
    return v != Verdict::TimedOut || byGroups_ || result_.full || done_;
  };
  if (Verdict v; byGroups_ && byGroups(v)) return done_ ? v : finish(v);
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    int car = -1;
    while (f.pass < 2) {
      if (f.pass == 1 && guided_) {
        std::uint8_t* order = orders_.data() + (stack_.size() - 1) * static_cast<std::size_t>(n);
        if (f.next == 0) f.others = rules_.Others(f.play, f.leavers, order);
        if (f.next < f.others) car = order[f.next++];
        if (car >= 0) break;
        f.pass = 2;
        break;
      }
      while (f.next < n) {
        // The next car that can leave, from f.next on.
        int w = f.next >> 6;
        std::uint64_t m = f.leavers[static_cast<std::size_t>(w)] & (~std::uint64_t{0} << (f.next & 63));
        while (!m && ++w < words) m = f.leavers[static_cast<std::size_t>(w)];
        if (!m) {
          f.next = n;
          break;
        }
        const int i = w * 64 + std::countr_zero(m);
        f.next = i + 1;
        if (rules_.Representative(f.play, i) && rules_.Wanted(f.play, i) == (f.pass == 0)) {
          car = i;
          break;
        }
      }
      if (car >= 0) break;
      ++f.pass;
      f.next = 0;
    }
    if (car < 0) {
      // Every tap from here was tried: remember the position as one that cannot win.
      DeadKey(f.play);
      bool added = false;
      if (dead_.Find(key_.data(), 0, added, budget.bytes) < 0) {
        result_.full = true;
        return finish(Verdict::TimedOut);
      }
      stack_.pop_back();
      continue;
    }
    // Past a forced tap nothing else need be tried: had this one no win, neither has the position.
    if (f.pass == 0 && rules_.Forced(f.play, car)) f.pass = 2;
    Play next = f.play;
    rules_.Leave(next, car);
    if (next.group >= groups) {
      result_.order.clear();
      for (std::size_t k = 1; k < stack_.size(); ++k) result_.order.push_back(stack_[k].car);
      result_.order.push_back(car);
      return finish(Verdict::Won);
    }
    // A full lot is lost (boarding has run, so no parked car matches a waiting passenger).
    // Enough need not be asked again: a tap or a boarding changes what is left of a kind and what
    // its passengers still want by the same amount, so it holds everywhere once it holds at the start.
    if (next.parkedCount >= points) continue;
    // Once this tap's position has no win, neither has any position one more tap from it. A later
    // sibling b need not try this car: that leads where b from here leads, which b could reach from
    // this tap's position as well (a point stays free there, and with no car queued behind this one
    // its leaving blocks no lane). The same holds further down, for as long as this car could still
    // be sent out without filling the lot.
    if (!rules_.HasNext(car)) f.slept[static_cast<std::size_t>(car >> 6)] |= std::uint64_t{1} << (car & 63);
    DeadKey(next);
    if (dead_.Contains(key_.data())) continue;
    Rules::Bits asleep = f.asleep;
    if (f.play.parkedCount + 1 >= points) {
      // Only a car that boards at once leaves a point free.
      const Rules::Bits wanted = rules_.WantedCars(f.play);
      for (std::size_t w = 0; w < asleep.size(); ++w) asleep[w] &= wanted[w];
    }
    for (std::size_t w = 0; w < asleep.size(); ++w) asleep[w] |= f.slept[w];
    Rules::Bits leavers = rules_.Leavers(next);
    for (std::size_t w = 0; w < leavers.size(); ++w) leavers[w] &= ~asleep[w];
    // With one point free, a car no waiting passenger takes fills it: the lot is lost.
    if (next.parkedCount + 1 >= points) {
      const Rules::Bits wanted = rules_.WantedCars(next);
      for (std::size_t w = 0; w < leavers.size(); ++w) leavers[w] &= wanted[w];
    }
    // Stuck, or every tap from here leads where a tap tried before has no win.
    if (std::all_of(leavers.begin(), leavers.end(), [](std::uint64_t w) { return w == 0; }) ||
        !rules_.PointsSuffice(next) ||
        !(witnessing_ ? rules_.ForcedFit(next, kWitnessSteps, Witnesses(stack_.size() - 1), car, Witnesses(stack_.size()))
                      : rules_.ForcedFit(next)))
      continue;
    ++expanded;
    if (rules_.Exact() && !byGroupsBroken_ && ++positionsSinceReset_ > byGroupsAfter_) {
      // The positions known to lose stay: they are the same positions either way.
      const Play root = stack_.front().play;
      if (!StartByGroups(root)) return finish(Verdict::NoWin);
      if (Verdict v; byGroups(v)) return done_ ? v : finish(v);
      continue;
    }
    if (!witnessing_ && ++searchedSinceReset_ > witnessAfter_) {
      // The positions on the stack have no sets yet: their next children search for theirs.
      witnessing_ = true;
      for (std::size_t d = 0; d < stack_.size(); ++d)
        for (std::size_t g = 0; g < rules_.lot().groups.size(); ++g) Witnesses(d)[g].parked = -1;
    }
    if (!guided_ && ++expandedSinceReset_ > guideAfter_) {
      guided_ = true;
      stack_.resize(1);
      Frame& root = stack_.front();
      root = {root.play, -1, 0, 0, rules_.Leavers(root.play)};
      continue;
    }
    stack_.push_back({next, car, 0, 0, leavers, 0, {}, asleep});
    if ((budget.nodes >= 0 && expanded >= budget.nodes) ||
        ((expanded & 1023) == 0 && std::chrono::steady_clock::now() > deadline))
      return finish(Verdict::TimedOut);
  }
  return finish(Verdict::NoWin);
}

SolveResult Solve(const Lot& lot, const Budget& budget) {
  Solver s(lot);
  s.Run(budget);
  return s.Result();
}

SolveResult Solve(const Lot& lot, double maxSeconds) {
  Budget b;
  b.seconds = maxSeconds;
  return Solve(lot, b);
}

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

}  // namespace zorvane::levels
