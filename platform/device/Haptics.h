#pragma once

#include <vector>

namespace zv {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Vibrate(int milliseconds) = 0;
};

// For devices without a vibration motor, desktop builds included.
class NullHaptics final : public Haptics {
 public:
  void Vibrate(int) override {}
};

// Keeps every request as made, so tests can check what the game asked for.
class RecordingHaptics final : public Haptics {
 public:
  RecordingHaptics() { calls_.reserve(4096); }
  void Vibrate(int milliseconds) override { calls_.push_back(milliseconds); }
  const std::vector<int>& Calls() const { return calls_; }

 private:
  std::vector<int> calls_;
};

}  // namespace zv
