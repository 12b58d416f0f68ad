#pragma once
#include <cstdint>
#include <vector>

#include "Scripts/ProgressKeys.h"

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Text;
}

namespace zorvane {

class CarMover;
class CarSpawner;

// Reverse moves, the revive's send-back of every parked car, and the list of parked cars they
// take back from.
class ReverseManager : public zv::Component {
 public:
  ReverseManager() { car.reserve(16); }     // parking never allocates
  static zv::Ref<ReverseManager> instance;  // set when the component is created
  std::vector<zv::Ref<CarMover>> car;       // the parked-car list, last = most recently turned in

  zv::Ref<zv::Text> reverseMovesText;            // scene
  zv::Ref<zv::Text> buyStatusText;               // scene: status line of the purchase panel
  zv::Ref<zv::Text> coinText;                    // scene: coin balance on the purchase panel
  zv::Ref<zv::GameObject> plusIcon;              // scene: shown when the stock is used up
  zv::Ref<zv::GameObject> buyReversseMovePanel;  // scene
  bool singleCheck = false;                      // request: one reverse move next frame
  bool allCheck = false;                         // request: send back every parked car next frame

  static constexpr const char* kReverseMovesKey = keys::kReverseMoves;
  static constexpr const char* kCoinKey = keys::kCoin;
  static constexpr int kStartingMoves = 2;
  static constexpr float kShrinkSeconds = 0.25f;
  static constexpr float kStatusClearSeconds = 3.0f;

  // Spends one move and sends back the most recently parked car.
  void Reverse();
  // Sends back every parked car, last first, without spending a move; opens the input gate.
  void CarGoingToPoint();
  void LevelFailRevive();
  void AddReverseMovePanel();
  void AddReverseMoves(int moves);
  void AddMovesOnIAP(int moves);
  void Continu();

  // Price in coins of a purchase of `moves` reverse moves.
  static int PriceOf(int moves);

  // ---- shared with the car queues
  // The queue a car returns through: its `carToCome`, else the queue numbered `GroundId`.
  static CarSpawner* QueueOf(const CarMover& mover);
  // Shrinks the car and then resets it: back to its start place in the lot when `putBackInto`
  // is empty, else hidden at its waiting spot in that queue. A second send-back of a car that is
  // still shrinking replaces the first.
  void SendBack(CarMover& mover, CarSpawner* putBackInto);
  bool IsSendingBack(const CarMover& mover) const;
  void RemoveFromList(const CarMover& mover);

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("reverseMovesText", reverseMovesText)
        .Need("buyStatusText", buyStatusText)
        .Need("coinText", coinText)
        .Need("plusIcon", plusIcon)
        .Need("buyReversseMovePanel", buyReversseMovePanel);
  }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  zv::Sequence wait();
  void ShowMoves(int moves);
  void FinishSendBack(std::uint64_t job);
  void ResetCar(CarMover& mover, CarSpawner* putBackInto, zv::Vec3 fullScale);
  zv::Vec3 FullScaleOf(const CarMover& mover);

  struct SendBackJob {
    std::uint64_t id;
    zv::Ref<CarMover> mover;
    zv::Ref<CarSpawner> queue;  // empty: back to the lot
    bool toQueue;
  };
  std::vector<SendBackJob> _sendingBack;
  std::uint64_t _nextJob = 1;
  // Each car's own scale, taken the first time it is sent back, so it grows back to its size.
  struct KnownScale {
    zv::Ref<zv::GameObject> car;
    zv::Vec3 scale;
  };
  std::vector<KnownScale> _scales;
};

}  // namespace zorvane
