#pragma once
#include <vector>

#include "platform/core/World.h"

namespace zv {
class Animator;
}

namespace zorvane {

class ParkingPoint;
class Car;
class CarMover;
class Customer;

// One group of the customer queue; index in `customers` is the seat.
struct AllCustomers {
  std::vector<zv::Ref<zv::GameObject>> customers;
};
// One row of standing places.
struct AllPositions {
  std::vector<zv::Vec3> positions;
};
// One stair path of waypoints.
struct Stairs {
  std::vector<zv::Ref<zv::GameObject>> stair;
};

// The parking and boarding controller of a level.
class CarManager : public zv::Component {
 public:
  CarManager() {
    // Room kept for a level in play, so that parking and boarding never allocate.
    carsOnParkingPoint.reserve(16);
    _climbs.reserve(16);
  }
  static zv::Ref<CarManager> instance;  // set when the controller first runs

  int carsOnPoint = 0;
  std::vector<zv::Ref<ParkingPoint>> parkingPoint;
  std::vector<zv::Ref<zv::GameObject>> carsOnParkingPoint;
  zv::Ref<zv::GameObject> customerTarget;   // scene: boarding spot
  zv::Ref<zv::GameObject> lookAtTarget;     // scene
  std::vector<AllCustomers> _allCustomers;  // scene: entry 0 is the front group
  std::vector<AllPositions> _positions;
  std::vector<Stairs> _stairs;           // scene: one per seat
  float customerGoToCarTime = 0.0f;      // scene
  float customerComeToNextTime = 0.0f;   // scene
  float customerComeToNextTime2 = 0.0f;  // scene
  zv::Ref<CarMover> _carMover;
  bool sitCheck = false;
  bool checkSame = false;
  bool check = false;
  int customerIndex = 0;
  float _time = 0.0f;
  int totalLevelCars = 0;
  int currentLevelCars = 0;

  // Runs the game-over test, then tries one match of a parked car with a front-group customer.
  void CheckSame();
  // The chosen car has stopped at the boarding marker: its customer walks over.
  void CustomerSited();
  // Starts the one-frame confirmation of a lost level when the lot is full without a match.
  void CheckGameOver();
  // A customer boards only a car of its colour and its mark; the loss test asks the same.
  static bool Boards(const Customer& customer, const Car& car);
  // The first passenger still waiting in the front group; none once every group has boarded.
  const Customer* FrontPassenger() const;

 protected:
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void CustomerSitedForStart();
  // Closes a boarding after `time` seconds; the level-start call closes none.
  zv::Sequence Wait(float time, bool endsBoarding);
  zv::Sequence PassengersComingWait(int num);
  zv::Sequence Passengers(zv::Ref<zv::GameObject> obj, int a, int b, zv::Ref<zv::Animator> anima);
  zv::Sequence LevelFailWait();

  AllCustomers* FrontGroup();
  // A car whose send-back has started no longer counts as standing for good.
  bool AnySendBackUnderWay() const;
  bool IsClimbing(const zv::GameObject& customer) const;
  void EndClimb(zv::GameObject& customer);  // cut short: "stairs" off
  void ForgetClimb(const zv::GameObject& customer);

  struct Climb {
    zv::Ref<zv::GameObject> customer;
    zv::Ref<zv::Animator> anima;
  };
  std::vector<Climb> _climbs;  // customers still on their way to the front row
};

}  // namespace zorvane
