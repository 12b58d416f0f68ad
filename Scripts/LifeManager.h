#pragma once
#include <cstdint>

#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

// The player's stock of lives. One copy lives for the whole run and survives scene loads; each
// level start hands it the texts of the freshly loaded game scene.
class LifeManager : public zv::Component {
 public:
  static zv::Ref<LifeManager> instance;  // set when it first runs

  int maxLives = 5;                   // scene may set another value
  int currentLives = 0;               // copy of "CurrentLives", refreshed after every write
  float regenerationDelay = 1800.0f;  // seconds per regenerated life
  float regenerationTimer = 0.0f;     // seconds left on the running countdown; 0 when none runs
  std::int64_t startTime = 0;         // local wall-clock milliseconds the countdown counts from
  bool isRegenerating = false;

  zv::Ref<zv::Text> timerText;         // heads-up countdown
  zv::Ref<zv::Text> currentLivesText;  // lives count
  zv::Ref<zv::Text> timerText2;        // countdown on the no-lives panel

  void TakeLife(int n);
  void AddLifes(int n);
  // Writes the state of the stock into the countdown texts just handed over: "Full", or the
  // running countdown.
  void ShowCountdown();
  // Saved progress was reset: a full stock, no countdown, no loss remembered.
  void StartAfresh();

  // Local wall-clock time of the device, in milliseconds.
  std::int64_t LocalNowMillis();
  // "{0:00}:{1:00}" of whole minutes and seconds: 30:00, 07:05, 100:00.
  static void FormatCountdown(float remainingSeconds, char (&out)[24]);

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

 private:
  void LifeFill(int lifes);
  void StartRegeneration();
  zv::Sequence Regenerate(bool unused);
  void SaveCountdown();
  void ResumeCredit();
  void SetText(const zv::Ref<zv::Text>& text, const char* value);
  void ReloadAttempt();
  void Credited();

  bool _duplicate = false;  // a second copy while one is already live; it stays inert
  zv::SequenceId _countdown = 0;
};

}  // namespace zorvane
