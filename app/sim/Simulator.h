#pragma once
#include <iosfwd>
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
// 2 for a bad option, file or script line).
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& defaultContentDir, FrameWatch* watch = nullptr);

}  // namespace zorvane::sim
