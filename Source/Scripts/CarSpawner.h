#pragma once
#include <vector>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class TextLabel3D;
}

namespace zorvane {

// A queue of hidden cars that roll into the lot one at a time onto the same spot.
class CarSpawner : public zv::Component {
 public:
  CarSpawner() { carsExited.reserve(16); }          // rolling in never allocates
  std::vector<zv::Ref<zv::GameObject>> carsToExit;  // scene: waiting cars, first rolls in next
  zv::Ref<zv::GameObject> placedPoint;              // scene: where rolled-in cars stand
  zv::Vec3 placedPosition{0.0f};
  zv::Vec3 scale{1.0f};                             // size every rolled-in car grows to
  zv::Ref<zv::TextLabel3D> text;                    // scene: how many cars still wait
  std::vector<zv::Ref<zv::GameObject>> carsExited;  // cars out of the queue, latest roll-in first
  int uniqueId = 0;
  zv::Ref<zv::GameObject> lastCarToExit;

  static constexpr float kRollInSeconds = 0.2f;

  void UniqueId(int id);
  void ExitCar();  // rolls the next waiting car into the lot
  // Takes `obj`, a parked car of this queue, back to the placed point, and the car that rolled in
  // after it back into the queue.
  void BackToGroundOne(zv::GameObject& obj);
  // Takes every car out of this queue back, then carries on with the rest of the parked cars.
  void BackToGroundAll();
  // A car put back into this queue has finished shrinking and waits hidden again.
  void CarPutBack(const zv::GameObject& car);
  // The car waits in this queue (again), hidden or still shrinking on its way back in.
  bool IsWaiting(const zv::GameObject& car) const;

  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("placedPoint", placedPoint).Need("text", text);
  }

 protected:
  void OnFirstRun() override;

 private:
  void FinishRollIn();
  void CompleteRollIn(zv::GameObject& car);
  void ShowCount();
  void PutBack(zv::GameObject& car);

  zv::Ref<zv::GameObject> _rollingIn;  // the car growing onto the placed point
  bool _exitDeferred = false;          // a roll-in waits for the front car to finish shrinking
};

}  // namespace zorvane
