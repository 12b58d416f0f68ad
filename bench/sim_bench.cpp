#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app/assembly/GameApp.h"
#include "app/content/Daily.h"
#include "app/content/LevelData.h"
#include "app/sim/Simulator.h"

namespace {

const std::string kRoot = ZV_SOURCE_DIR;
constexpr double kGoal = 10'000.0;  // simulated time over wall time, whole level

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The largest shipped level (98) won by its script through the simulator from a cold launch, every
// level in the content. "x_realtime" is simulated time over wall time, beside "goal_x". With
// `dailyToo` each run also makes the day's level for the simulator's date, as every run did while
// the menu made it to offer it: the in-run baseline.
void SimulatorPlaysLevel98(benchmark::State& state, bool dailyToo) {
  const std::string script = ReadFile(kRoot + "/tests/scenarios/level98.sim") + "dump\n";
  const auto tpl = zorvane::content::ReadTemplate(ReadFile(kRoot + "/content/templates/standard.json"), "standard");
  const std::string fallback = ReadFile(kRoot + "/content/daily/fallback.json");
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    std::istringstream in(script);
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = zorvane::sim::Run({"--set", "Level no=98"}, in, out, err, kRoot + "/content");
    if (dailyToo && tpl.lot) benchmark::DoNotOptimize(zorvane::levels::MakeDaily({2025, 1, 1}, *tpl.lot, fallback));
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string o = out.str();
    if (status != 0 || o.find("\"Level no\": 99") == std::string::npos) {
      state.SkipWithError(("the script did not win level 98: " + err.str()).c_str());
      return;
    }
    gameSeconds += std::stod(o.substr(o.rfind("\"time\": ") + 8));
  }
  state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["goal_x"] = kGoal;
}
void BM_SimulatorPlaysLevel98(benchmark::State& state) { SimulatorPlaysLevel98(state, false); }
BENCHMARK(BM_SimulatorPlaysLevel98)->Unit(benchmark::kMillisecond);
void BM_SimulatorPlaysLevel98WithDailyMade(benchmark::State& state) { SimulatorPlaysLevel98(state, true); }
BENCHMARK(BM_SimulatorPlaysLevel98WithDailyMade)->Unit(benchmark::kMillisecond);

// Reading and checking the whole content folder, as every launch does before its first frame.
void BM_ContentLoad(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<zorvane::content::ContentError> errors;
    auto app = zorvane::assembly::GameApp::Load({kRoot + "/content", {}}, errors);
    if (!app) {
      state.SkipWithError(errors.empty() ? "the content did not load" : errors[0].ToString().c_str());
      return;
    }
    benchmark::DoNotOptimize(app);
  }
}
BENCHMARK(BM_ContentLoad)->Unit(benchmark::kMillisecond);

}  // namespace
