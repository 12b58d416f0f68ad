#pragma once
// The level tool's solver as it was before positions were keyed by what can matter: it keys them
// on the order cars parked and holds at most 63 cars. Kept for the benchmark that compares the two.
#include <array>
#include <cstdint>
#include <vector>

#include "app/content/Lot.h"

namespace zorvane::levels::legacy {

// The lot at rest between two taps.
struct Play {
  std::uint64_t gone = 0;               // cars that reached the road
  std::array<std::int8_t, 9> parked{};  // car indices in arrival order
  int parkedCount = 0;
  int group = 0;           // front boarding group
  std::uint8_t seats = 0;  // passengers of the front group still waiting (bit per seat)
};

enum class Outcome { Playing, Won, Lost, Stuck };

class Rules {
 public:
  explicit Rules(const Lot& lot);
  Play Start() const;
  Outcome Judge(const Play& p) const;
  bool Standing(const Play& p, int car) const;
  // A tap that sends the car out: it stands, is not black, a point is free and its lane is clear.
  bool CanLeave(const Play& p, int car) const;
  // Sends the car out and lets the passengers board. Precondition: CanLeave.
  void Leave(Play& p, int car) const;
  // Would the car take a passenger of the front group at once?
  bool Wanted(const Play& p, int car) const;
  const Lot& lot() const { return lot_; }
  int Cars() const { return static_cast<int>(lot_.cars.size()); }

 private:
  void Board(Play& p) const;
  const Lot& lot_;
  std::vector<std::uint64_t> lane_;
};

enum class Verdict { Won, NoWin, TimedOut, TooLarge };

struct SolveResult {
  Verdict verdict = Verdict::NoWin;
  std::vector<int> order;  // car indices, for Won
  long long states = 0;    // distinct lots searched
  double seconds = 0;
};

// Depth-first over tap orders with every dead lot remembered; "no win" only once all are tried.
SolveResult Solve(const Lot& lot, double maxSeconds);
constexpr int kMaxCars = 63;

const char* VerdictName(Verdict v);

}  // namespace zorvane::levels::legacy
