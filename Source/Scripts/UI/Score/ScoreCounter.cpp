/*
 * Adds a car's score to a static total each time a subscribed collision handler raises Collected,
 * and counts a text up to that total when the level-completed screen appears. Subscriptions follow
 * the enabled state, through the same walk over the container's cars both ways. The screen, found
 * on the parent at creation, is polled each frame rather than subscribed to.
 */
#include "Source/Scripts/UI/Score/ScoreCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/UI/Screens/LevelCompletedScreen.h"
#include "platform/core/RunState.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

int ScoreCounter::_playerCoins = 0;

// The total is static and outlives any one component, so its reset to 0 is registered with the run
// scope during static initialisation.
[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Run, [] { ScoreCounter::SetPlayerCoins(0); });

void ScoreCounter::OnCreate() {
  if (zv::GameObject* parent = transform().Parent()) _levelCompletedScreen = parent->Find<LevelCompletedScreen>();
}

void ScoreCounter::OnEnable() {
  const CarsContainer* container = _carsContainer.get();
  if (!container) return;
  for (const zv::Ref<Car>& ref : container->Cars())
    if (Car* car = ref.get())
      if (CarCollisionHandler* h = car->CollisionHandler())
        h->Collected.Subscribe(this, &ScoreCounter::ChangeCoinsNumber);
}

void ScoreCounter::OnDisable() {
  const CarsContainer* container = _carsContainer.get();
  if (!container) return;
  for (const zv::Ref<Car>& ref : container->Cars())
    if (Car* car = ref.get())
      if (CarCollisionHandler* h = car->CollisionHandler())
        h->Collected.Unsubscribe(this, &ScoreCounter::ChangeCoinsNumber);
}

void ScoreCounter::ChangeCoinsNumber(Car* /*car*/) { _playerCoins += Car::CarScore(); }

void ScoreCounter::OnFrame() {
  const LevelCompletedScreen* screen = _levelCompletedScreen.get();
  const bool shown = screen && screen->IsCanvasShown();
  // Only the change from hidden to shown starts a count; without _wasShown a new sequence would
  // start on every frame the screen stays up.
  if (shown && !_wasShown) StartSequence(AnimateScoreCounter(_playerCoins, kCountUpSeconds));
  _wasShown = shown;
}

zv::Sequence ScoreCounter::AnimateScoreCounter(int targetScore, float duration) {
  double elapsed = 0.0;
  while (elapsed < duration) {
    // With a target of 50 over 2 seconds, 0.5 seconds gives fraction 0.25 and 12.5, written as 12.
    const double fraction = std::clamp(elapsed / duration, 0.0, 1.0);
    // Default rounding mode: halves go to the even neighbour.
    const long shown = std::lrint(static_cast<double>(targetScore) * fraction);
    _coinsScore->text = std::to_string(shown);
    elapsed += world().DeltaTime();
    co_await zv::NextFrame();
  }
  // The loop ends without drawing the full fraction, so the exact target is written here; a
  // duration of zero comes straight to this line.
  _coinsScore->text = std::to_string(targetScore);
}

}  // namespace zorvane
