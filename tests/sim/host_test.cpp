// The game host's snapshot is what the browser's test plays by: the centres it gives for the
// buttons and the cars are where a press reaches them, on any screen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "platform/device/Device.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"

namespace zorvane::host {
namespace {

using json = nlohmann::json;

const json* Find(const json& list, const std::string& key, const std::string& value) {
  for (const json& e : list)
    if (e[key] == value) return &e;
  return nullptr;
}

class HostTest : public ::testing::TestWithParam<zv::Vec2> {
 protected:
  HostTest() {
    std::vector<content::ContentError> errors;
    app = assembly::GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
  }
  void RunFor(double seconds) {
    const double end = host->World().Time() + seconds - 1e-9;
    while (host->World().Time() < end) host->Frame(GetParam());
  }
  // A press and a release where the snapshot says, as the page's mouse would.
  void TapAt(const json& at) {
    const zv::Vec2 p{at["x"].get<float>(), at["y"].get<float>()};
    host->Pointer(true, p);
    host->Frame(GetParam());
    host->Pointer(false, p);
    host->Frame(GetParam());
  }

  std::unique_ptr<assembly::GameApp> app;
  zv::MemoryStore store;
  zv::FakeClock clock{zv::LocalDateTime{2025, 1, 1, 12, 0, 0, 0}, 0};
  zv::FakeNetwork network{false};
  zv::RecordingUrlOpener urls;
  zv::SeededRandom random{1};
  zv::RecordingHaptics haptics;
  zv::ScriptedAdService ads;
  zv::ScriptedAnalyticsService analytics;
  std::unique_ptr<GameHost> host;
};

TEST_P(HostTest, TheSnapshotsCentresTakeTheTapsOfButtonsAndCars) {
  ASSERT_TRUE(app);
  host = std::make_unique<GameHost>(*app);
  host->Start({&store, &clock, &network, &urls, &random, &haptics, &ads, &analytics});
  RunFor(2.0);
  json s = host->State(GetParam());
  const json* play = Find(s["buttons"], "name", "PlayButton");
  ASSERT_TRUE(play && (*play)["clickable"]) << s["buttons"].dump();
  TapAt(*play);
  RunFor(0.5);
  s = host->State(GetParam());
  const json* first = Find(s["buttons"], "name", "LevelButton 1");
  ASSERT_TRUE(first && (*first)["clickable"]) << "the map did not open";

  // On into level 1 as the browser's test goes, by the centres alone; then a car's centre takes
  // its press.
  for (int round = 0; round < 8; ++round) {
    const json* next = nullptr;
    for (const char* name : {"LevelButton 1", "Play", "StartGame"})
      if (const json* b = Find(s["buttons"], "name", name); !next && b && (*b)["clickable"]) next = b;
    if (!next) break;
    TapAt(*next);
    RunFor(1.5);
    s = host->State(GetParam());
  }
  ASSERT_TRUE(s["isTouch"]) << "level 1 is not in play";
  ASSERT_FALSE(s["cars"].empty());
  const json car = s["cars"][1];
  ASSERT_EQ(car["state"], "lot");
  TapAt(car);
  s = host->State(GetParam());
  const json* now = Find(s["cars"], "id", car["id"].get<std::string>());
  ASSERT_TRUE(now);
  EXPECT_NE((*now)["state"], "lot") << "the tap at the car's centre did not reach it";
  host.reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, HostTest,
                         ::testing::Values(zv::Vec2{1080, 1920}, zv::Vec2{540, 960}, zv::Vec2{1200, 900}));

}  // namespace
}  // namespace zorvane::host
