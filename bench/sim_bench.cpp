#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/sim/Simulator.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A whole level played through the simulator; "speedup" is game time over wall time.
void BM_SimulatorPlaysLevel(benchmark::State& state) {
  const std::string root = ZV_SOURCE_DIR;
  const std::string level = root + "/content/levels/08.json";
  const std::string script = ReadFile(root + "/tests/scenarios/level08.sim") + "dump\n";
  double gameSeconds = 0;
  for (auto _ : state) {
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = zorvane::sim::Run({"--levels", level}, in, out, err, root + "/content");
    if (status != 0) state.SkipWithError(err.str().c_str());
    const std::string o = out.str();
    const auto at = o.rfind("\"time\": ");
    if (at != std::string::npos) gameSeconds += std::stod(o.substr(at + 8));
  }
  state.counters["speedup"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorPlaysLevel)->Unit(benchmark::kMillisecond);

}  // namespace
