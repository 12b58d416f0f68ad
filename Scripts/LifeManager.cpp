#include "Scripts/LifeManager.h"
#include "Scripts/ProgressKeys.h"
#include "Scripts/SavedCount.h"
#include "Scripts/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Scripts/BinaryDate.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/core/RunState.h"
#include "platform/device/Clock.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

zv::Ref<LifeManager> LifeManager::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { LifeManager::instance.Reset(); });

namespace {
using keys::kCurrentLives;
using keys::kRegenerationTimer;
using keys::kStartTimeUnix;
using keys::kTimeStartRegenerating;
using keys::kUnlimitedLives;
constexpr int kGameScene = 1;
}  // namespace

std::int64_t LifeManager::LocalNowMillis() {
  const zv::Clock& clock = world().DeviceClock();
  const std::int64_t now = clock.UnixMillis();
  return now + std::int64_t{clock.UtcOffsetSecondsAt(now)} * 1000;
}

void LifeManager::FormatCountdown(float remainingSeconds, char (&out)[24]) {
  // Held to what fits the text (a saved countdown may be any float, NaN included).
  if (!(remainingSeconds > 0.0f)) remainingSeconds = 0.0f;
  remainingSeconds = std::min(remainingSeconds, 6.0e6f);
  const auto minutes = static_cast<long long>(std::floor(remainingSeconds / 60.0f));
  const auto seconds = static_cast<long long>(std::floor(std::fmod(remainingSeconds, 60.0f)));
  std::snprintf(out, sizeof out, "%02lld:%02lld", minutes, seconds);
}

void LifeManager::SetText(const zv::Ref<zv::Text>& text, const char* value) {
  if (zv::Text* t = text.get()) t->text.assign(value);  // keeps the buffer: no allocation per frame
}

void LifeManager::OnCreate() {
  // The run keeps one lives manager; a copy brought by a later scene load would credit and
  // count twice, so it stays out of the way.
  if (LifeManager* live = instance.get(); live && live != this) _duplicate = true;

  auto& store = world().Store();
  if (!store.HasKey(kCurrentLives)) store.SetInt(kCurrentLives, maxLives);
  if (!store.HasKey(kTimeStartRegenerating)) store.SetString(kTimeStartRegenerating, "");
  if (!store.HasKey(kUnlimitedLives)) store.SetInt(kUnlimitedLives, 0);
  saved::HoldInRange(store, kCurrentLives, 0, maxLives);
  if (_duplicate) return;

  if (store.GetInt(kCurrentLives) == maxLives) SetText(timerText, Tr(Ui::LivesFull).c_str());
  gameObject().KeepAcrossLoads();
}

void LifeManager::OnFirstRun() {
  if (_duplicate) return;
  currentLives = world().Store().GetInt(kCurrentLives);
  instance = zv::Ref<LifeManager>(this);
}

void LifeManager::TakeLife(int lifes) {
  auto& store = world().Store();
  if (currentLives > 0) {
    // A stock edited below zero behind the game's back counts as none left.
    store.SetInt(kCurrentLives, std::max(0, saved::Add(std::max(0, store.GetInt(kCurrentLives)), -lifes)));
    currentLives = store.GetInt(kCurrentLives);
    if (currentLives < maxLives && !isRegenerating) StartRegeneration();
  }
  store.SetString(kTimeStartRegenerating, BinaryDate::Encode(world().DeviceClock().UnixMillis()));
  // Saved now, not only on a pause: a game that is killed would otherwise never get them back.
  if (isRegenerating) SaveCountdown();
  LevelManager::isTouch = true;
  ReloadAttempt();
}

void LifeManager::ReloadAttempt() {
  if (LevelManager* level = LevelManager::instance.get()) level->ReloadAttempt();
  else world().LoadScene(kGameScene);
}

void LifeManager::ShowCountdown() {
  if (world().Store().GetInt(kCurrentLives) >= maxLives) {
    SetText(timerText, Tr(Ui::LivesFull).c_str());
    SetText(timerText2, Tr(Ui::LivesFull).c_str());
  } else if (isRegenerating) {
    char label[24];
    FormatCountdown(regenerationTimer, label);
    SetText(timerText, label);
    SetText(timerText2, label);
  }
}

void LifeManager::StartAfresh() {
  if (_countdown) StopSequence(_countdown);
  _countdown = 0;
  isRegenerating = false;
  regenerationTimer = 0.0f;
  startTime = 0;
  auto& store = world().Store();
  store.SetInt(kCurrentLives, maxLives);
  store.SetString(kTimeStartRegenerating, "");
  store.SetInt(kUnlimitedLives, 0);
  currentLives = maxLives;
  ShowCountdown();
}

// Lives came back: the count on screen follows at once, and the level may open play again.
void LifeManager::Credited() {
  if (zv::Text* t = currentLivesText.get()) t->text = std::to_string(currentLives);
  if (LevelManager* level = LevelManager::instance.get()) level->LivesCredited();
}

void LifeManager::AddLifes(int life) {
  auto& store = world().Store();
  store.SetInt(kCurrentLives, life);
  currentLives = store.GetInt(kCurrentLives);
  LevelManager::isTouch = true;
  ReloadAttempt();
}

void LifeManager::LifeFill(int lifes) {
  auto& store = world().Store();
  if (store.GetInt(kCurrentLives) < lifes) {
    store.SetInt(kCurrentLives, lifes);
    currentLives = store.GetInt(kCurrentLives);
  }
}

void LifeManager::StartRegeneration() {
  isRegenerating = true;
  regenerationTimer = regenerationDelay;
  startTime = LocalNowMillis();
  _countdown = StartSequence(Regenerate(false));
}

zv::Sequence LifeManager::Regenerate(bool) {
  char label[24];
  while (regenerationTimer > 0.0f) {
    const float elapsed = static_cast<float>(LocalNowMillis() - startTime) / 1000.0f;
    float remaining = regenerationDelay - elapsed;
    if (remaining < 0.0f) remaining = 0.0f;
    regenerationTimer = remaining;
    FormatCountdown(remaining, label);
    SetText(timerText, label);
    SetText(timerText2, label);
    co_await zv::NextFrame();
  }
  isRegenerating = false;
  _countdown = 0;
  auto& store = world().Store();
  // Never above the maximum, whatever filled the stock while this countdown ran.
  if (store.GetInt(kCurrentLives) < maxLives) store.SetInt(kCurrentLives, store.GetInt(kCurrentLives) + 1);
  currentLives = store.GetInt(kCurrentLives);
  Credited();
  if (currentLives < maxLives) StartRegeneration();
}

void LifeManager::SaveCountdown() {
  auto& store = world().Store();
  store.SetFloat(kRegenerationTimer, regenerationTimer);
  const std::int64_t unixSeconds = world().DeviceClock().UnixMillis() / 1000;
  store.SetInt(kStartTimeUnix, static_cast<std::int32_t>(static_cast<std::uint32_t>(unixSeconds)));
}

void LifeManager::OnAppQuit() {
  if (_duplicate) return;
  SaveCountdown();
}

void LifeManager::OnAppPause(bool paused) {
  if (_duplicate) return;
  if (paused) {
    if (world().Store().GetInt(kUnlimitedLives) != 0) return;
    SaveCountdown();
  } else {
    ResumeCredit();
  }
}

// Credits the time spent in the background or closed, counted from the last loss.
void LifeManager::ResumeCredit() {
  auto& store = world().Store();
  if (store.GetInt(kUnlimitedLives) != 0 || store.GetInt(kCurrentLives) >= maxLives) return;
  const auto lossUtc = BinaryDate::DecodeUtcMillis(store.GetString(kTimeStartRegenerating));
  if (!store.HasKey(kRegenerationTimer) || !lossUtc) {
    // Nothing to restore (a save from a run that was killed): lives below the maximum always have
    // a countdown, or the player could wait for ever.
    if (!isRegenerating) StartRegeneration();
    return;
  }
  regenerationTimer = store.GetFloat(kRegenerationTimer);
  // A countdown saved as over while lives were still missing starts again from the last loss.
  // (A saved NaN, edited in, counts as over too: it would start no countdown at all.)
  if (!(regenerationTimer > 0.0f)) regenerationTimer = regenerationDelay;
  const zv::Clock& clock = world().DeviceClock();
  startTime = *lossUtc + std::int64_t{clock.UtcOffsetSecondsAt(*lossUtc)} * 1000;
  const float elapsed = static_cast<float>(LocalNowMillis() - startTime) / 1000.0f;

  if (elapsed >= regenerationDelay * static_cast<float>(maxLives)) {
    store.SetInt(kCurrentLives, maxLives);
    currentLives = store.GetInt(kCurrentLives);
    regenerationTimer = 0.0f;
    // A countdown still running from before the pause would add a life above the maximum.
    if (isRegenerating) {
      StopSequence(_countdown);
      _countdown = 0;
      isRegenerating = false;
    }
    ShowCountdown();
    Credited();
    return;
  }
  if (store.GetInt(kCurrentLives) < maxLives) {
    for (int k = maxLives - 1; k >= 1; --k) {
      if (elapsed >= regenerationDelay * static_cast<float>(k)) {
        LifeFill(k);
        break;
      }
    }
    Credited();
  }
  if (regenerationTimer > 0.0f && !isRegenerating) {
    isRegenerating = true;
    _countdown = StartSequence(Regenerate(false));
  }
}

}  // namespace zorvane
