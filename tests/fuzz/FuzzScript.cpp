// A simulator script: every line runs or is refused with its line number; never a crash.
// Waits are kept short so that one input cannot run for hours of game time.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"

namespace {

// False for scripts that would only take long: many lines, or a long wait, idle or frame count.
bool Quick(const std::string& script) {
  std::istringstream in(script);
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (++lines > 60) return false;
    std::istringstream words(line);
    std::string command, arg;
    words >> command >> arg;
    if (command != "wait" && command != "idle" && command != "frames" && command != "clock") continue;
    const double v = std::strtod(arg.c_str(), nullptr);
    if (!(v > -100000 && v < (command == "frames" ? 600 : command == "clock" ? 100000 : 10))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (!Quick(script)) return 0;
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = zorvane::sim::Run({"--levels", ZV_SOURCE_DIR "/content/levels/01.json", "--trace"}, in, out, err,
                                       ZV_SOURCE_DIR "/content");
  // Refused means told where.
  if (status == 2 && err.str().find("<stdin>:") == std::string::npos) std::abort();
  if (status != 0 && status != 2) std::abort();
  return 0;
}
