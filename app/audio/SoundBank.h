#pragma once
// The game's sounds, made in code as mono 16-bit PCM: no sound files to ship or load.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorvane::audio {

// Depart: a car sets off; Step: the waiting passengers move up the queue.
enum class SoundId { Tap, Bounce, Park, Board, Coin, Win, Loss, Depart, Step };
inline constexpr int kSoundCount = 9;

class SoundBank {
 public:
  explicit SoundBank(int sampleRate = 44100);

  int SampleRate() const { return sampleRate_; }
  const std::vector<std::int16_t>& Samples(SoundId id) const { return pcm_[static_cast<std::size_t>(id)]; }
  float Seconds(SoundId id) const { return static_cast<float>(Samples(id).size()) / static_cast<float>(sampleRate_); }

  static std::string_view Name(SoundId id);
  // A scene audio clip asks for one of these by name ("tap", "bounce", ... or "carCrash", which
  // is the bounce); other names have no sound.
  static std::optional<SoundId> FromClipName(std::string_view clip);

 private:
  int sampleRate_;
  std::array<std::vector<std::int16_t>, kSoundCount> pcm_;
};

}  // namespace zorvane::audio
