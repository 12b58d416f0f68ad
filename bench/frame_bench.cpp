// The frame figures on a large shipped level (98: queues, gold and black cars on the wide lot):
// a frame of play with every level in the game's content, with the lot framed again every frame
// and with the level alone, the reload
// between attempts, the whole level played through the simulator (time ratio and peak memory of
// the simulator program), and the frame cost as the lot grows (synthetic levels of 18 to 288 cars
// made from level 98), and the game host's frame as the window build runs it: with the sounds
// collected, beside the same frame without them as the simulator runs it.
//
//   zv_bench --benchmark_filter='Frame|Reload|Simulator|Growth|Host'
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/assembly/GameApp.h"
#include "app/assembly/LotFraming.h"
#include "app/host/GameHost.h"
#include "app/sim/Simulator.h"
#include "platform/core/RunState.h"
#include "platform/core/World.h"
#include "platform/defaults/DefaultServices.h"

namespace {

namespace fs = std::filesystem;
using zorvane::assembly::GameApp;
using zorvane::assembly::LotFraming;

const std::string kRoot = ZV_SOURCE_DIR;
constexpr int kBigLevel = 98;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::unique_ptr<GameApp> LoadApp(const std::vector<std::string>& levelFiles) {
  std::vector<zorvane::content::ContentError> errors;
  auto app = GameApp::Load({kRoot + "/content", levelFiles}, errors);
  if (!app) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    std::abort();
  }
  return app;
}

// A world playing one level of `app` (1-based), past its first seconds.
struct Rig {
  std::unique_ptr<GameApp> app;
  zv::DefaultServices services;
  std::unique_ptr<zv::World> world;

  Rig(std::unique_ptr<GameApp> a, int level) : app(std::move(a)) {
    zv::RunState::StartRun();
    world = std::make_unique<zv::World>(services.Fill());
    world->SetLogSink([](std::string_view) {});
    world->SetFrameTime(static_cast<float>(kFrameSeconds));
    app->Install(*world);
    world->LoadScene(GameApp::kLevelSceneBase + level);
    for (int i = 0; i < 180; ++i) world->Frame();
  }
};

void ReportFrame(benchmark::State& state, double seconds, std::int64_t frames) {
  const double perFrame = frames ? seconds / static_cast<double>(frames) : 0;
  state.counters["us_per_frame"] = perFrame * 1e6;
  // Game time over the time the game's frames take.
  state.counters["x_realtime"] = perFrame > 0 ? kFrameSeconds / perFrame : 0;
}

template <class F>
void TimeFrames(benchmark::State& state, zv::World& world, F&& between) {
  double seconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    between();
  }
  ReportFrame(state, seconds, frames);
}

// A frame of play on level 98 with every shipped level in the game's content.
void BM_FrameBigLevelAllLevels(benchmark::State& state) {
  Rig rig(LoadApp({}), kBigLevel);
  TimeFrames(state, *rig.world, [] {});
}
BENCHMARK(BM_FrameBigLevelAllLevels)->Unit(benchmark::kMicrosecond);

// The same frame with the lot framed again every frame, as before the framing kept its last
// placement: the in-run baseline of what a frame saves.
void BM_FrameBigLevelFramedEveryFrame(benchmark::State& state) {
  Rig rig(LoadApp({}), kBigLevel);
  LotFraming* framing = rig.world->FindFirstActive<LotFraming>();
  if (!framing) {
    state.SkipWithError("no lot framing in the level's scene");
    return;
  }
  double seconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rig.world->Frame();
    framing->Frame({1080.0f, 1920.0f});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  ReportFrame(state, seconds, frames);
}
BENCHMARK(BM_FrameBigLevelFramedEveryFrame)->Unit(benchmark::kMicrosecond);

// The same frame with level 98 the only level of the content: the in-run baseline.
void BM_FrameBigLevelAlone(benchmark::State& state) {
  Rig rig(LoadApp({kRoot + "/content/levels/98.json"}), 1);
  TimeFrames(state, *rig.world, [] {});
}
BENCHMARK(BM_FrameBigLevelAlone)->Unit(benchmark::kMicrosecond);

// The window build's game logic per frame: the host's frame (keys, the world's frame, the sounds it
// started) on level 98, every level in the content. Without the sounds it is the frame the
// simulator runs, the in-run baseline.
constexpr double kHostFrameGoalUs = 50.0;

void HostFrame(benchmark::State& state, bool sounds) {
  auto app = LoadApp({});
  zv::DefaultServices defaults;
  const zv::WorldServices w = defaults.Fill();
  zorvane::host::GameHost host(*app);
  host.SetFixedFrameTime(static_cast<float>(kFrameSeconds));
  host.SetLogSink([](std::string_view) {});
  host.SetSoundsObserved(sounds);
  host.Start({w.store, w.clock, w.network, w.urls, w.random, w.haptics, w.ads, w.analytics},
             GameApp::kLevelSceneBase + kBigLevel);
  const zv::Vec2 screen{720, 1280};
  for (int i = 0; i < 180; ++i) host.Frame(screen);
  double seconds = 0;
  std::int64_t frames = 0;
  std::size_t heard = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    heard += host.Frame(screen).size();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  benchmark::DoNotOptimize(heard);
  ReportFrame(state, seconds, frames);
  if (sounds) state.counters["goal_us"] = kHostFrameGoalUs;
}
void BM_HostFrameWithSounds(benchmark::State& state) { HostFrame(state, true); }
BENCHMARK(BM_HostFrameWithSounds)->Unit(benchmark::kMicrosecond);
void BM_HostFrameSimulatorStyle(benchmark::State& state) { HostFrame(state, false); }
BENCHMARK(BM_HostFrameSimulatorStyle)->Unit(benchmark::kMicrosecond);

// Retrying: the game scene of level 98 built again, timed up to the end of its first frame.
void BM_ReloadBigLevel(benchmark::State& state) {
  Rig rig(LoadApp({}), kBigLevel);
  for (auto _ : state) {
    rig.world->LoadScene(GameApp::kLevelSceneBase + kBigLevel);
    rig.world->Frame();
  }
}
BENCHMARK(BM_ReloadBigLevel)->Unit(benchmark::kMillisecond);

// Level 98 won by its script through the simulator, every level in the content; "x_realtime" is
// simulated time over wall time, beside the goal.
void BM_SimulatorBigLevel(benchmark::State& state) {
  const std::string script = ReadFile(kRoot + "/tests/scenarios/level98.sim") + "dump\n";
  const std::vector<std::string> args{"--set", "Level no=" + std::to_string(kBigLevel)};
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    std::istringstream in(script);
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = zorvane::sim::Run(args, in, out, err, kRoot + "/content");
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string o = out.str();
    if (status != 0 || o.find("\"Level no\": 99") == std::string::npos) {
      state.SkipWithError(("the script did not win level 98: " + err.str()).c_str());
      return;
    }
    const auto at = o.rfind("\"time\": ");
    gameSeconds += std::stod(o.substr(at + 8));
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["goal_x"] = 10'000.0;
}
BENCHMARK(BM_SimulatorBigLevel)->Unit(benchmark::kMillisecond);

// Peak resident memory of the simulator program playing level 98 to its win.
void BM_SimulatorMemory(benchmark::State& state) {
  const std::string script = kRoot + "/tests/scenarios/level98.sim";
  double mib = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      execl(ZV_SIM_PROGRAM, ZV_SIM_PROGRAM, "--set", "Level no=98", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the simulator program failed");
      return;
    }
    mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  state.counters["peak_MiB"] = mib;
}
BENCHMARK(BM_SimulatorMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Level 98's lot copied `copies` times down the screen (cars, queues, cones) into one level file;
// the passengers stay as they are, since the template has room for no more rows.
std::string SyntheticLevel(int copies) {
  const fs::path path =
      fs::temp_directory_path() / ("zv-bench-" + std::to_string(getpid()) + "-" + std::to_string(copies) + ".json");
  nlohmann::json base = nlohmann::json::parse(ReadFile(kRoot + "/content/levels/98.json"));
  nlohmann::json out = base;
  out.erase("$schema");
  out["cars"] = nlohmann::json::array();
  out["queues"] = nlohmann::json::array();
  auto shifted = [](nlohmann::json car, int k) {
    const std::string suffix = k ? "x" + std::to_string(k) : "";
    car["id"] = car["id"].get<std::string>() + suffix;
    if (car.contains("blockedBy")) car["blockedBy"] = car["blockedBy"].get<std::string>() + suffix;
    car["at"][1] = car["at"][1].get<double>() - 30.0 * k;  // further down the screen
    return car;
  };
  for (int k = 0; k < copies; ++k) {
    for (const auto& c : base["cars"]) out["cars"].push_back(shifted(c, k));
    for (const auto& o : base["obstacles"]) {
      nlohmann::json no = o;
      no["at"][1] = o["at"][1].get<double>() - 30.0 * k;
      if (k) out["obstacles"].push_back(no);
    }
    for (const auto& q : base["queues"]) {
      nlohmann::json nq = shifted(q, k);
      nq["cars"] = nlohmann::json::array();
      for (const auto& c : q["cars"]) {
        nlohmann::json nc = c;
        nc["id"] = c["id"].get<std::string>() + (k ? "x" + std::to_string(k) : "");
        if (nc.contains("blockedBy"))
          nc["blockedBy"] = c["blockedBy"].get<std::string>() + (k ? "x" + std::to_string(k) : "");
        nq["cars"].push_back(nc);
      }
      out["queues"].push_back(nq);
    }
  }
  std::ofstream(path) << out.dump(1);
  return path.string();
}

// Frame cost of play as the lot grows: 33 cars (level 98 as shipped) to 528 (sixteen copies).
void BM_FrameGrowth(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::string file = SyntheticLevel(copies);
  Rig rig(LoadApp({file}), 1);
  fs::remove(file);
  TimeFrames(state, *rig.world, [] {});
  state.counters["cars"] = 33.0 * copies;
}
BENCHMARK(BM_FrameGrowth)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
