#pragma once
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zv {
class World;
}

namespace zorvane::sim {

// Told around every game frame the simulator runs: lets a test look at what frames do.
class FrameWatch {
 public:
  virtual ~FrameWatch() = default;
  virtual void BeforeFrame(const zv::World& world) = 0;
  virtual void AfterFrame(const zv::World& world) = 0;
};

// Runs the simulator on a command line; returns the process exit status (0 when the script ran,
// 2 for a bad option, file or script line). With `exitWhenDone` a finished run ends the process
// itself once its output and saves are out, without taking the game's world apart first.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& defaultContentDir, FrameWatch* watch = nullptr, bool exitWhenDone = false);

// The simulator kept open between script lines, for tools that choose each line from the state.
class Session {
 public:
  // The options of Run, without a script or save file (progress stays in memory). Null on bad
  // input, with the reason in `error`.
  static std::unique_ptr<Session> Open(const std::vector<std::string>& args, const std::string& defaultContentDir,
                                       std::ostream& out, std::string& error);
  ~Session();

  // Runs one script line; returns what is wrong with it, or an empty text when it ran.
  std::string Line(const std::string& line);
  // What `dump` prints.
  nlohmann::json State();
  // What a player can reach now: per car its state, target point and whether a press on screen
  // reaches it; the controls shown that cannot be clicked, and why; the lot's points, the
  // parked-car list, the front group; what keeps the game busy
  // (empty when idle); scene loads and launches so far; the win and fail panels; the lives' maximum
  // and whether a countdown runs.
  nlohmann::json Reach();

 private:
  struct Impl;
  explicit Session(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvane::sim
