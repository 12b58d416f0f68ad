// The synthesised sounds: audible, unclipped, click-free, and each with its own character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/audio/SoundBank.h"

namespace zorvane::audio {
namespace {

constexpr SoundId kAll[] = {SoundId::Tap, SoundId::Bounce, SoundId::Park,   SoundId::Board, SoundId::Coin,
                            SoundId::Win, SoundId::Loss,   SoundId::Depart, SoundId::Step};

// Rough pitch: swings through zero per second over [from, to) of the sound's length, ignoring
// what is too quiet to hear.
float Crossings(const SoundBank& bank, SoundId id, float from = 0.0f, float to = 1.0f) {
  const auto& s = bank.Samples(id);
  const auto a = static_cast<std::size_t>(from * s.size()), b = static_cast<std::size_t>(to * s.size());
  constexpr int kQuiet = 600;
  int n = 0, side = 0;
  for (std::size_t i = a; i < b; ++i) {
    const int now = s[i] > kQuiet ? 1 : s[i] < -kQuiet ? -1 : side;
    if (side != 0 && now != side) ++n;
    side = now;
  }
  return n / 2.0f / (static_cast<float>(b - a) / bank.SampleRate());
}

TEST(SoundBank, EverySoundIsShortAudibleUnclippedAndEndsSilent) {
  const SoundBank bank;
  for (SoundId id : kAll) {
    SCOPED_TRACE(std::string(SoundBank::Name(id)));
    const auto& s = bank.Samples(id);
    ASSERT_FALSE(s.empty());
    EXPECT_GE(bank.Seconds(id), 0.03f);
    EXPECT_LE(bank.Seconds(id), 1.0f);
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 32767 * 0.3) << "too quiet";
    EXPECT_LT(peak, 32767 * 0.9) << "no headroom";
    // A jump from or to silence is heard as a click.
    EXPECT_LT(std::abs(static_cast<int>(s.front())), 1000);
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 1000);
  }
}

TEST(SoundBank, LengthsDoNotDependOnTheDeviceRate) {
  const SoundBank low(22050), high(48000);
  EXPECT_EQ(high.SampleRate(), 48000);
  for (SoundId id : kAll) EXPECT_NEAR(low.Seconds(id), high.Seconds(id), 0.001f) << SoundBank::Name(id);
  // Nor their pitch.
  EXPECT_NEAR(Crossings(low, SoundId::Win), Crossings(high, SoundId::Win), 0.03f * Crossings(high, SoundId::Win));
}

TEST(SoundBank, SoundsAreTellApart) {
  const SoundBank bank;
  // A click is high, a thud low; the pop rises and the loss tone falls.
  EXPECT_GT(Crossings(bank, SoundId::Tap), 1000.0f);
  EXPECT_LT(Crossings(bank, SoundId::Bounce), 200.0f);
  EXPECT_GT(Crossings(bank, SoundId::Board, 0.5f, 0.9f), 1.3f * Crossings(bank, SoundId::Board, 0.0f, 0.4f));
  EXPECT_LT(Crossings(bank, SoundId::Loss, 0.6f, 0.9f), 0.9f * Crossings(bank, SoundId::Loss, 0.0f, 0.3f));
  // The jingle is the longest, the click the shortest.
  for (SoundId id : kAll) {
    if (id != SoundId::Win) {
      EXPECT_LT(bank.Seconds(id), bank.Seconds(SoundId::Win));
    }
    if (id != SoundId::Tap) {
      EXPECT_GT(bank.Seconds(id), bank.Seconds(SoundId::Tap));
    }
  }
  // The same every run.
  EXPECT_EQ(SoundBank().Samples(SoundId::Tap), bank.Samples(SoundId::Tap));
}

TEST(SoundBank, ClipNamesPickSounds) {
  for (SoundId id : kAll) EXPECT_EQ(SoundBank::FromClipName(SoundBank::Name(id)), id);
  EXPECT_EQ(SoundBank::FromClipName("carCrash"), SoundId::Bounce);
  EXPECT_EQ(SoundBank::FromClipName(""), std::nullopt);
  EXPECT_EQ(SoundBank::FromClipName("Tap"), std::nullopt);
}

}  // namespace
}  // namespace zorvane::audio
