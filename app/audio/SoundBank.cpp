#include "app/audio/SoundBank.h"

#include <algorithm>
#include <cmath>

namespace zorvane::audio {

namespace {

constexpr float kTau = 6.28318530718f;

// A voice: a tone gliding from `f0` to `f1` Hz with a short attack and an exponential decay.
struct Voice {
  float start = 0;   // seconds into the sound
  float length = 0;  // seconds
  float f0 = 440, f1 = 440;
  float gain = 0.5f;
  float decay = 8.0f;     // 1/seconds
  float overtone = 0.0f;  // share of the second harmonic, for a bell-like colour
  float noise = 0.0f;     // share of noise, for clicks and thuds
};

class Mixer {
 public:
  Mixer(int rate, float seconds) : rate_(rate), mix_(static_cast<std::size_t>(seconds * rate + 0.5f), 0.0f) {}

  void Add(const Voice& v) {
    const auto first = static_cast<std::size_t>(v.start * rate_);
    const auto count = static_cast<std::size_t>(v.length * rate_);
    const float attack = std::min(0.004f, v.length * 0.25f);
    float phase = 0;
    for (std::size_t i = 0; i < count && first + i < mix_.size(); ++i) {
      const float t = static_cast<float>(i) / rate_;
      const float f = v.f0 + (v.f1 - v.f0) * (t / v.length);
      phase += kTau * f / rate_;
      float s = std::sin(phase) + v.overtone * std::sin(2.0f * phase);
      s = s * (1.0f - v.noise) + v.noise * Noise();
      const float env = std::min(1.0f, t / attack) * std::exp(-v.decay * t);
      // Every voice ends at zero: no click where it stops.
      const float tail = std::min(1.0f, (v.length - t) / 0.005f);
      mix_[first + i] += v.gain * s * env * std::max(tail, 0.0f);
    }
  }

  std::vector<std::int16_t> Pcm() const {
    float peak = 0;
    for (float s : mix_) peak = std::max(peak, std::abs(s));
    // Loud enough to hear, never clipped.
    const float scale = peak > 0.8f ? 0.8f / peak : 1.0f;
    std::vector<std::int16_t> out(mix_.size());
    for (std::size_t i = 0; i < mix_.size(); ++i)
      out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix_[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
  }

 private:
  // Same noise every run, so the sounds are the same every run.
  float Noise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 8388608.0f - 1.0f;
  }

  int rate_;
  std::vector<float> mix_;
  std::uint32_t seed_ = 12345u;
};

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

std::vector<std::int16_t> Make(SoundId id, int rate) {
  switch (id) {
    case SoundId::Tap: {
      Mixer m(rate, 0.05f);
      m.Add({0, 0.05f, 2200, 1600, 0.6f, 90, 0, 0.25f});
      return m.Pcm();
    }
    case SoundId::Bounce: {
      Mixer m(rate, 0.22f);
      m.Add({0, 0.22f, 140, 55, 0.9f, 16, 0, 0.1f});
      return m.Pcm();
    }
    case SoundId::Park: {
      Mixer m(rate, 0.45f);
      m.Add({0, 0.25f, Note(19), Note(19), 0.45f, 10, 0.3f});     // E6
      m.Add({0.11f, 0.34f, Note(26), Note(26), 0.45f, 8, 0.3f});  // B6
      return m.Pcm();
    }
    case SoundId::Board: {
      Mixer m(rate, 0.09f);
      m.Add({0, 0.09f, 380, 950, 0.7f, 30, 0.15f});
      return m.Pcm();
    }
    case SoundId::Coin: {
      Mixer m(rate, 0.12f);
      m.Add({0, 0.05f, Note(14), Note(14), 0.4f, 20, 0.4f});      // B5
      m.Add({0.04f, 0.08f, Note(19), Note(19), 0.4f, 25, 0.4f});  // E6
      return m.Pcm();
    }
    case SoundId::Win: {
      Mixer m(rate, 0.9f);
      const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
      for (int i = 0; i < 4; ++i)
        m.Add({0.12f * i, i == 3 ? 0.54f : 0.2f, Note(notes[i]), Note(notes[i]), 0.4f, i == 3 ? 4.0f : 8.0f, 0.25f});
      return m.Pcm();
    }
    case SoundId::Depart: {
      // An engine revving up: a low growl rising, with a little road noise.
      Mixer m(rate, 0.4f);
      m.Add({0, 0.4f, 85, 210, 0.7f, 4, 0.5f, 0.2f});
      return m.Pcm();
    }
    case SoundId::Step: {
      // Two soft footfalls.
      Mixer m(rate, 0.2f);
      m.Add({0, 0.07f, 320, 240, 0.6f, 45, 0.2f, 0.45f});
      m.Add({0.11f, 0.07f, 300, 220, 0.5f, 45, 0.2f, 0.45f});
      return m.Pcm();
    }
    case SoundId::Loss: {
      Mixer m(rate, 0.7f);
      m.Add({0, 0.3f, Note(-2), Note(-4), 0.5f, 4, 0.5f});        // G4 sliding down
      m.Add({0.28f, 0.42f, Note(-6), Note(-11), 0.5f, 4, 0.5f});  // then lower
      return m.Pcm();
    }
  }
  return {};
}

}  // namespace

SoundBank::SoundBank(int sampleRate) : sampleRate_(std::clamp(sampleRate, 8000, 192000)) {
  for (int i = 0; i < kSoundCount; ++i) pcm_[static_cast<std::size_t>(i)] = Make(static_cast<SoundId>(i), sampleRate_);
}

std::string_view SoundBank::Name(SoundId id) {
  static constexpr std::string_view names[kSoundCount] = {"tap", "bounce", "park",   "board", "coin",
                                                          "win", "loss",   "depart", "step"};
  return names[static_cast<std::size_t>(id)];
}

std::optional<SoundId> SoundBank::FromClipName(std::string_view clip) {
  for (int i = 0; i < kSoundCount; ++i)
    if (Name(static_cast<SoundId>(i)) == clip) return static_cast<SoundId>(i);
  if (clip == "carCrash") return SoundId::Bounce;
  return std::nullopt;
}

}  // namespace zorvane::audio
