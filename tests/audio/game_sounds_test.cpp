// What the player hears while playing the shipped levels: the real game, observed frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Scripts/SoundManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/GameApp.h"
#include "app/audio/GameSounds.h"
#include "platform/core/RunState.h"
#include "platform/device/Device.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Audio.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Widgets.h"

namespace zorvane::audio {
namespace {

struct Heard {
  double time;
  SoundId id;
};

// The game as the window runs it, from the loading scene on, with one level file (from the
// source root).
class Game {
 public:
  explicit Game(const std::string& levelFile, int sound = 1) {
    std::vector<content::ContentError> errors;
    const std::string root = ZV_SOURCE_DIR;
    app_ = assembly::GameApp::Load({root + "/content", {root + "/" + levelFile}}, errors);
    if (!app_) {
      ADD_FAILURE() << (errors.empty() ? "no content" : errors[0].ToString());
      return;
    }
    store.SetInt("Sound", sound);
    store.SetInt("Coin", 120);  // the win panel shows a total that is not the text it starts with
    zv::RunState::StartRun();
    world = std::make_unique<zv::World>(
        zv::WorldServices{&store, &clock_, &network_, &urls_, &random_, &haptics_, &ads_, &analytics_});
    world->SetFrameTime(1.0f / 60.0f);
    world->SetPointerRouter(&router_);
    app_->Install(*world);
    world->LoadScene(assembly::GameApp::kLoadingScene);
    sounds = std::make_unique<GameSounds>(*app_);
    Run(2.0);
  }
  ~Game() { world.reset(); }

  bool Ok() const { return world != nullptr; }

  void Frame() {
    world->Frame();
    for (SoundId id : sounds->Observe(*world)) heard.push_back({world->Time(), id});
  }
  void Run(double seconds) {
    const double end = world->Time() + seconds - 1e-9;
    while (world->Time() < end) Frame();
  }

  const assembly::BuiltLevel& Level() const {
    for (const assembly::BuiltLevel& lv : app_->BuiltLevels())
      if (lv.root && lv.root->ActiveInHierarchy()) return lv;
    return app_->BuiltLevels().front();
  }

  // Presses a car as a player would and waits until it has driven off and is gone (or `wait`).
  void TapCar(const std::string& id, double wait = 30.0) {
    zv::Ref<zv::GameObject> car = Level().cars.at(id);
    world->QueuePress(*car->Find<CarCollisionHandler>()->_inputCollider.get());
    Frame();
    world->QueueRelease();
    Frame();
    const double end = world->Time() + wait;
    while (car && world->Time() < end) Frame();
  }

  int Count(SoundId id) const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.id == id; }));
  }
  double First(SoundId id) const {
    for (const Heard& h : heard)
      if (h.id == id) return h.time;
    return 1e9;
  }

  zv::MemoryStore store;
  std::unique_ptr<zv::World> world;
  std::unique_ptr<GameSounds> sounds;
  std::vector<Heard> heard;

 private:
  std::unique_ptr<assembly::GameApp> app_;
  zv::FakeClock clock_{zv::LocalDateTime{2025, 1, 1, 12, 0, 0, 0}, 0};
  zv::FakeNetwork network_{false};
  zv::RecordingUrlOpener urls_;
  zv::SeededRandom random_{1};
  zv::RecordingHaptics haptics_;
  zv::ScriptedAdService ads_;
  zv::ScriptedAnalyticsService analytics_;
  zv::ScenePointerRouter router_{zv::Vec2{1080.0f, 1920.0f}};
};

TEST(GameSounds, WinningLevelOneSoundsEveryStepInOrder) {
  Game g("content/levels/01.json");
  ASSERT_TRUE(g.Ok());
  EXPECT_TRUE(g.heard.empty()) << "the level opening makes no sound";
  for (const char* id : {"red2", "red1", "red3"}) g.TapCar(id);
  g.Run(1.0);
  EXPECT_EQ(g.Count(SoundId::Tap), 3);
  EXPECT_EQ(g.Count(SoundId::Park), 3);
  EXPECT_GE(g.Count(SoundId::Board), 3);
  EXPECT_EQ(g.Count(SoundId::Win), 1);
  EXPECT_EQ(g.Count(SoundId::Bounce), 0);
  EXPECT_EQ(g.Count(SoundId::Loss), 0);
  EXPECT_EQ(g.Count(SoundId::Coin), 0) << "the total written as the panel opens is no count-up";
  EXPECT_LT(g.First(SoundId::Tap), g.First(SoundId::Park));
  EXPECT_LT(g.First(SoundId::Park), g.First(SoundId::Board));
  EXPECT_LT(g.First(SoundId::Board), g.First(SoundId::Win));

  // The doubled reward counts up on the panel as its coins land: ticks, but spaced out.
  g.heard.clear();
  LevelManager::instance->Grant_Double_Coin_Reward();
  g.Run(4.0);
  ASSERT_GE(g.Count(SoundId::Coin), 5);
  double last = -1;
  for (const Heard& h : g.heard)
    if (h.id == SoundId::Coin) {
      EXPECT_GE(h.time - last, GameSounds::kCoinTickInterval - 1e-6);
      last = h.time;
    }

  // Going on to the next level tears this one down: no passenger "boards", no stale click.
  g.heard.clear();
  g.world->LoadScene(assembly::GameApp::kGameScene);
  g.Run(2.0);
  EXPECT_TRUE(g.heard.empty()) << static_cast<int>(g.heard.front().id);
}

// Every car that sets off revs away, and each time a group has boarded the queue moves up with
// its own footsteps.
TEST(GameSounds, SettingOffAndTheQueueMovingUpEachHaveASound) {
  Game g("content/levels/02.json");
  ASSERT_TRUE(g.Ok());
  g.TapCar("f");
  EXPECT_EQ(g.Count(SoundId::Depart), 1);
  EXPECT_EQ(g.Count(SoundId::Step), 0) << "nobody has boarded yet";
  for (const char* id : {"b", "a", "d", "c"}) g.TapCar(id);
  g.Run(3.0);
  EXPECT_EQ(g.Count(SoundId::Depart), 5);
  ASSERT_GE(g.Count(SoundId::Step), 1) << "the second group stepped up unheard";
  EXPECT_LT(g.First(SoundId::Board), g.First(SoundId::Step));
}

TEST(GameSounds, ABlockedCarThuds) {
  Game g("content/levels/02.json");  // "a" faces north into "b"
  ASSERT_TRUE(g.Ok());
  g.TapCar("a", 1.5);
  EXPECT_EQ(g.Count(SoundId::Tap), 1);
  EXPECT_EQ(g.Count(SoundId::Bounce), 1);
  EXPECT_EQ(g.Count(SoundId::Park), 0);
}

TEST(GameSounds, AFullLotIsALoss) {
  Game g("tests/scenarios/one-spot.json");  // the only spot taken by a car nobody waits for
  ASSERT_TRUE(g.Ok());
  g.TapCar("blue", 8.0);
  EXPECT_EQ(g.Count(SoundId::Park), 1);
  EXPECT_EQ(g.Count(SoundId::Loss), 1);
  EXPECT_EQ(g.Count(SoundId::Board), 0);
  EXPECT_EQ(g.Count(SoundId::Win), 0);
  EXPECT_LT(g.First(SoundId::Park), g.First(SoundId::Loss));
}

TEST(GameSounds, SoundOffIsSilentAndNothingPlaysLate) {
  Game g("content/levels/01.json", 0);
  ASSERT_TRUE(g.Ok());
  g.TapCar("red2");
  g.Run(1.0);
  EXPECT_TRUE(g.heard.empty());
  EXPECT_FALSE(g.sounds->SoundOn());

  // Switched on again: only what happens from now on is heard.
  g.store.SetInt("Sound", 1);
  SoundManager::ApplySoundSetting(*g.world);
  g.Run(0.5);
  EXPECT_TRUE(g.heard.empty());
  EXPECT_TRUE(g.sounds->SoundOn());
  g.TapCar("red1");
  EXPECT_EQ(g.Count(SoundId::Tap), 1);
  EXPECT_EQ(g.Count(SoundId::Park), 1);
}

TEST(GameSounds, WhatTheSceneAndTheInterfaceAskForIsHeard) {
  Game g("content/levels/01.json");
  ASSERT_TRUE(g.Ok());
  zv::AudioSource* source = g.world->FindFirstActive<zv::AudioSource>();
  ASSERT_NE(source, nullptr);
  struct Case {
    const char* clip;
    std::vector<SoundId> heard;
  };
  const Case cases[] = {{"win", {SoundId::Win}}, {"carCrash", {SoundId::Bounce}}, {"no such clip", {}}};
  for (const Case& c : cases) {
    g.heard.clear();
    source->PlayOneShot({c.clip});
    g.Frame();
    std::vector<SoundId> got;
    for (const Heard& h : g.heard) got.push_back(h.id);
    EXPECT_EQ(got, c.heard) << c.clip;
    EXPECT_TRUE(source->PendingRequests().empty()) << "drained";
  }
  // Two asks in one frame start the sound once.
  g.heard.clear();
  source->PlayOneShot({"coin"});
  source->PlayOneShot({"coin"});
  g.Frame();
  EXPECT_EQ(g.Count(SoundId::Coin), 1);

  // A button click is a tap.
  g.heard.clear();
  zv::Button* button = nullptr;
  for (zv::Button* b : g.world->FindActive<zv::Button>()) button = b;
  ASSERT_NE(button, nullptr);
  button->Click();
  g.Frame();
  EXPECT_EQ(g.Count(SoundId::Tap), 1);
  g.Frame();
  EXPECT_EQ(g.Count(SoundId::Tap), 1);
}

}  // namespace
}  // namespace zorvane::audio
