#pragma once
// Hears the game: compares it with the last frame and names the sounds to start. The game logic
// plays nothing itself; this watches cars, passengers, panels, the coin count-up and button
// clicks, and drains what the scene's audio sources were asked to play. No audio device here,
// so the desktop and the browser builds share it.
#include <map>
#include <string>
#include <vector>

#include "app/audio/SoundBank.h"
#include "platform/core/World.h"

namespace zorvane::assembly {
class GameApp;
}

namespace zorvane::audio {

class GameSounds {
 public:
  explicit GameSounds(const assembly::GameApp& app) : app_(app) {}

  // Call once after every World::Frame. The sounds to start now, each at most once; none while
  // saved progress "Sound" is 0 (what happened is still taken in, so nothing plays late).
  const std::vector<SoundId>& Observe(zv::World& world);

  // False while "Sound" is 0 as of the last Observe: the output should cut what still plays.
  bool SoundOn() const { return soundOn_; }

  // The coin count-up ticks at most this often (seconds of game time).
  static constexpr double kCoinTickInterval = 0.06;

 private:
  enum class CarState { Queued, Lot, Moving, Bouncing, Road, Parked, Leaving, Gone };
  struct Seen {
    zv::Ref<zv::GameObject> car;
    CarState state = CarState::Lot;
  };

  void Reset();
  void Add(SoundId id);
  void ObserveCars(zv::World& world);
  void ObservePassengers(zv::World& world, bool levelShown);
  void ObservePanels(zv::World& world);
  void ObserveButtons(zv::World& world);
  void DrainSources(zv::World& world);
  static CarState StateOf(const zv::GameObject* car);

  const assembly::GameApp& app_;
  std::vector<SoundId> out_;
  bool soundOn_ = true;
  int loads_ = -1;
  zv::Ref<zv::GameObject> shownRoot_;  // the level whose cars are in cars_
  std::map<std::string, Seen> cars_;
  std::vector<zv::Ref<zv::GameObject>> passengers_;
  std::vector<zv::Ref<zv::GameObject>> passengersNow_;
  int climbing_ = 0;  // passengers on the steps up the queue, as of the last frame
  bool carSetOff_ = false;  // in the level shown
  bool winShown_ = false, failShown_ = false;
  std::string coinText_;
  double lastCoinTick_ = -1e9;
  long clicks_ = 0;
};

}  // namespace zorvane::audio
