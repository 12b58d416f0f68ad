/*
 * Runs a level's boarding: it matches parked cars with customers of the front group, brings the
 * queue forward, and decides when the level is won or lost. CheckSame picks a car and a seat and
 * closes the sitCheck gate; CustomerSited walks that customer to the boarding spot, and Wait then
 * sends the car on, counts it and reopens the gate. When a group is used up, PassengersComingWait
 * moves the others up a row. Much of this runs in sequences and tweens that overlap, so they look
 * up the queue and test their references again after a wait.
 */
#include "Source/Scripts/CarManager.h"

#include <algorithm>

#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "Source/Scripts/ReverseManager.h"
#include "platform/core/RunState.h"
#include "platform/presentation/Animator.h"
#include "platform/tween/Tween.h"

namespace zorvane {

zv::Ref<CarManager> CarManager::instance;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { CarManager::instance.Reset(); });

namespace {

// Compares by address and removes one entry at most; an item not in the list changes nothing.
template <class T>
void EraseFirst(std::vector<zv::Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const zv::Ref<T>& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

zv::Vec3 PositionOf(const zv::Ref<zv::GameObject>& obj) { return obj ? obj->transform().Position() : zv::Vec3(0.0f); }

}  // namespace

void CarManager::OnFirstRun() {
  // Time for one leg of the stair climb: a customerComeToNextTime of 2 gives 0.2 seconds a
  // waypoint.
  _time = customerComeToNextTime / 10.0f;
  customerIndex = 0;
  // Three cars for each group except the lead-in, which boards none: 5 groups give 3 * 5 - 3 = 12.
  // It must be worked out before CustomerSitedForStart erases the lead-in group.
  totalLevelCars = 3 * static_cast<int>(_allCustomers.size()) - 3;
  sitCheck = true;
  instance = zv::Ref<CarManager>(this);

  parkingPoint.clear();
  for (ParkingPoint* p : world().FindActive<ParkingPoint>()) parkingPoint.emplace_back(p);

  // Rows are taken before the lead-in group walks off, so row 0 stays the front row.
  _positions.clear();
  for (const AllCustomers& group : _allCustomers) {
    AllPositions& row = _positions.emplace_back();
    // An unset customer still adds an entry, the origin, so that the index in a row stays equal to
    // the seat.
    for (const auto& customer : group.customers) row.positions.push_back(PositionOf(customer));
  }

  CustomerSitedForStart();
}

void CarManager::OnFrame() {
  if (checkSame) {
    // Cleared before the call, so a request raised while CheckSame runs is kept for the next
    // frame.
    checkSame = false;
    CheckSame();
  }
  if (check) {
    if (!carsOnParkingPoint.empty() && carsOnParkingPoint.front()) {
      if (CarMover* mover = carsOnParkingPoint.front()->Find<CarMover>()) mover->EnterOnPath();
    }
    check = false;
  }
}

AllCustomers* CarManager::FrontGroup() { return _allCustomers.empty() ? nullptr : &_allCustomers.front(); }

bool CarManager::AnySendBackUnderWay() const {
  ReverseManager* reverse = ReverseManager::instance.get();
  if (!reverse) return false;
  for (const auto& parked : carsOnParkingPoint) {
    if (!parked) continue;
    if (const CarMover* mover = parked->Find<CarMover>(); mover && reverse->IsSendingBack(*mover)) return true;
  }
  return false;
}

// ---- level start

void CarManager::CustomerSitedForStart() {
  AllCustomers* leadIn = FrontGroup();
  if (!leadIn) return;
  for (const auto& customer : leadIn->customers) {
    if (!customer) continue;
    world().Tweens().Move(*customer, PositionOf(customerTarget), customerGoToCarTime).SetEase(zv::Ease::InSine);
  }
  // The walking customers keep their tweens; only the queue forgets them. The next group is now
  // entry 0 and can be matched at once.
  _allCustomers.erase(_allCustomers.begin());
  StartSequence(Wait(customerGoToCarTime, false));
  StartSequence(PassengersComingWait(0));
}

// ---- match

bool CarManager::Boards(const Customer& customer, const Car& car) {
  return customer.uniqueNumber == car.uniqueNumber && customer.reserve == car.reserve;
}

const Customer* CarManager::FrontPassenger() const {
  if (_allCustomers.empty()) return nullptr;
  for (const auto& c : _allCustomers.front().customers)
    if (const zv::GameObject* obj = c.get())
      if (const Customer* customer = obj->Find<Customer>()) return customer;
  return nullptr;
}

// Cars are tried in list order and, for each, the seats from 0 up; the first pair that fits is
// taken. The loss test comes before the sitCheck gate, so it also runs while a boarding is under
// way.
void CarManager::CheckSame() {
  CheckGameOver();
  AllCustomers* front = FrontGroup();
  if (!front || !sitCheck) return;

  ReverseManager* reverse = ReverseManager::instance.get();
  for (const auto& parked : carsOnParkingPoint) {
    if (!parked) continue;
    Car* car = parked->Find<Car>();
    CarMover* mover = parked->Find<CarMover>();
    if (!car || !mover) continue;
    // A car already shrinking on its way back to the lot is not offered to a customer.
    if (reverse && reverse->IsSendingBack(*mover)) continue;
    for (std::size_t seat = 0; seat < front->customers.size(); ++seat) {
      const auto& customerObj = front->customers[seat];
      if (!customerObj) continue;
      const Customer* customer = customerObj->Find<Customer>();
      if (!customer || !Boards(*customer, *car)) continue;

      zv::Ref<zv::GameObject> chosen = parked;  // the list entry goes away below
      if (reverse) EraseFirst(reverse->car, mover);
      customerIndex = static_cast<int>(seat);
      // Stays closed until Wait ends this boarding, so customerIndex and _carMover describe one
      // boarding at a time.
      sitCheck = false;
      _carMover = zv::Ref<CarMover>(mover);
      EraseFirst(carsOnParkingPoint, chosen.get());

      mover->check = false;
      mover->_pathSpeed = 15.0f;
      mover->EnterOnPath();

      if (mover->target) {
        if (ParkingPoint* point = mover->target->Find<ParkingPoint>()) {
          point->isnull = true;
          point->car.Reset();
        }
      }
      mover->GiveBackReservation();
      // CheckGameOver compares this count with the number of points, so it drops as soon as the
      // car is chosen.
      carsOnPoint -= 1;

      // No queue may take a boarded car back, the last car of a queue (which has no
      // `carToCome`) included.
      world().ForEachActive<CarSpawner>([&](CarSpawner* queue) {
        EraseFirst(queue->carsExited, chosen.get());
        return true;
      });
      // The search has to end here: the erase above changed carsOnParkingPoint, and the loop's
      // iterators are no longer valid.
      return;
    }
  }
}

// ---- boarding

bool CarManager::IsClimbing(const zv::GameObject& customer) const {
  return std::any_of(_climbs.begin(), _climbs.end(), [&](const Climb& c) { return c.customer.get() == &customer; });
}

void CarManager::ForgetClimb(const zv::GameObject& customer) {
  // Entries whose customer no longer exists are swept out as well.
  std::erase_if(_climbs, [&](const Climb& c) { return !c.customer || c.customer.get() == &customer; });
}

void CarManager::EndClimb(zv::GameObject& customer) {
  for (const Climb& c : _climbs)
    if (c.customer.get() == &customer && c.anima) c.anima->SetBool("stairs", false);
  ForgetClimb(customer);
}

void CarManager::CustomerSited() {
  AllCustomers* front = FrontGroup();
  if (!front || front->customers.empty()) return;
  if (customerIndex < 0 || customerIndex >= static_cast<int>(front->customers.size())) return;
  zv::Ref<zv::GameObject> customer = front->customers[customerIndex];
  if (!customer) return;

  // A customer chosen while still climbing walks straight over from where it stands.
  if (IsClimbing(*customer)) {
    // Killing the tweens stops the current leg, and EndClimb takes the customer off the climb
    // list, which makes its Passengers sequence quit at its next test. Without both, the climb
    // would pull against the walk to the car.
    world().Tweens().KillTarget(*customer);
    EndClimb(*customer);
  }

  zv::Ref<zv::Animator> anim(customer->FindInDescendants<zv::Animator>());
  if (anim) {
    world().Tweens().LookAt(anim->gameObject(), PositionOf(lookAtTarget), 0.1f);
    anim->SetBool("walk", true);
  }
  world()
      .Tweens()
      .Move(*customer, PositionOf(customerTarget), customerGoToCarTime)
      .SetEase(zv::Ease::InSine)
      .OnComplete([customer, anim, &w = world()] {
        if (!customer) return;
        customer->SetActive(false);
        if (anim) anim->SetBool("walk", false);
        w.Destroy(*customer);
      });
  // Lasts 0.2 seconds longer than the walk, so the customer has arrived before the car drives off:
  // a walk of 0.5 seconds gives a wait of 0.7.
  StartSequence(Wait(customerGoToCarTime + 0.2f, true));
}

zv::Sequence CarManager::Wait(float time, bool endsBoarding) {
  co_await zv::WaitSeconds(time);
  // The level-start wait ends no boarding: a car matched while the lead-in group still walks
  // is on its way to the marker, and its own wait will send it on.
  if (!endsBoarding) {
    // The gate is closed by a match made during the lead-in walk; opening it here would let a
    // second match overwrite the first.
    if (!sitCheck) co_return;
  } else if (CarMover* mover = _carMover.get()) {
    mover->check = false;
    mover->EnterOnPath();
    // Erased by seat, not by reference, because the walk's completion has normally destroyed the
    // customer by now. The seats behind it shift down by one, which is harmless as the gate is
    // still closed.
    if (AllCustomers* front = FrontGroup();
        front && customerIndex >= 0 && customerIndex < static_cast<int>(front->customers.size()))
      front->customers.erase(front->customers.begin() + customerIndex);
    currentLevelCars += 1;
    if (currentLevelCars == totalLevelCars) {
      if (LevelManager* level = LevelManager::instance.get()) level->LevelComplete();
    }
  }
  sitCheck = true;
  if (AllCustomers* front = FrontGroup(); front && front->customers.empty()) {
    _allCustomers.erase(_allCustomers.begin());
    StartSequence(PassengersComingWait(0));
  }
  // A parked car may fit a customer still waiting or one of the new front group, who may be
  // matched while on the stairs; CustomerSited handles that case.
  CheckSame();
}

// ---- queue advance

zv::Sequence CarManager::PassengersComingWait(int num) {
  // Group num climbs the stairs, while those behind it slide to the row of their new index. Rows
  // were recorded with the lead-in as row 0, so once it is gone the group that stood in row 2 has
  // index 1 and moves to row 1.
  for (int i = num; i < static_cast<int>(_allCustomers.size()); ++i) {
    if (i == num) {
      for (int j = 0;
           i < static_cast<int>(_allCustomers.size()) && j < static_cast<int>(_allCustomers[i].customers.size()); ++j) {
        zv::Ref<zv::GameObject> obj = _allCustomers[i].customers[j];
        zv::Ref<zv::Animator> anima;
        if (obj) {
          if (Customer* customer = obj->Find<Customer>()) anima = customer->animat;
        }
        if (anima) anima->SetBool("stairs", true);
        if (obj) {
          _climbs.push_back(Climb{obj, anima});
          StartSequence(Passengers(obj, i, j, anima));
        }
        // Customers start one frame apart. A boarding may end during this pause and shorten the
        // queue, which is why the loop condition reads both sizes again each time.
        co_await zv::NextFrame();
      }
      continue;
    }
    const int row = i - num;
    for (std::size_t idx = 0; idx < _allCustomers[i].customers.size(); ++idx) {
      zv::Ref<zv::GameObject> obj = _allCustomers[i].customers[idx];
      if (!obj) continue;
      // Groups further back may start hidden and show up as they step into the second row.
      if (i == 1) obj->SetActive(true);
      zv::Ref<zv::Animator> anima;
      if (Customer* customer = obj->Find<Customer>()) anima = customer->animat;
      if (anima && i == 1) anima->SetBool("walk", true);
      // With no recorded place the customer stays where it is.
      if (row >= static_cast<int>(_positions.size()) || idx >= _positions[row].positions.size()) continue;
      zv::Ref<CarManager> self(this);
      world()
          .Tweens()
          .Move(*obj, _positions[row].positions[idx], customerComeToNextTime2)
          .SetEase(zv::Ease::OutSine)
          .OnComplete([self, anima, i] {
            if (self && i == 1 && anima) anima->SetBool("walk", false);
          });
    }
  }
}

// Follows stair path b waypoint by waypoint, then goes to place b of row a. Each leg takes _time:
// 4 waypoints at 0.2 seconds make 0.8, plus 0.2 for the last move. An unset waypoint still uses up
// its wait.
zv::Sequence CarManager::Passengers(zv::Ref<zv::GameObject> obj, int a, int b, zv::Ref<zv::Animator> anima) {
  const std::size_t count = (b >= 0 && b < static_cast<int>(_stairs.size())) ? _stairs[b].stair.size() : 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (!obj || !IsClimbing(*obj)) co_return;
    if (const auto& waypoint = _stairs[b].stair[k])
      world().Tweens().Move(*obj, waypoint->transform().Position(), _time);
    co_await zv::WaitSeconds(_time);
    // During the wait the customer may have been destroyed, or chosen for a car and taken off the
    // climb list; going on would restart a movement that CustomerSited has stopped.
    if (!obj || !IsClimbing(*obj)) co_return;
    if (k + 1 == count && anima) {
      anima->SetBool("stairs", false);
      anima->SetBool("walk", true);
    }
  }
  if (!obj || !IsClimbing(*obj)) co_return;
  if (a < 0 || a >= static_cast<int>(_positions.size()) || b < 0 ||
      b >= static_cast<int>(_positions[a].positions.size())) {
    EndClimb(*obj);
    co_return;
  }
  // The climb lasts until the customer stands in its seat place.
  zv::Ref<CarManager> self(this);
  world().Tweens().Move(*obj, _positions[a].positions[b], _time).OnComplete([self, obj, anima] {
    if (anima) anima->SetBool("walk", false);
    if (self && obj) self->ForgetClimb(*obj);
  });
}

// ---- game over

void CarManager::CheckGameOver() {
  // The level counts as lost when every point holds a car and none of those cars can take any
  // customer of the front group. Each early return is a reason to play on; with 4 points and 3
  // cars the count test already ends it.
  AllCustomers* front = FrontGroup();
  if (!front) return;
  if (carsOnPoint != static_cast<int>(parkingPoint.size())) return;
  // A point whose car is already shrinking back to the lot is about to be free.
  if (AnySendBackUnderWay()) return;
  for (const auto& pointRef : parkingPoint) {
    const ParkingPoint* point = pointRef.get();
    // A point without a car on it is room for one more, whatever the count says.
    if (!point || !point->car) return;
    const Car* car = point->car->Find<Car>();
    if (!car) return;
    for (const auto& customerObj : front->customers) {
      if (!customerObj) continue;
      const Customer* customer = customerObj->Find<Customer>();
      // A car of the right colour without the passenger's mark can never take it.
      if (customer && Boards(*customer, *car)) return;
    }
  }
  // A front group with no customer set has nobody left to strand, so no loss is started.
  const bool anyWaiting = std::any_of(front->customers.begin(), front->customers.end(),
                                      [](const zv::Ref<zv::GameObject>& c) { return c.IsSet(); });
  if (anyWaiting) StartSequence(LevelFailWait());
}

zv::Sequence CarManager::LevelFailWait() {
  co_await zv::WaitSeconds(0.0);
  // Tested again after the pause, since a car may have left its point or begun its way back to the
  // lot in the meantime.
  if (carsOnPoint != static_cast<int>(parkingPoint.size()) || AnySendBackUnderWay()) co_return;
  if (LevelManager* level = LevelManager::instance.get()) level->LevelFail();
}

}  // namespace zorvane
