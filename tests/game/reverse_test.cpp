#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ParkingPlay.h"

namespace zorvane::testing {
namespace {

constexpr int kLeadIn = 99;
constexpr double kShrink = ReverseManager::kShrinkSeconds;

// A level whose customers never match: cars stay where they park.
void AddIdleLevel(ParkingPlay& p, int points) {
  p.AddLevel(points);
  p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {50, 51, 52}, {60, 61, 62}});
}

TEST(ReverseMoves, NewPlayerStartsWithTwoAndNoBadge) {
  ParkingPlay p;
  p.t.Build([&] { AddIdleLevel(p, 2); });
  p.t.Step();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 2);
  EXPECT_EQ(p.movesText->text, "2");
  EXPECT_FALSE(p.plus->ActiveSelf());

  ParkingPlay used;
  used.t.store.SetInt("Reverse Moves", 0);
  used.t.Build([&] { AddIdleLevel(used, 2); });
  used.t.Step();
  EXPECT_EQ(used.t.store.GetInt("Reverse Moves"), 0);  // a saved stock is kept
  EXPECT_TRUE(used.plus->ActiveSelf());
}

// Two reverses with a stock of two take back the two latest parkings, last first.
TEST(ReverseMoves, TakeBackTheLatestParkedLotCarsLastFirst) {
  ParkingPlay p;
  CarRig a, b;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    a = p.AddCar(1, 1);
    b = p.AddCar(3, 2);
  });
  const zv::Vec3 aStart = a.Position(), bStart = b.Position();
  const zv::Vec3 scale = b.obj->transform().LocalScale();
  ASSERT_TRUE(p.Park(a));
  ASSERT_TRUE(p.Park(b));
  CarManager& m = p.manager();
  ReverseManager& r = p.reverse();
  ASSERT_EQ(m.carsOnPoint, 2);

  r.Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 1);
  EXPECT_EQ(p.movesText->text, "1");
  ASSERT_EQ(r.car.size(), 1u);
  EXPECT_EQ(r.car[0].get(), a.mover);
  EXPECT_EQ(m.carsOnPoint, 2);  // still standing until the shrink ends
  EXPECT_FALSE(p.s.points[1].point->isnull);
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(m.carsOnPoint, 1);
  EXPECT_TRUE(p.s.points[1].point->isnull);
  EXPECT_FALSE(p.s.points[1].point->car);
  EXPECT_EQ(b.Position(), bStart);
  EXPECT_TRUE(b.mover->touchable);
  EXPECT_FALSE(b.handler->onRoad);
  EXPECT_TRUE(b.press->Enabled());
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(b.obj->transform().LocalScale(), scale);  // grown back to its own size

  r.Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 0);
  EXPECT_TRUE(p.plus->ActiveSelf());
  EXPECT_EQ(p.movesText->text, "1");  // the counter keeps its last number
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(a.Position(), aStart);
  EXPECT_EQ(m.carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);

  // A sent-back car plays on as before.
  p.t.StepSeconds(kShrink);
  ASSERT_TRUE(p.Park(b));
  EXPECT_EQ(m.carsOnPoint, 1);
  EXPECT_EQ(r.car.size(), 1u);

  // No stock: nothing happens, not even to the stock.
  r.Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 0);
  EXPECT_EQ(r.car.size(), 1u);
}

TEST(ReverseMoves, EmptyListSpendsNothing) {
  ParkingPlay p;
  p.t.Build([&] { AddIdleLevel(p, 2); });
  p.t.Step();
  p.reverse().Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 2);
  EXPECT_EQ(p.movesText->text, "2");
}

// A queue car taken back returns to the queue's spot in the lot; the car that rolled in after
// it goes back into the queue, hidden, first in line.
TEST(ReverseMoves, QueueCarReturnsToTheSpotAndTheNextCarGoesBackIn) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    q = p.AddQueue({1, 2, 3});
    p.NumberQueues();
  });
  const zv::Vec3 placed{ParkingPlay::QueueX(0), 0.0f, 0.0f};
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  ASSERT_EQ(q.label->text, "1");

  p.reverse().Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 1);
  EXPECT_TRUE(p.reverse().car.empty());
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2");
  EXPECT_EQ(q.label->text, "2");
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(q.cars[0].Position(), placed);
  EXPECT_TRUE(q.cars[0].obj->ActiveSelf());
  EXPECT_FALSE(q.cars[1].obj->ActiveSelf());
  EXPECT_EQ(q.cars[1].Position(), q.cars[1].mover->initiaPos);
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 0");
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(q.cars[0].obj->transform().LocalScale(), zv::Vec3(p.queueScale));

  // Driving it out again brings the same next car back in.
  p.Drive(q.cars[0]);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[0].handler->onRoad; }, 5.0));
  p.t.StepSeconds(0.3);
  EXPECT_TRUE(q.cars[1].obj->ActiveSelf());
  EXPECT_EQ(q.cars[1].Position(), placed);
  EXPECT_EQ(q.cars[1].obj->transform().LocalScale(), zv::Vec3(p.queueScale));
  EXPECT_EQ(q.label->text, "1");
}

// A queue car in a level without queue numbers still goes back through its queue, and the move
// is spent only because a car goes back.
TEST(ReverseMoves, QueueCarWithoutANumberGoesBackThroughItsQueue) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    q = p.AddQueue({1, 2});
  });
  ASSERT_EQ(q.cars[0].mover->GroundId, 0);
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  p.reverse().Reverse();
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 1);
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(q.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_FALSE(q.cars[1].obj->ActiveSelf());
  EXPECT_EQ(p.manager().carsOnPoint, 0);
}

// Sending back all cars reaches lot cars and the cars of two queues in one call.
TEST(SendBackAll, ThroughTwoQueuesAndLotCarsInOneCall) {
  ParkingPlay p;
  QueueRig q1, q2;
  CarRig l1, l2;
  p.t.Build([&] {
    AddIdleLevel(p, 4);
    q1 = p.AddQueue({1, 2, 3});
    q2 = p.AddQueue({4, 5});
    p.NumberQueues();
    l1 = p.AddCar(0, 7);
    l2 = p.AddCar(2, 8);
  });
  const zv::Vec3 l1Start = l1.Position(), l2Start = l2.Position();
  p.t.StepSeconds(0.3);
  for (const CarRig* car : {&l1, &q1.cars[0], &q2.cars[0], &l2}) {
    ASSERT_TRUE(p.Park(*car)) << car->obj->Name();
    p.t.StepSeconds(0.3);
  }
  CarManager& m = p.manager();
  ASSERT_EQ(m.carsOnPoint, 4);
  LevelManager::isTouch = false;  // as the fail panel leaves it

  p.reverse().CarGoingToPoint();
  EXPECT_TRUE(p.reverse().car.empty());
  EXPECT_TRUE(LevelManager::isTouch);
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 2);  // no move spent
  EXPECT_EQ(ParkingPlay::Names(q1.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2");
  EXPECT_EQ(ParkingPlay::Names(q2.spawner->carsToExit), "Queue 1 car 1");

  p.t.StepSeconds(kShrink);
  EXPECT_EQ(m.carsOnPoint, 0);
  EXPECT_TRUE(m.carsOnParkingPoint.empty());
  EXPECT_EQ(p.FreePoints(), 4);
  EXPECT_EQ(l1.Position(), l1Start);
  EXPECT_EQ(l2.Position(), l2Start);
  EXPECT_EQ(q1.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_EQ(q2.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(1), 0.0f, 0.0f));
  EXPECT_FALSE(q1.cars[1].obj->ActiveSelf());
  EXPECT_FALSE(q2.cars[1].obj->ActiveSelf());
  EXPECT_EQ(q1.label->text, "2");
  EXPECT_EQ(q2.label->text, "1");
}

// With A, B and C rolled in, A and B parked and C on the spot, sending back all cars returns A
// to the spot and queues B then C ahead of the cars that never came out.
TEST(SendBackAll, QueueReturnsItsEarliestCarAndQueuesTheRestInOrder) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    q = p.AddQueue({1, 2, 3, 4});
    p.NumberQueues();
  });
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[1]));
  p.t.StepSeconds(0.3);
  p.reverse().CarGoingToPoint();
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2,Queue 0 car 3");
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsExited), "Queue 0 car 0");
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(q.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  for (int i = 1; i < 3; ++i) {
    EXPECT_FALSE(q.cars[i].obj->ActiveSelf()) << i;
    EXPECT_EQ(q.cars[i].Position(), q.cars[i].mover->initiaPos) << i;
  }
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);
}

// After a single reverse on one car of a queue, another car of that queue still stands on a
// point; sending back all cars still reaches it, and ends.
TEST(SendBackAll, ReachesAQueueCarLeftParkedByAnEarlierReverse) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    q = p.AddQueue({1, 2, 3, 4});
    p.NumberQueues();
  });
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[1]));
  p.t.StepSeconds(0.3);
  p.reverse().Reverse();  // car 1 back to the spot, car 2 back into the queue
  p.t.StepSeconds(2 * kShrink);
  ASSERT_EQ(p.reverse().car.size(), 1u);  // car 0 still parked
  ASSERT_EQ(p.manager().carsOnPoint, 1);

  p.reverse().CarGoingToPoint();
  EXPECT_TRUE(p.reverse().car.empty());
  EXPECT_TRUE(LevelManager::isTouch);
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(q.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_TRUE(q.cars[0].obj->ActiveSelf());
  EXPECT_FALSE(q.cars[1].obj->ActiveSelf());
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2,Queue 0 car 3");
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);
}

// A car put back into its queue while it is still driving to a point ends hidden, gives back
// only its own reservation, was never counted on a point, and rolls in again standing still.
TEST(SendBackAll, CarStillOnItsWayGoesBackIntoItsQueue) {
  ParkingPlay p;
  QueueRig q;
  CarRig lot;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    q = p.AddQueue({1, 2, 3});
    p.NumberQueues();
    lot = p.AddCar(0, 7);
  });
  const CarRig& late = q.cars[1];
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));  // point 0
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(lot));  // point 1
  p.Drive(late);
  ASSERT_TRUE(p.StepUntil([&] { return late.handler->onRoad; }, 5.0));
  ASSERT_FALSE(late.handler->stopColliderCheck);
  ASSERT_EQ(late.mover->target.get(), p.s.points[2].obj);

  p.reverse().CarGoingToPoint();
  EXPECT_TRUE(LevelManager::isTouch);
  EXPECT_TRUE(p.reverse().car.empty());
  p.t.StepSeconds(kShrink);
  EXPECT_FALSE(late.obj->ActiveSelf());
  EXPECT_EQ(ParkingPlay::Names(q.spawner->carsToExit), "Queue 0 car 1,Queue 0 car 2");
  EXPECT_EQ(late.Position(), late.mover->initiaPos);
  EXPECT_EQ(p.manager().carsOnPoint, 0);  // two arrived, two reset
  EXPECT_EQ(p.FreePoints(), 3);
  EXPECT_FALSE(p.s.points[2].point->car);
  EXPECT_TRUE(p.reverse().car.empty());

  // Out again: the car that went back rolls in and waits for a press.
  p.Drive(q.cars[0]);
  ASSERT_TRUE(p.StepUntil([&] { return q.cars[0].handler->onRoad; }, 5.0));
  p.t.StepSeconds(1.0);
  EXPECT_TRUE(late.obj->ActiveSelf());
  EXPECT_EQ(late.Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_LT(glm::length(late.obj->transform().EulerAngles() - late.mover->initialRotation), 1e-3f);
  EXPECT_TRUE(late.mover->touchable);
  EXPECT_TRUE(p.s.points[2].point->isnull);
}

// A lot car taken back just as it turns in, while it is still joining its approach path, comes
// back to its start and stays there.
TEST(ReverseMoves, CarTakenBackAsItTurnsInStaysAtItsStart) {
  ParkingPlay p;
  CarRig car;
  p.t.Build([&] {
    AddIdleLevel(p, 2);
    car = p.AddCar(7, 5);
  });
  const zv::Vec3 start = car.Position();
  p.Drive(car);
  ASSERT_TRUE(p.StepUntil([&] { return car.handler->stopColliderCheck; }, 5.0));
  ASSERT_EQ(p.reverse().car.size(), 1u);
  p.reverse().Reverse();
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(car.Position(), start);
  p.t.StepSeconds(1.0);
  EXPECT_EQ(car.Position(), start);
  EXPECT_LT(glm::length(car.obj->transform().EulerAngles() - car.mover->initialRotation), 1e-3f);
  EXPECT_FALSE(car.mover->IsMoving());
  EXPECT_TRUE(car.mover->touchable);
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 2);
  EXPECT_TRUE(p.reverse().car.empty());
}

// A queue car put back from the spot whose last reservation names a point another car has
// taken since: that point stays taken, and the count of cars on points stays right.
TEST(SendBackAll, PointHeldByAnotherCarStaysTaken) {
  ParkingPlay p;
  QueueRig q;
  CarRig lot;
  p.t.Build([&] {
    AddIdleLevel(p, 2);
    q = p.AddQueue({1, 2, 3});
    p.NumberQueues();
    lot = p.AddCar(0, 7);
  });
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(lot));        // point 0
  ASSERT_TRUE(p.Park(q.cars[0]));  // point 1; car 1 rolls onto the spot
  p.t.StepSeconds(0.3);
  // Car 1 once reserved point 0 and lost it in a bounce before the lot car took it.
  q.cars[1].mover->targetReference = p.s.points[0].point;

  p.reverse().Reverse();  // car 0 back to the spot, car 1 back into the queue
  p.t.StepSeconds(kShrink);
  EXPECT_FALSE(q.cars[1].obj->ActiveSelf());
  EXPECT_FALSE(p.s.points[0].point->isnull);
  EXPECT_EQ(p.s.points[0].point->car.get(), lot.obj);
  EXPECT_TRUE(p.s.points[1].point->isnull);
  EXPECT_EQ(p.manager().carsOnPoint, 1);
}

// A queue's last car that has been chosen for boarding is out of the queue's reach: sending back
// all cars leaves it to board and drive off.
TEST(SendBackAll, BoardedLastQueueCarIsNotTakenBack) {
  ParkingPlay p;
  QueueRig q;
  p.t.Build([&] {
    p.AddLevel(3);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {2, 50, 51}, {60, 61, 62}});
    q = p.AddQueue({1, 2});
    p.NumberQueues();
  });
  zv::Ref<zv::GameObject> last(*q.cars[1].obj);
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[0]));  // colour 1: nobody waits for it
  p.t.StepSeconds(0.3);
  ASSERT_TRUE(p.Park(q.cars[1]));  // colour 2: boards at once
  ASSERT_EQ(p.manager()._carMover.get(), q.cars[1].mover);

  p.reverse().CarGoingToPoint();
  EXPECT_TRUE(q.spawner->carsToExit.empty());
  ASSERT_TRUE(p.StepUntil([&] { return p.manager().currentLevelCars == 1; }, 10.0));
  EXPECT_TRUE(p.StepUntil([&] { return !last; }, 5.0));
  EXPECT_EQ(q.cars[0].Position(), zv::Vec3(ParkingPlay::QueueX(0), 0.0f, 0.0f));
  EXPECT_EQ(p.manager().carsOnPoint, 0);
}

// A car chosen for boarding during its send-back shrink: it is sent back, not boarded.
TEST(SendBackAll, CarShrinkingBackIsNotOfferedToACustomer) {
  ParkingPlay p;
  CarRig car;
  p.t.Build([&] {
    p.AddLevel(2);
    p.AddGroups({{kLeadIn, kLeadIn, kLeadIn}, {1, 2, 3}, {4, 5, 6}});
    car = p.AddCar(1, 1);
  });
  CarManager& m = p.manager();
  p.t.StepSeconds(ParkingPlay::kWalk + 0.1);
  m.sitCheck = false;  // another boarding is under way
  ASSERT_TRUE(p.Park(car));
  const zv::Vec3 start = car.mover->startPos;
  p.reverse().Reverse();
  m.sitCheck = true;  // ...and ends, asking for the next match, while the car shrinks
  m.checkSame = true;
  p.t.Step();
  EXPECT_TRUE(m.sitCheck);
  EXPECT_FALSE(m._carMover);
  p.t.StepSeconds(kShrink);
  EXPECT_EQ(car.Position(), start);
  EXPECT_EQ(m.carsOnPoint, 0);
  EXPECT_TRUE(m.carsOnParkingPoint.empty());
  EXPECT_EQ(m._allCustomers[0].customers.size(), 3u);
  EXPECT_EQ(p.FreePoints(), 2);
}

// A full lot whose match test runs while a reverse is freeing one of its points is not lost.
TEST(SendBackAll, LotBeingFreedByAReverseIsNotLost) {
  ParkingPlay p;
  CarRig a, b;
  p.t.Build([&] {
    AddIdleLevel(p, 2);
    a = p.AddCar(1, 7);
    b = p.AddCar(3, 8);
  });
  CarManager& m = p.manager();
  ASSERT_TRUE(p.Park(a));
  m.sitCheck = false;  // a boarding runs: the arrival that fills the lot is not judged
  ASSERT_TRUE(p.Park(b));
  p.reverse().Reverse();
  m.sitCheck = true;  // the boarding ends while b shrinks
  m.checkSame = true;
  p.t.StepSeconds(1.0);
  EXPECT_FALSE(p.failPanel->ActiveSelf());
  EXPECT_EQ(m.carsOnPoint, 1);
}

// The revive sends every parked car back and leaves the input gate open.
TEST(SendBackAll, ReviveSendsEveryCarBackAndOpensTheGate) {
  ParkingPlay p;
  std::vector<CarRig> cars;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    for (int i = 0; i < 3; ++i) cars.push_back(p.AddCar(2 * i, 10 + i));
  });
  std::vector<zv::Vec3> starts;
  for (const CarRig& c : cars) starts.push_back(c.Position());
  const float scale = cars[0].obj->transform().LocalScale().x;
  for (const CarRig& c : cars) ASSERT_TRUE(p.Park(c));
  p.t.Step();
  ASSERT_TRUE(p.failPanel->ActiveSelf());
  ASSERT_FALSE(LevelManager::isTouch);

  p.reverse().LevelFailRevive();
  EXPECT_TRUE(LevelManager::isTouch);
  p.t.Step();
  for (const CarRig& c : cars) EXPECT_LT(c.obj->transform().LocalScale().x, scale);  // shrinking together
  p.t.StepSeconds(kShrink);
  for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i].Position(), starts[i]) << i;
  EXPECT_EQ(p.manager().carsOnPoint, 0);
  EXPECT_EQ(p.FreePoints(), 3);
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 2);
}

TEST(SendBackAll, RequestFlagsAreServedOnTheNextFrame) {
  ParkingPlay p;
  CarRig a, b;
  p.t.Build([&] {
    AddIdleLevel(p, 3);
    a = p.AddCar(1, 7);
    b = p.AddCar(3, 8);
  });
  ASSERT_TRUE(p.Park(a));
  ASSERT_TRUE(p.Park(b));
  p.reverse().singleCheck = true;
  p.t.Step();
  EXPECT_FALSE(p.reverse().singleCheck);
  EXPECT_EQ(p.reverse().car.size(), 1u);
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 1);
  p.reverse().allCheck = true;
  p.t.Step();
  EXPECT_FALSE(p.reverse().allCheck);
  EXPECT_TRUE(p.reverse().car.empty());
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 1);
}

struct PurchaseCase {
  int coins;
  int moves;
  bool bought;
  int coinsAfter;
  int stockAfter;
};

TEST(ReversePurchase, PricesAndStatusLines) {
  const std::vector<PurchaseCase> cases = {
      {150, 2, false, 150, 2}, {200, 2, true, 0, 4}, {99, 1, false, 99, 2},
      {300, 3, true, 0, 5},    {0, 0, true, 0, 2},   {0, 4, true, 0, 6},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.moves) + " moves");
    ParkingPlay p;
    p.t.store.SetInt("Coin", c.coins);
    p.t.Build([&] { AddIdleLevel(p, 2); });
    p.t.Step();
    p.plus->SetActive(true);
    std::vector<std::string> log;
    p.t.world.SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    p.reverse().AddReverseMoves(c.moves);
    EXPECT_EQ(log, std::vector<std::string>{"Add Reverse Moves Here"});
    EXPECT_EQ(p.t.store.GetInt("Coin"), c.coinsAfter);
    EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), c.stockAfter);
    if (c.bought) {
      EXPECT_EQ(p.statusText->text, "Successfully Purchase");
      EXPECT_EQ(p.statusText->color, zv::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
      EXPECT_EQ(p.coinText->text, std::to_string(c.coinsAfter));
      EXPECT_EQ(p.movesText->text, std::to_string(c.stockAfter));
      EXPECT_FALSE(p.plus->ActiveSelf());
    } else {
      EXPECT_EQ(p.statusText->text, "Not Enough Coins");
      EXPECT_EQ(p.statusText->color, zv::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
      EXPECT_TRUE(p.plus->ActiveSelf());
    }
    p.t.StepSeconds(2.9);
    EXPECT_FALSE(p.statusText->text.empty());
    p.t.StepSeconds(0.2);
    EXPECT_EQ(p.statusText->text, "");
  }
}

TEST(ReversePurchase, PanelClosesAndReopensTheGate) {
  ParkingPlay p;
  p.t.Build([&] { AddIdleLevel(p, 2); });
  p.t.Step();
  ASSERT_TRUE(LevelManager::isTouch);
  p.reverse().AddReverseMovePanel();
  EXPECT_TRUE(p.panel->ActiveSelf());
  EXPECT_FALSE(LevelManager::isTouch);
  p.reverse().Continu();
  EXPECT_FALSE(p.panel->ActiveSelf());
  EXPECT_TRUE(LevelManager::isTouch);
  p.reverse().AddMovesOnIAP(3);
  EXPECT_EQ(p.t.store.GetInt("Reverse Moves"), 5);
  EXPECT_EQ(p.movesText->text, "5");
}

}  // namespace
}  // namespace zorvane::testing
