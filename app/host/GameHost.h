#pragma once
// The game as every front end runs it: one run at a time of the assembled game on the services a
// front end gives, started, stepped a frame at a time, fed pointer and key input, paused, resumed
// and quit, and described by one state snapshot. The window, the browser and the simulator keep
// only their window or canvas, context, loop and services.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/assembly/GameApp.h"
#include "app/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/ui/Keys.h"

namespace zv {
class HouseAdService;
}

namespace zorvane {
class CarCollisionHandler;
class CarMover;
}  // namespace zorvane

namespace zorvane::host {

// What a run plays on. The front end owns them and keeps them alive while the host runs; the
// host drops its world before any of them goes (Stop, or the host's end).
struct Services {
  zv::KeyValueStore* store = nullptr;
  zv::Clock* clock = nullptr;
  zv::Network* network = nullptr;
  zv::UrlOpener* urls = nullptr;
  zv::RandomSource* random = nullptr;
  zv::Haptics* haptics = nullptr;
  zv::AdService* ads = nullptr;
  zv::AnalyticsService* analytics = nullptr;
  zv::HouseAdService* house = nullptr;  // when `ads` is the house ads: attached to each run's world
};

// Where a car of the shown level is, as the state snapshot names it.
enum class CarState { Queued, Lot, Reserved, Driving, Bouncing, Road, Approach, Parked, Leaving, Gone };
const char* ToString(CarState s);

class GameHost {
 public:
  explicit GameHost(assembly::GameApp& app) : app_(app) {}
  ~GameHost() { Stop(); }
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Game time per frame of the runs started from now on, for Frame() without a time; and where the
  // world's log lines go.
  void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
  void SetLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
  // Off: Frame observes no sounds (a front end without an output saves the observation).
  void SetSoundsObserved(bool on) { soundsObserved_ = on; }

  // A launch: the run-wide state as a fresh start has it, a new world on `services`, the scenes
  // installed and `firstScene` loading in the first frame. A run still going ends first, without
  // the quit notification (as a killed process).
  void Start(const Services& services, int firstScene = assembly::GameApp::kLoadingScene);
  // The run's world goes; nothing is told.
  void Stop();
  bool Running() const { return world_ != nullptr; }
  zv::World& World() { return *world_; }
  const zv::World& World() const { return *world_; }

  // One frame of `dt` seconds of game time (the fixed frame time without one) on a screen of
  // `screen` pixels: the keys pressed since the last frame reach the interface, the world steps,
  // and the sounds the frame started come back in the order to play them.
  const std::vector<audio::SoundId>& Frame(float dt, zv::Vec2 screen);
  const std::vector<audio::SoundId>& Frame(zv::Vec2 screen);
  // The longest step the world takes: a longer frame is played as several (see Frame).
  static constexpr float kLongestFrame = 1.0f / 30.0f;
  // False while the player has the sound off: the output should cut what still plays.
  bool SoundOn() const { return sounds_ && sounds_->SoundOn(); }

  // A press or release at a screen pixel, routed in the next frame.
  void Pointer(bool down, zv::Vec2 pixel);
  // A key for the next frame, where the interface decides what it reaches.
  void Key(zv::UiKey key) { pendingKeys_.push_back(key); }
  // A key at once, outside a frame; what it pressed, if anything.
  const zv::KeyBinding* PressKeyNow(zv::UiKey key, zv::Vec2 screen);

  void Pause();
  void Resume();
  void Quit();
  bool Quitted() const { return quit_; }
  bool Paused() const { return world_ && world_->IsPaused(); }

  // How pointer events are routed (its layer mask and trigger rule, for tools asking what a press reaches).
  const zv::ScenePointerRouter& Router() const { return router_; }

  // The shown level (the one active level subtree of the game scene), or null.
  const assembly::BuiltLevel* Level() const;
  int LevelIndex() const;
  CarState StateOf(const zv::GameObject* car) const;
  // The same, with the car's mover and collision handler already found (per-frame callers).
  CarState StateOf(const zv::GameObject* car, const CarMover* mover, const CarCollisionHandler* handler) const;

  // The one description of the game that the simulator prints and the browser's tests read:
  // scene and time, saved progress, the level flow, every car and parking point of the shown level
  // (with where a car is on a screen of `screen` pixels), the queues and customer groups, and the
  // interface: what is visible, every button (clickable, available, centre), the texts.
  nlohmann::json State(zv::Vec2 screen) const;

 private:
  assembly::GameApp& app_;
  float fixedFrameTime_ = 1.0f / 60.0f;
  std::function<void(std::string_view)> logSink_;
  zv::ScenePointerRouter router_;
  std::unique_ptr<zv::World> world_;
  std::unique_ptr<audio::GameSounds> sounds_;
  std::vector<zv::UiKey> pendingKeys_;
  bool quit_ = false;
  bool soundsObserved_ = true;
  std::vector<audio::SoundId> noSounds_;
  // The built levels (those with a root), in index order, as of a world, its structure edits and
  // the list of built levels: a level is only ever built or dropped along with objects.
  struct BuiltIndex {
    const zv::World* world = nullptr;
    std::uint64_t edits = 0;
    const assembly::BuiltLevel* data = nullptr;
    std::size_t size = 0;
    std::array<int, 8> built{};
    int count = -1;  // -1: too many to keep, or not worked out
  };
  mutable BuiltIndex builtIndex_;
};

}  // namespace zorvane::host
