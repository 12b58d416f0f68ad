#pragma once
// Values that outlive one world: the static members of the game's classes. Each class registers
// how to put its own values back, either for a run (a launch of the application) or for an
// attempt (one build of the game scene), and everything that starts a run or an attempt (the
// assembly, the simulator's relaunch, the test fixtures) calls the one reset below, so no list
// of statics is kept anywhere else.
namespace zv {

enum class StateScope { Run, Attempt };

class RunState {
 public:
  using Reset = void (*)();
  // Called from a namespace-scope initialiser beside the statics it resets; the returned value
  // only gives that initialiser something to hold.
  static bool Register(StateScope scope, Reset reset);
  // A fresh launch: every registered value, the run's and the attempt's.
  static void StartRun();
  // A fresh attempt: what one build of the game scene holds; the run's values stay.
  static void StartAttempt();
};

}  // namespace zv
