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
namespace zorvane {
class CarMover;
class CarCollisionHandler;
class Customer;
}  // namespace zorvane
namespace zv {
class AudioSource;
class Button;
}  // namespace zv

namespace zorvane::audio {

class GameSounds {
 public:
  // Room for every sound at once: a frame of play allocates nothing.
  explicit GameSounds(const assembly::GameApp& app) : app_(app) { out_.reserve(kSoundCount); }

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
    const CarMover* mover = nullptr;  // found once: a car keeps its components
    const CarCollisionHandler* handler = nullptr;
    CarState state = CarState::Lot;
  };

  void Reset();
  void Add(SoundId id);
  void ObserveCars();
  void ObservePassengers(bool levelShown);
  void ObservePanels(zv::World& world);
  void ObserveButtons();
  void DrainSources();
  static CarState StateOf(const zv::GameObject* car, const CarMover* m, const CarCollisionHandler* h);
  // The passengers, buttons and audio sources of the world, found again only when a component
  // came or went or an object changed parent or activity: a walk over every component of the
  // scene each frame would cost more than the frame itself.
  void Census(zv::World& world);

  const assembly::GameApp& app_;
  std::vector<SoundId> out_;
  bool soundOn_ = true;
  int loads_ = -1;
  zv::Ref<zv::GameObject> shownRoot_;  // the level whose cars are in cars_
  std::map<std::string, Seen> cars_;
  std::vector<zv::Ref<zv::GameObject>> passengers_;
  std::vector<zv::Ref<zv::GameObject>> passengersNow_;
  int climbing_ = 0;        // passengers on the steps up the queue, as of the last frame
  bool carSetOff_ = false;  // in the level shown
  bool winShown_ = false, failShown_ = false;
  std::string coinText_;
  double lastCoinTick_ = -1e9;
  long clicks_ = 0;
  std::uint64_t censusEdits_ = 0;
  bool censusTaken_ = false;
  std::vector<Customer*> customers_;  // also those on inactive objects
  std::vector<const zv::Button*> buttons_;
  std::vector<zv::AudioSource*> sources_;
};

}  // namespace zorvane::audio
