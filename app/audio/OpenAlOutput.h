#pragma once
// Plays the sound bank through OpenAL. With no audio device (or no driver) it stays closed and
// every call does nothing: the game runs silently.
#include <array>
#include <cstdint>
#include <string>

#include "app/audio/SoundBank.h"

namespace zorvane::audio {

class OpenAlOutput {
 public:
  OpenAlOutput() = default;
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  // False (and why) when no device opens; the output then stays silent.
  bool Open(const SoundBank& bank, std::string* why);
  bool IsOpen() const { return context_ != nullptr; }

  void Play(SoundId id);
  void StopAll();
  // Minimised window: hold what plays and go on from there on resume.
  void SetPaused(bool paused);

  static constexpr int kVoices = 8;  // sounds that can overlap

 private:
  void Close();

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::array<unsigned, kSoundCount> buffers_{};
  std::array<unsigned, kVoices> sources_{};
  std::array<unsigned long, kVoices> started_{};  // when each voice last started, in plays
  unsigned long plays_ = 0;
};

}  // namespace zorvane::audio
