#pragma once
#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

class Car;
class CarsContainer;
class LevelCompletedScreen;

// Counts the coins of the cars that reach a winning zone, for the whole run of the program,
// and counts them up on the level-completed screen when it shows.
class ScoreCounter : public zv::Component {
 public:
  zv::Ref<zv::Text> _coinsScore;          // scene
  zv::Ref<CarsContainer> _carsContainer;  // scene

  static constexpr float kCountUpSeconds = 2.0f;

  static int PlayerCoins() { return _playerCoins; }
  // Run-wide, never saved: tests and a fresh run set it.
  static void SetPlayerCoins(int coins) { _playerCoins = coins; }

  void ChangeCoinsNumber(Car* car);
  zv::Sequence AnimateScoreCounter(int targetScore, float duration);

  void DeclareRequiredFields(zv::RequiredFields& f) const override { f.Need("_coinsScore", _coinsScore); }

 protected:
  void OnCreate() override;
  // Only the cars in the container at this moment are counted.
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  static int _playerCoins;
  zv::Ref<LevelCompletedScreen> _levelCompletedScreen;  // on the parent, looked up when created
  bool _wasShown = false;
};

}  // namespace zorvane
