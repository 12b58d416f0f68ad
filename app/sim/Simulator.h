#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace zorvane::sim {

// Runs the simulator on a command line; returns the process exit status (0 when the script ran,
// 2 for a bad option, file or script line).
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& defaultContentDir);

}  // namespace zorvane::sim
