// Work the game does only when it is needed, from a cold launch through the host: the day's level
// is made when it is played (once a date), not for the menu that offers it; the lot is framed for a
// new screen size in the frame that first shows it, as a launch on that size frames it.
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

// The cars of the lot shown, by id and colour.
std::vector<std::pair<std::string, int>> CarsOf(const json& state) {
  std::vector<std::pair<std::string, int>> out;
  for (const json& c : state["cars"]) out.emplace_back(c["id"].get<std::string>(), c["color"].get<int>());
  return out;
}

// One launch of the game on its own services.
struct Launch {
  std::unique_ptr<assembly::GameApp> app;
  zv::MemoryStore store;
  zv::FakeClock clock{zv::LocalDateTime{2026, 12, 24, 23, 0, 0, 0}, 0};
  zv::FakeNetwork network{false};
  zv::RecordingUrlOpener urls;
  zv::SeededRandom random{1};
  zv::RecordingHaptics haptics;
  zv::ScriptedAdService ads;
  zv::ScriptedAnalyticsService analytics;
  std::unique_ptr<GameHost> host;
  zv::Vec2 screen{1080, 1920};

  explicit Launch(int level = 1) {
    std::vector<content::ContentError> errors;
    app = assembly::GameApp::Load({std::string(ZV_SOURCE_DIR) + "/content", {}}, errors);
    if (!app) return;
    store.SetInt("Level no", level);
    host = std::make_unique<GameHost>(*app);
    host->SetLogSink([](std::string_view) {});
    host->SetFixedFrameTime(1.0f / 60.0f);
    host->Start({&store, &clock, &network, &urls, &random, &haptics, &ads, &analytics});
  }
  void RunFor(double seconds) {
    const double end = host->World().Time() + seconds - 1e-9;
    while (host->World().Time() < end) {
      host->Frame(screen);
      clock.Advance(host->World().FrameTime());
    }
  }
  json State() const { return host->State(screen); }
  // A press and a release at a button's centre in the snapshot.
  bool Click(const std::string& name) {
    const json s = State();
    const json* b = Find(s["buttons"], "name", name);
    if (!b || !(*b)["clickable"]) return false;
    const zv::Vec2 p{(*b)["x"].get<float>(), (*b)["y"].get<float>()};
    host->Pointer(true, p);
    host->Frame(screen);
    host->Pointer(false, p);
    host->Frame(screen);
    return true;
  }
};

TEST(LazyWork, TheDaysLevelIsMadeWhenPlayedOnceADate) {
  Launch g;
  ASSERT_TRUE(g.host);
  g.RunFor(5.0);  // the menu, with its daily button live
  ASSERT_TRUE(Find(g.State()["buttons"], "name", "DailyButton"));
  EXPECT_EQ(g.app->DailiesMade(), 0) << "the menu made the day's level only to offer it";

  ASSERT_TRUE(g.Click("DailyButton"));
  g.RunFor(1.0);
  EXPECT_EQ(g.State()["texts"]["levelText"], "Daily");
  EXPECT_EQ(g.app->DailiesMade(), 1);
  const auto firstCars = CarsOf(g.State());
  ASSERT_FALSE(firstCars.empty());

  // Home and back in: the same level, not made again.
  ASSERT_TRUE(g.Click("_homeButton"));
  g.RunFor(2.0);
  ASSERT_TRUE(g.Click("DailyButton"));
  g.RunFor(1.0);
  EXPECT_EQ(g.State()["texts"]["levelText"], "Daily");
  EXPECT_EQ(g.app->DailiesMade(), 1);
  EXPECT_EQ(CarsOf(g.State()), firstCars);

  // Past midnight: the next date's level, made once more.
  ASSERT_TRUE(g.Click("_homeButton"));
  g.clock.Advance(3600.0);  // from 23:00 and a few seconds
  g.RunFor(2.0);
  ASSERT_TRUE(g.Click("DailyButton"));
  g.RunFor(1.0);
  EXPECT_EQ(g.State()["texts"]["levelText"], "Daily");
  EXPECT_EQ(g.app->DailiesMade(), 2);
}

// Where the snapshot says to tap each car in the lot, on the launch's screen.
std::vector<std::pair<float, float>> CarSpots(const Launch& g) {
  std::vector<std::pair<float, float>> out;
  const json s = g.State();
  for (const json& c : s["cars"])
    if (!c["x"].is_null()) out.emplace_back(c["x"].get<float>(), c["y"].get<float>());
  return out;
}

TEST(LazyWork, AResizedScreenIsFramedInItsFirstFrame) {
  struct Case {
    zv::Vec2 from, to;
  };
  // A tablet, the same shape at half the size, a window taller than any phone.
  for (const Case& c :
       {Case{{1080, 1920}, {1200, 900}}, Case{{1080, 1920}, {540, 960}}, Case{{1200, 900}, {700, 1600}}}) {
    SCOPED_TRACE(std::to_string(c.from.x) + "x" + std::to_string(c.from.y) + " to " + std::to_string(c.to.x) + "x" +
                 std::to_string(c.to.y));
    // One game at a time: the game keeps run-wide state.
    std::vector<std::pair<float, float>> launchedThere;
    {
      Launch fresh(12);
      ASSERT_TRUE(fresh.host);
      fresh.screen = c.to;
      fresh.RunFor(2.0);
      launchedThere = CarSpots(fresh);
    }
    Launch resized(12);
    ASSERT_TRUE(resized.host);
    resized.screen = c.from;
    resized.RunFor(2.0);
    const auto before = CarSpots(resized);
    resized.screen = c.to;
    resized.RunFor(1.0 / 60.0);
    const auto after = CarSpots(resized);
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, launchedThere);
  }
}

}  // namespace
}  // namespace zorvane::host
