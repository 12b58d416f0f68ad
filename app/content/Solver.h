#pragma once
// Plays a lot under the game's rules: taps, lanes, queues rolling in, black cars released, greedy
// boarding and the lost check. Extra slots and reverse moves are boosters and stay out.
//
// A position holds only what can change the future: which cars have left (a queue's cars leave in
// order, so that is also how far each queue has rolled), how many cars of each kind stand on the
// points (not which, nor in what order: boarding takes any car of the wanted kind, and the same
// passengers board whatever order the cars came in), the front group and its waiting seats.
// Positions are plain values of fixed size: searching allocates nothing per position beyond the
// table that remembers them.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "app/content/Lot.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ZV_MAPPED_ROOM 1
#else
#define ZV_MAPPED_ROOM 0
#endif

namespace zorvane::levels {

constexpr int kWords = (kMaxCars + 63) / 64;
// Kinds of car: colour and reserve flag together.
constexpr int kMaxKinds = 32;
// Boarding groups, from the front one, whose needs the search checks against the points. The check
// is sound for any count (every car it counts is tapped while those groups still wait, so the
// parked cars of kinds they already have stay parked until then); more groups refute more
// positions and cost more for each: three searched the large made-up lots fastest.
constexpr int kHorizon = 3;
// How many spare cars a kind may have for the cars it forces to count (see Rules::ForcedFit).
constexpr int kForcedLevels = 8;
// Steps a group that the search's first position gets to show that no set of cars serving up to
// that group fits the points (see Rules::ForcedFit).
constexpr int kCoverSteps = 1024;
// Steps a group that a position deeper in a search gets, where the set carried from its parent no
// longer fits (see Rules::Witness).
constexpr int kWitnessSteps = 64;
// Steps each later group gets there once a group's search ran out of them.
constexpr int kWitnessLaterSteps = 4;

// The lot at rest between two taps.
struct Play {
  std::array<std::uint64_t, kWords> gone{};      // cars that reached the road
  std::array<std::uint8_t, kMaxKinds> parked{};  // cars of each kind standing on points
  int parkedCount = 0;
  int group = 0;           // front boarding group
  std::uint8_t seats = 0;  // passengers of the front group still waiting (bit per seat)
  int taps = 0;            // cars sent out so far
};

enum class Outcome { Playing, Won, Lost, Stuck };

// A tap that leads somewhere new: the car, and how many interchangeable cars it stands for (tapping
// any of them gives the same position).
struct Move {
  int car = 0;
  int count = 1;
};

class Rules {
 public:
  // Keys leave room for up to `maxPoints` points (at least the lot's), so that the lot may gain
  // points later (a spot switched on in play) and keep its keys.
  explicit Rules(const Lot& lot, int maxPoints = 0);
  Play Start() const;
  // Won when every group has boarded; lost when every point holds a car and none can take a
  // waiting passenger (colour and reserve flag both); stuck when room is left but no car can go.
  Outcome Judge(const Play& p) const;
  bool Standing(const Play& p, int car) const;
  // A tap that sends the car out: it stands, is not black, a point is free and its lane is clear.
  bool CanLeave(const Play& p, int car) const;
  // Sends the car out and lets the passengers board. Precondition: CanLeave.
  void Leave(Play& p, int car) const;
  // Would the car take a passenger of the front group at once?
  bool Wanted(const Play& p, int car) const;
  // Whether enough cars of each kind are left (standing, queued or parked) for the passengers
  // still to board; when not, no order wins from here.
  bool Enough(const Play& p) const;
  // Whether the points can hold what serving the next few groups must park. Serving them taps a
  // set of cars holding enough of each wanted kind, with every car that must go before those; all
  // of it but what boards stands parked just before the tap that serves the last of them, and that
  // tap needs a free point. So for each kind short of cars, enough of its cars must each, with
  // what must go before it, leave fewer cars parked than there are points. When not, no order
  // wins from here.
  bool PointsSuffice(const Play& p) const;
  // Whether the cars every way of serving a later group must send out fit the points, for each
  // group from the front one to the last. Serving up to group g taps a set X closed under what
  // must go before (the cars tapped from here to the tap that fills g's last seat), holding at
  // least d_k cars of each kind k (its passengers up to g less its parked cars); just before that
  // last tap the cars parked number (parked now) + |X| - (passengers up to g), and need a free
  // point. A car y lies in every such X when fewer than d_k of the kind's cars x leave it out of
  // {x} and what must go before x; the union U of those over the kinds is in X, so the cars of U
  // beyond what each kind can use there, with the parked cars no passenger up to g takes, must
  // leave a point free. When not, no order wins from here. With `search`, it also looks for such an
  // X at each group (at most that many steps a group) and, when there is none, no order wins.
  bool ForcedFit(const Play& p, int search = 0) const;
  using Bits = std::array<std::uint64_t, kWords>;
  // A set of cars that serves the passengers up to a group as ForcedFit describes (closed under what
  // must go before, enough of each kind) and the cars it leaves parked at the tap that fills the
  // group's last seat, fewer than the points; parked < 0 when none is known.
  struct Witness {
    Bits x{};
    int parked = -1;
  };
  // ForcedFit with such a set kept for each group, `out[g]`, from the front group on. From a
  // position one tap (`tapped`) after the one `from` was made for, each set of `from` is carried
  // over when it still fits, and searched for again (at most `search` steps a group, then
  // kWitnessLaterSteps past a group that ran out) only where it does not. A carried set only ever
  // spares a search: what refutes is still a search that tried every set.
  bool ForcedFit(const Play& p, int search, const Witness* from, int tapped, Witness* out) const;
  // Whether the set serves the passengers up to group g from p as a Witness says, worked out afresh.
  bool Serves(const Play& p, int g, const Witness& w) const;
  // The cars that would take a passenger of the front group at once, as a set.
  Bits WantedCars(const Play& p) const;
  // The cars CanLeave holds for, as a set: worked out for all cars at once.
  Bits Leavers(const Play& p) const;
  // Whether the car is the first standing one of the cars it is interchangeable with; tapping
  // another of them leads to the same future.
  bool Representative(const Play& p, int car) const;
  // The taps worth trying from p, one per set of interchangeable cars; returns how many.
  int Moves(const Play& p, Move* out) const;
  const Lot& lot() const { return lot_; }
  int Cars() const { return static_cast<int>(lot_.cars.size()); }
  int Kinds() const { return kinds_; }
  int KindOf(int car) const { return carKind_[static_cast<std::size_t>(car)]; }
  // Whether the lot fits a position (cars, kinds, points, group size); otherwise nothing is searched.
  bool Fits() const { return fits_; }
  // The position reduced to a few words, for tables: `words` of them.
  int KeyWords() const { return keyWords_; }
  void Key(const Play& p, std::uint64_t* out) const;
  Play Unkey(const std::uint64_t* key) const;
  // The taps from p that no waiting passenger takes, one per set of interchangeable cars, in the
  // order worth trying: first those that free a car a waiting passenger takes (the fewer cars left
  // in that car's way, the sooner), then those whose passengers come soonest (they stand parked
  // the shortest); returns how many.
  int Others(const Play& p, const Bits& leavers, std::uint8_t* out) const;
  // Whether a win from p, if any, may start with this car: a tap that can leave and that a
  // waiting passenger takes, with no car queued behind it, where every other car of its kind
  // either waits for it or is a token (see token_). In any winning order the first car of the kind
  // to come is then this one (the others wait for it), or a token, which can as well trade places
  // with this one; and sending the first car of the kind first only frees lanes and a point sooner.
  bool Forced(const Play& p, int car) const;
  // Whether a car queues behind this one (its leaving can then block a lane).
  bool HasNext(int car) const { return hasNext_[static_cast<std::size_t>(car)] != 0; }

  // Whether what must go before each car is all that holds it back: no lane holds a queue's car
  // behind one of that queue it does not hold (such a lane is clear while the car before stands).
  // Then a play is a chain of sets, one per group, each closed under what must go before and
  // holding the ones before it (see Solver's search by groups).
  bool Exact() const { return exact_; }
  // Sends out every car of the set, in any order that keeps to what must go before (boarding
  // depends only on how many cars of each kind have parked, so the order changes nothing here).
  void Apply(Play& p, const Bits& cars) const;
  // How many cars must leave before this one: lower for every car that must go before it.
  int Depth(int car) const { return depth_[static_cast<std::size_t>(car)]; }
  // A step of growing a set of cars that serves the front group's waiting passengers from a
  // position: the cars it adds, those left out of it, and per kind what is parked and added less
  // what is wanted. `surplus` is the cars parked at the tap that fills the last seat (so far).
  struct Pick {
    Bits x{};
    Bits out{};
    std::array<std::int16_t, kMaxKinds> over{};
    int surplus = 0;
    int kind = -1;  // the kind the next car is added for; -1 once x serves the group
  };
  // The first step from p; false when no set can serve the front group there.
  bool OpenPick(const Play& p, Pick& n) const;
  // The next set one car (of n.kind, with what must go before it) larger than n, fewest cars added
  // first; each car tried is left out of the sets tried after it. A set that serves the group is
  // only given when no car of it could be left out again (a smaller set serves as well and then
  // leaves more room). False once every car was tried.
  bool NextPick(const Play& p, Pick& n, Pick& child) const;
  // Sets of cars gone, a few cars short of p's, from which the groups before p's front one were
  // served as well: closed under what must go before, each car left out the last of its lane or
  // queue to go and of a kind with cars to spare there. When one of them loses, so does p (every
  // chain of sets from p is one from it too). Up to `max` of them, fewest cars left out first;
  // returns how many.
  int Smaller(const Play& p, Bits* out, int max) const;

 private:
  void Board(Play& p) const;
  // A set of cars being grown to serve the passengers up to a group (see Covers).
  struct Cover {
    Bits x;                             // the cars in it
    Bits out;                           // cars left out of it
    std::array<int, kMaxKinds> over;    // per kind, its cars in it and parked, less its passengers
    int surplus;                        // the positive parts of over: cars parked at the last tap
    int steps;
  };
  // With `found`, the set it finds goes there (left as it was when the steps run out first).
  bool Covers(const Play& p, Cover& c, int steps, Witness* found = nullptr) const;
  static bool Bit(const Play& p, int car) { return (p.gone[static_cast<std::size_t>(car >> 6)] >> (car & 63)) & 1u; }

  const Lot& lot_;
  bool fits_ = true;
  int kinds_ = 0;
  int keyWords_ = 1;
  int liveWords_ = 1;                                 // words of a car set that can hold a bit
  int countBits_ = 1, groupBits_ = 1, seatBits_ = 1;  // widths in a key
  std::vector<int> carKind_;
  std::vector<std::vector<int>> seatKind_;  // per group, per seat
  std::vector<int> queuePrev_;              // the car that rolls in before it, -1 for none
  std::vector<int> twinBefore_;             // an interchangeable car of lower index, -1 for none
  std::vector<int> twinCount_;              // how many interchangeable cars from this one on
  std::vector<int> twinNext_;
  std::vector<Bits> kindCars_;              // per kind, its cars
  std::vector<std::vector<int>> needFrom_;  // per group, per kind: passengers from that group on
  std::vector<Bits> must_;                  // per car, the cars that must leave before it can
  std::vector<Bits> waiters_;               // per car, the cars that must wait for it
  std::vector<std::array<Bits, kForcedLevels>> forcedBy_;  // per kind, per j (see the constructor)
  std::vector<Bits> kindLeavers_;           // per kind, its cars that can ever leave
  std::vector<char> never_;                 // per car, whether it can never leave
  std::vector<Bits> laneBits_;              // per car, the cars in its lane
  Bits queued_{};                           // cars with a car before them in their queue
  Bits free_{};                             // cars that can ever leave and wait for no releaser
  std::vector<int> black_;                  // cars that wait for a releaser and can ever leave
  std::vector<char> token_;                 // per car: nobody waits for it, no queue car in its lane
  std::vector<char> hasNext_;               // per car: a car queues behind it
  bool exact_ = true;
  std::vector<int> depth_;  // per car, how many must go before it
  int ChooseKind(const Play& p, const Pick& n) const;
  std::vector<std::vector<std::int16_t>> nextNeed_;  // per group, per kind: first group from it on
                                                     // that wants the kind
};

// Room of zeros straight from the system: a large block comes as untouched zero pages, so none of it
// is resident until something is written there (a table reserved up front costs only what it holds).
// A large block is mapped and unmapped directly, so that its pages go back to the system when it is
// freed: through the heap they could stay resident (once the heap has handed out large blocks, it
// serves blocks of tens of megabytes itself and keeps them).
template <class T>
class ZeroedRoom {
 public:
  ZeroedRoom() = default;
  explicit ZeroedRoom(std::size_t n) : n_(n) {
    if (n == 0) return;
#if ZV_MAPPED_ROOM
    if (n > kMapped / sizeof(T)) {
      void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      data_ = static_cast<T*>(p);
      return;
    }
#endif
    data_ = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (!data_) throw std::bad_alloc();
  }
  ZeroedRoom(ZeroedRoom&& o) noexcept : data_(std::exchange(o.data_, nullptr)), n_(std::exchange(o.n_, 0)) {}
  ZeroedRoom& operator=(ZeroedRoom&& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(n_, o.n_);
    return *this;
  }
  ZeroedRoom(const ZeroedRoom&) = delete;
  ZeroedRoom& operator=(const ZeroedRoom&) = delete;
  ~ZeroedRoom() {
#if ZV_MAPPED_ROOM
    if (n_ > kMapped / sizeof(T)) {
      munmap(data_, n_ * sizeof(T));
      return;
    }
#endif
    std::free(data_);
  }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }

 private:
  static constexpr std::size_t kMapped = std::size_t{1} << 20;
  T* data_ = nullptr;
  std::size_t n_ = 0;
};

// Remembers positions: a flat open-addressed table of fixed-width keys, each with a number.
class PositionTable {
 public:
  // Without values it only remembers which keys it holds (and Find returns 0).
  explicit PositionTable(int keyWords, bool values = true);
  // The number stored with the key; inserts `value` when the key is new (`added` says so).
  // Returns -1 when the table may not grow past `maxBytes`.
  long long Find(const std::uint64_t* key, long long value, bool& added, std::size_t maxBytes);
  bool Contains(const std::uint64_t* key) const { return Has(key); }
  // The number stored with the key, or -1 when it is not in.
  long long Get(const std::uint64_t* key) const;
  std::size_t Size() const { return size_; }
  // Takes the room for as many keys as `maxBytes` holds, at once, and never grows past it: Find
  // allocates nothing from then on (and refuses new keys once the room is used up).
  void Reserve(std::size_t maxBytes);
  // Forgets every key and keeps the room (writing only the slots that held one).
  void Clear();
  bool Fixed() const { return fixed_; }
  std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t) + values_.size() * sizeof(long long); }

 private:
  std::size_t Slot(const std::uint64_t* key) const;
  bool Has(const std::uint64_t* key) const;
  bool Grow(std::size_t maxBytes);
  int words_;
  bool withValues_;
  bool fixed_ = false;
  std::size_t size_ = 0, mask_ = 0;
  ZeroedRoom<std::uint64_t> slots_;  // words_ per slot; a slot whose last word is 0 is empty
  ZeroedRoom<long long> values_;
};

enum class Verdict { Won, NoWin, TimedOut, TooLarge };

// What one search may spend. Nodes make a budget that gives the same answer on every machine;
// seconds and bytes stop it where a machine is slow or short of memory.
struct Budget {
  double seconds = 5.0;
  long long nodes = -1;                        // positions expanded, -1 for no limit
  std::size_t bytes = std::size_t{200} << 20;  // the table of positions
};

struct SolveResult {
  Verdict verdict = Verdict::NoWin;
  std::vector<int> order;  // car indices, for Won
  long long states = 0;    // distinct positions searched
  double seconds = 0;
  std::size_t bytes = 0;  // memory the search held at its peak
  bool full = false;      // TimedOut because the table of positions is at its cap: more time will not help
};

// The search tries taps in plain order first (wanted cars, then the others by number), so that a
// lot settled within this many positions keeps the answer it always had; past it the search starts
// over from the same position, keeping every position it knows to lose, with the others in the
// order Rules::Others gives, which finds deep wins in large lots far sooner.
constexpr long long kPlainPositions = 20000;
// Past this many positions a search also looks for a set that fits at each position it reaches,
// carried from the position before where it still fits (Rules::Witness): dearer for each position,
// so asked only of searches that run long (past twice the plain order's share): a lot settled
// sooner never pays for it. A lot searched by groups from that point on (below) does not carry sets.
constexpr long long kWitnessAfter = 2 * kPlainPositions;
// Past this many positions, a lot whose cars are held back only by what must go before them is
// searched by groups (see Solver): far fewer positions on large lots, but a different order found,
// so a lot settled sooner keeps its answer.
constexpr long long kByGroupsAfter = kWitnessAfter;

// Depth-first over taps, wanted cars first, with every position that cannot win remembered: "no
// win" only once all are tried. The search can be run a budget at a time (the game's hint runs it
// a slice per frame): Run continues where the last call stopped.
class Solver {
 public:
  explicit Solver(const Lot& lot, int maxPoints = 0);
  // Takes the table's room now (up to `bytes`), so that no later Run allocates; a search that
  // needs more room ends TimedOut with `full` set, never with a wrong verdict.
  void Reserve(std::size_t bytes);
  // Forgets the positions known to lose (needed when the lot's points change).
  void Forget() { dead_.Clear(); }
  std::size_t Known() const { return dead_.Size(); }
  // Starts over from the lot's start, or from the given position.
  void Reset();
  void Reset(const Play& from);
  // Searches until a verdict or the budget is spent (then TimedOut; call again to go on).
  Verdict Run(const Budget& budget);
  // How many positions the plain order gets before the guided one takes over (kPlainPositions
  // unless set); takes effect at the next Reset.
  void GuideAfter(long long positions) { guideAfter_ = positions; }
  // How many positions are searched before the sets that fit are carried along (kWitnessAfter
  // unless set); takes effect at the next Reset.
  void WitnessAfter(long long positions) { witnessAfter_ = positions; }
  // How many positions are searched before a lot whose cars are held back only by what must go
  // before them (Rules::Exact) is searched by groups instead (kByGroupsAfter unless set); takes
  // effect at the next Reset.
  void ByGroupsAfter(long long positions) { byGroupsAfter_ = positions; }
  // Whether an order the search by groups found did not replay (the search went back to taps then).
  bool ByGroupsBroken() const { return byGroupsBroken_; }
  const SolveResult& Result() const { return result_; }

 private:
  struct Frame {
    Play play;
    int car = -1;           // the tap that led here
    int pass = 0;           // 0: cars a passenger wants, 1: the others
    int next = 0;           // the next car to try in this pass
    Rules::Bits leavers{};  // the cars that can leave from here
    int others = 0;         // how many taps the second pass has (in orders_ at the frame's depth)
    Rules::Bits slept{};    // taps tried from here whose positions, and so all after them, have no win
    Rules::Bits asleep{};   // taps not to try here: they lead where a position known to lose leads
  };
  void DeadKey(const Play& p);  // into key_
  Rules rules_;
  PositionTable dead_;  // positions from which no order wins
  std::vector<Frame> stack_;
  std::vector<std::uint8_t> orders_;  // the second pass's taps, a row of Cars() per depth
  // Per depth, a set that fits for each group (see Rules::Witness): a row of the lot's groups.
  std::vector<Rules::Witness> witness_;
  Rules::Witness* Witnesses(std::size_t depth) { return witness_.data() + depth * rules_.lot().groups.size(); }
  std::vector<std::uint64_t> key_;
  SolveResult result_;
  bool done_ = false;
  long long expandedSinceReset_ = 0;
  long long guideAfter_ = kPlainPositions;
  bool guided_ = false;  // past the plain order's share: the second pass goes by Rules::Others
  long long witnessAfter_ = kWitnessAfter;
  bool witnessing_ = false;  // past witnessAfter_: each position carries its sets (Witnesses)
  long long searchedSinceReset_ = 0;
  // The search by groups: a play is a chain of sets of cars, the one sent out by the time each
  // group has boarded. Each holds the one before, is closed under what must go before, and leaves
  // a point free at the tap that fills its group's last seat; any order within one keeps to the
  // rules then (the cars parked only grow until that tap). A smaller such set leaves every later
  // one open that a larger one does, so from each it tries only the least sets that serve the next
  // group. Its positions are the ones between groups, remembered in the same table.
  struct Step {
    Rules::Pick pick;
    int boundary = 0;  // the position it grows a set from, in boundaries_
  };
  bool StartByGroups(const Play& from);
  // Whether a set a few cars short of p's is known to lose (see Rules::Smaller).
  static constexpr int kSmaller = 8;
  bool Subsumed(const Play& p);
  Verdict RunByGroups(const Budget& budget, std::chrono::steady_clock::time_point deadline, long long& expanded);
  std::vector<Step> steps_;
  std::vector<Play> boundaries_;
  long long byGroupsAfter_ = kByGroupsAfter;
  bool byGroupsBroken_ = false;  // an order it found did not replay: not tried again on this lot
  bool byGroups_ = false;
  long long positionsSinceReset_ = 0;
};

SolveResult Solve(const Lot& lot, const Budget& budget);
SolveResult Solve(const Lot& lot, double maxSeconds);

const char* VerdictName(Verdict v);

}  // namespace zorvane::levels
