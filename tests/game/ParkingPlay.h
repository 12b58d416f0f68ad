#pragma once
// A playable level on CarScene's lot, for the parking, boarding, queue and reverse-move tests:
// a level manager with its two result panels, the boarding spot, customer groups with stair
// paths, car queues, and helpers that drive cars in for real.
//
// Customers of group g stand at (j, 0, 40 + 2 g) (CarScene). The stair path of seat j runs over
// (j, 1, 41.5) and (j, 1, 40.5) into the front row; the boarding spot is at (20, 0, 30).
// Durations: walk to the car 0.5 s, stair step 0.1 s (customerComeToNextTime 1.0), row step 0.3 s.
// Lot lanes run along Z at x = LaneX(i), i = 0..7 (-7 .. 7, clear of both "Stop" markers once a
// car has turned onto the road). Queue k uses lane 7 - k: its placed point at (LaneX(7 - k), 0, 0)
// and its waiting cars hidden further back at z = -20 - 4 i.
#include <string>
#include <vector>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/CarSpawnerIdAssign.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"
#include "tests/game/CarScene.h"
#include "tests/game/LevelFlowScene.h"

namespace zorvane::testing {

struct QueueRig {
  CarSpawner* spawner = nullptr;
  zv::TextLabel3D* label = nullptr;
  zv::GameObject* placed = nullptr;
  std::vector<CarRig> cars;  // in queue order
};

class ParkingPlay {
 public:
  static constexpr float kWalk = 0.5f;
  static constexpr float kStairStep = 0.1f;
  static constexpr float kRowStep = 0.3f;
  static constexpr zv::Vec3 kBoardingSpot{20.0f, 0.0f, 30.0f};
  static float LaneX(int i) { return -7.0f + 2.0f * static_cast<float>(i); }
  static float QueueX(int k) { return LaneX(7 - k); }

  ParkingPlay() { t.store.SetInt("CurrentLives", 5); }

  // Call inside Build: the lot with `points` free points, the level manager and the reverse-move
  // display.
  void AddLevel(int points) {
    s.AddLot(points);
    CarManager& m = *s.manager;
    spot = &t.world.CreateObject("Boarding spot", s.root);
    spot->transform().SetPosition(kBoardingSpot);
    lookAt = &t.world.CreateObject("Look at", s.root);
    lookAt->transform().SetPosition(kBoardingSpot + zv::Vec3(0.0f, 0.0f, 1.0f));
    m.customerTarget = spot;
    m.lookAtTarget = lookAt;
    m.customerGoToCarTime = kWalk;
    m.customerComeToNextTime = kStairStep * 10.0f;
    m.customerComeToNextTime2 = kRowStep;
    for (int j = 0; j < 3; ++j) {
      Stairs& stairs = m._stairs.emplace_back();
      for (float z : {41.5f, 40.5f}) {
        zv::GameObject& w = t.world.CreateObject("Stair " + std::to_string(j), s.root);
        w.transform().SetPosition({float(j), 1.0f, z});
        stairs.stair.emplace_back(w);
      }
    }

    zv::GameObject& lmObj = t.world.CreateObject("Level manager");
    level = &lmObj.AddComponent<LevelManager>();
    winPanel = &t.world.CreateObject("Win panel");
    winPanel->SetActive(false);
    failPanel = &t.world.CreateObject("Fail panel");
    failPanel->SetActive(false);
    level->levelCompletePanel = winPanel;
    level->levelFailPanel = failPanel;
    WireRemainingFields(t.world, *level);

    s.reverse->reverseMovesText = movesText = &t.world.CreateObject("Moves").AddComponent<zv::Text>();
    s.reverse->buyStatusText = statusText = &t.world.CreateObject("Status").AddComponent<zv::Text>();
    s.reverse->coinText = coinText = &t.world.CreateObject("Coins").AddComponent<zv::Text>();
    plus = &t.world.CreateObject("Plus");
    plus->SetActive(false);
    s.reverse->plusIcon = plus;
    panel = &t.world.CreateObject("Buy panel");
    panel->SetActive(false);
    s.reverse->buyReversseMovePanel = panel;
  }

  // Call inside Build, after AddLevel: the lead-in group and then one group per entry.
  void AddGroups(const std::vector<std::vector<int>>& groups) {
    for (const auto& colours : groups) s.AddCustomerGroup(colours);
  }

  // Call inside Build: a queue of cars with the given colours; every car but the last rolls the
  // next one in when it reaches the road.
  QueueRig AddQueue(const std::vector<int>& colours) {
    const int k = static_cast<int>(queues.size());
    QueueRig q;
    zv::GameObject& obj = t.world.CreateObject("Queue " + std::to_string(k), s.root);
    q.spawner = &obj.AddComponent<CarSpawner>();
    q.placed = &t.world.CreateObject("Placed " + std::to_string(k), s.root);
    q.placed->transform().SetPosition({QueueX(k), 0.0f, 0.0f});
    q.spawner->placedPoint = q.placed;
    q.label = &t.world.CreateObject("Label " + std::to_string(k), s.root).AddComponent<zv::TextLabel3D>();
    q.spawner->text = q.label;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      CarOptions o;
      o.x = QueueX(k);
      o.z = -20.0f - 4.0f * static_cast<float>(i);
      o.colour = colours[i];
      o.name = "Queue " + std::to_string(k) + " car " + std::to_string(i);
      CarRig car = s.AddCar(o);
      car.obj->transform().SetLocalScale(zv::Vec3(queueScale));
      car.obj->SetActive(false);
      car.mover->isgrounded = true;
      q.spawner->carsToExit.emplace_back(*car.obj);
      q.cars.push_back(car);
    }
    for (std::size_t i = 0; i + 1 < q.cars.size(); ++i) q.cars[i].handler->carToCome = q.spawner;
    queues.push_back(q);
    return q;
  }

  // Call inside Build, after the queues: numbers them from 1.
  void NumberQueues() { t.world.CreateObject("Queue numbers", s.root).AddComponent<CarSpawnerIdAssign>(); }

  CarRig AddCar(int lane, int colour, bool reserve = false, float z = 0.0f) {
    CarOptions o;
    o.x = LaneX(lane);
    o.z = z;
    o.colour = colour;
    o.reserve = reserve;
    return s.AddCar(o);
  }

  // Press and release, as a tap on the car.
  void Drive(const CarRig& car) { t.Tap(*car.press); }
  // Drives the car in and steps until it has arrived on its point.
  bool Park(const CarRig& car) {
    Drive(car);
    return t.StepUntil([&] { return car.mover->addToPointCheck; }, 20.0);
  }
  bool StepUntil(const std::function<bool()>& pred, double seconds = 30.0) { return t.StepUntil(pred, seconds); }

  CarManager& manager() const { return *s.manager; }
  ReverseManager& reverse() const { return *s.reverse; }
  int FreePoints() const {
    int n = 0;
    for (const PointRig& p : s.points) n += p.point->isnull ? 1 : 0;
    return n;
  }
  static std::string Names(const std::vector<zv::Ref<zv::GameObject>>& list) {
    std::string out;
    for (const auto& r : list) out += (out.empty() ? "" : ",") + (r ? r->Name() : std::string("-"));
    return out;
  }

  float queueScale = CarScene::kCarScale;

  zv::testing::TestWorld t;
  CarScene s{t};
  LevelManager* level = nullptr;
  zv::GameObject* winPanel = nullptr;
  zv::GameObject* failPanel = nullptr;
  zv::GameObject* spot = nullptr;
  zv::GameObject* lookAt = nullptr;
  zv::Text* movesText = nullptr;
  zv::Text* statusText = nullptr;
  zv::Text* coinText = nullptr;
  zv::GameObject* plus = nullptr;
  zv::GameObject* panel = nullptr;
  std::vector<QueueRig> queues;
};

}  // namespace zorvane::testing
