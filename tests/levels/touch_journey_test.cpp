// From a cold launch on a 390 x 844-point phone, as a player goes: through the menu and the map
// into a shipped level by taps at the buttons, then every car of a winning order tapped by the
// pointer near a corner of its press area, which must be a finger's width (44 points) both ways.
// The level is won.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "app/content/Solver.h"
#include "app/host/GameHost.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

using json = nlohmann::json;

const std::string kContent = std::string(ZV_SOURCE_DIR) + "/content";
constexpr float kPixelsPerPoint = 3.0f;
const zv::Vec2 kScreen = zv::Vec2{390.0f, 844.0f} * kPixelsPerPoint;

const json* Find(const json& list, const std::string& key, const std::string& value) {
  for (const json& e : list)
    if (e[key] == value) return &e;
  return nullptr;
}

struct Phone {
  zv::MemoryStore store;
  zv::FakeClock clock{zv::LocalDateTime{2026, 12, 24, 12, 0, 0, 0}, 0};
  zv::FakeNetwork network{false};
  zv::RecordingUrlOpener urls;
  zv::SeededRandom random{1};
  zv::RecordingHaptics haptics;
  zv::ScriptedAdService ads;
  zv::ScriptedAnalyticsService analytics;
  std::unique_ptr<host::GameHost> host;

  void Run(double seconds) {
    const double end = host->World().Time() + seconds - 1e-9;
    while (host->World().Time() < end) host->Frame(kScreen);
  }
  void TapAt(zv::Vec2 p) {
    host->Pointer(true, p);
    host->Frame(kScreen);
    host->Pointer(false, p);
    host->Frame(kScreen);
  }
  json State() const { return host->State(kScreen); }
  // Until no car is on its way and nothing has changed for four seconds (passengers walk to the
  // cars parked for them meanwhile): the lot at rest, as a player waits before the next tap.
  void Settle() {
    std::string last;
    double still = 0;
    for (double t = 0; t < 60 && still < 4.0; t += 0.25) {
      Run(0.25);
      std::string now;
      bool moving = false;
      const json state = State();
      for (const json& c : state["cars"]) {
        const std::string st = c["state"];
        now += st + " ";
        moving = moving || !(st == "queued" || st == "lot" || st == "parked" || st == "gone");
      }
      still = now == last && !moving ? still + 0.25 : 0;
      last = now;
    }
  }
};

// The screen rect (pixels) of a box as the camera shows it.
zv::Rect OnScreen(const zv::Camera& cam, const zv::OrientedBox& box) {
  zv::Rect r{zv::Vec2(1e9f), zv::Vec2(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    zv::Vec3 p = box.center;
    for (int a = 0; a < 3; ++a) p += box.axes[a] * (((i >> a) & 1) ? box.halfExtents[a] : -box.halfExtents[a]);
    const zv::Vec2 s = cam.WorldToScreenPoint(p, kScreen);
    r.min = glm::min(r.min, s);
    r.max = glm::max(r.max, s);
  }
  return r;
}

// Where the pointer lands near corner k of a car's press area: the corner of its top face, a
// tenth of a unit (about a point) in from each edge.
zv::Vec2 NearCorner(const zv::Camera& cam, const zv::OrientedBox& box, int k) {
  constexpr float kIn = 0.1f;
  const float x = box.halfExtents.x - kIn, z = box.halfExtents.z - kIn;
  const zv::Vec3 top = box.center + box.axes[0] * ((k & 1) ? x : -x) + box.axes[1] * (box.halfExtents.y * 0.99f) +
                       box.axes[2] * ((k & 2) ? z : -z);
  return cam.WorldToScreenPoint(top, kScreen);
}

class TouchJourney : public ::testing::TestWithParam<int> {};

TEST_P(TouchJourney, EveryCarTakesATapNearTheCornerOfAFingerWideArea) {
  const int level = GetParam();
  const std::string what = "level " + std::to_string(level);
  const Checked c = CheckFile(kContent + "/levels/" + (level < 10 ? "0" : "") + std::to_string(level) + ".json", kContent);
  ASSERT_TRUE(c.ok()) << what;
  const SolveResult solved = Solve(c.model, 20.0);
  ASSERT_EQ(solved.verdict, Verdict::Won) << what;

  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({kContent, {}}, errors);
  ASSERT_TRUE(app);
  Phone phone;
  phone.store.SetInt("Level no", level);
  phone.host = std::make_unique<host::GameHost>(*app);
  phone.host->Start({&phone.store, &phone.clock, &phone.network, &phone.urls, &phone.random, &phone.haptics,
                     &phone.ads, &phone.analytics});
  phone.Run(2.0);
  // The menu, the map (open at the level reached), the level's card, the start.
  json s = phone.State();
  for (const std::string& name :
       std::vector<std::string>{"PlayButton", "LevelButton " + std::to_string(level), "Play", "StartGame"}) {
    const json* b = Find(s["buttons"], "name", name);
    ASSERT_TRUE(b && (*b)["clickable"]) << what << ": no " << name << " to press";
    phone.TapAt({(*b)["x"].get<float>(), (*b)["y"].get<float>()});
    phone.Run(1.5);
    s = phone.State();
  }
  ASSERT_TRUE(s["isTouch"]) << what << " is not in play";
  phone.Settle();  // the queues' first cars rolled in

  const zv::Camera* cam = zv::Camera::Main(phone.host->World());
  ASSERT_TRUE(cam);
  int k = 0;
  for (const int index : solved.order) {
    const std::string id = c.model.cars[static_cast<std::size_t>(index)].id;
    const assembly::BuiltLevel* lv = phone.host->Level();
    ASSERT_TRUE(lv && lv->cars.count(id)) << what << ": " << id;
    const zv::GameObject* car = lv->cars.at(id).get();
    ASSERT_TRUE(car && car->ActiveInHierarchy()) << what << ": " << id << " is not on the lot";
    const auto* h = car->Find<CarCollisionHandler>();
    ASSERT_TRUE(h && h->_inputCollider);
    const zv::OrientedBox box = h->_inputCollider->WorldBox();
    const zv::Vec2 points = OnScreen(*cam, box).Size() / kPixelsPerPoint;
    EXPECT_TRUE(points.x >= 44.0f && points.y >= 44.0f)
        << what << ", car " << id << ": its press area is " << points.x << " x " << points.y << " points";

    const zv::Vec2 at = NearCorner(*cam, box, k % 4);
    ++k;
    phone.TapAt(at);
    const json after = phone.State();
    const json* now = Find(after["cars"], "id", id);
    ASSERT_TRUE(now) << what << ": " << id;
    EXPECT_NE((*now)["state"], "lot") << what << ": the tap near a corner of " << id << "'s press area missed it";
    phone.Settle();
  }
  phone.Run(2.0);  // the last passengers on board
  s = phone.State();
  EXPECT_TRUE(s["levelManager"]["won"]) << what << ": not won by the taps";
  phone.host.reset();
}

// The densest lots of each kind: standard, gold rings, queues and the wide lot.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, TouchJourney, ::testing::Values(12, 45, 65, 75, 92, 100),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace zorvane::levels
