// Cars: pressing and the reservation, the straight drive, contacts with cars, obstacles, the road
// and the markers, road-path driving up to parking, and the winning zone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/ui/Widgets.h"
#include "tests/game/CarScene.h"

namespace zorvane {
namespace {

using testing::CarOptions;
using testing::CarRig;
using testing::CarScene;

// Default tolerance in world units for Near and for many single-coordinate checks. It is far below
// the 0.4 units a car in the lot covers in one frame, so a single frame of unwanted driving shows
// up.
constexpr float kEps = 1e-3f;

// 50 frames a second: exactly one fixed step per frame, so a frame is 0.02 s of driving.
class CarsTest : public ::testing::Test {
 protected:
  // The press gate is a static shared by every test in the process, so it is opened before each
  // test and closed after it. A test that closes it midway reaches the next one with the gate open
  // again.
  void SetUp() override { LevelManager::isTouch = true; }
  void TearDown() override { LevelManager::isTouch = false; }

  void Build(const std::function<void()>& fn) { tw.Build(fn); }
  void Step(int n = 1) { tw.Step(n); }
  bool StepUntil(const std::function<bool()>& pred, double seconds = 10.0) { return tw.StepUntil(pred, seconds); }
  // Press in one frame, release in the next.
  void Tap(const CarRig& c) { tw.Tap(*c.press); }
  // A point is free while its isnull flag is true, so a lot of three with one reservation counts
  // 2. The flags are read directly from the points, not from what the cars believe they hold.
  int FreePoints() const {
    int n = 0;
    for (const auto& p : scene.points) n += p.point->isnull ? 1 : 0;
    return n;
  }

  // Must stay declared before scene: the scene is built from a reference to this world, and
  // members are constructed in declaration order and destroyed in reverse.
  zv::testing::TestWorld tw{0.02f};
  CarScene scene{tw};
};

// Compares the straight-line distance, so eps is a radius around the expected place and not a
// limit per axis.
bool Near(zv::Vec3 a, zv::Vec3 b, float eps = kEps) { return glm::length(a - b) < eps; }
float Yaw(const CarRig& c) { return c.obj->transform().EulerAngles().y; }

// ---- pressing and the straight drive

using CarsPress = CarsTest;

// The press and the release are checked apart: the press picks the point and unfreezes the lane
// axis, and the release starts the motion and makes the car untouchable.
TEST_F(CarsPress, PressReservesTheFirstFreePointAndOnlyTheReleaseDrives) {
  CarRig car;
  Build([&] {
    scene.AddLot(3);
    car = scene.AddCar({.x = 0, .z = 0});
  });
  // Setting the flag by hand makes the search skip index 0, so the reservation has to land on
  // index 1 and leave index 2 alone.
  scene.points[0].point->isnull = false;  // taken by somebody else
  Step();

  tw.Press(*car.press);
  Step();
  EXPECT_EQ(car.mover->target.get(), scene.points[1].obj);
  EXPECT_EQ(car.mover->targetReference.get(), scene.points[1].point);
  EXPECT_FALSE(scene.points[1].point->isnull);
  EXPECT_TRUE(scene.points[2].point->isnull);
  // The lane axis is free, the other still frozen; the car has not moved.
  EXPECT_EQ(car.body->constraints & zv::kFreezePositionZ, 0);
  EXPECT_NE(car.body->constraints & zv::kFreezePositionX, 0);
  // The button stays down for these five frames. A drive started by the press instead of the
  // release would have moved the car by now.
  Step(5);
  EXPECT_FALSE(car.mover->IsMoving());
  EXPECT_TRUE(Near(car.Position(), {0, 0, 0}));

  tw.Release();
  Step();
  EXPECT_TRUE(car.mover->IsMoving());
  EXPECT_FALSE(car.mover->touchable);
  // Measured after the release frame, so the distance covers five whole frames of driving: 5 * 0.4
  // = 2.0 units.
  const float z0 = car.Position().z;
  Step(5);
  // 20 units a second along +Z, nothing sideways.
  EXPECT_NEAR(car.Position().z - z0, 5 * 0.4f, kEps);
  EXPECT_NEAR(car.Position().x, 0.0f, kEps);
  // Of three points, one was taken by hand and one is held by this car, which leaves one.
  EXPECT_EQ(FreePoints(), 1);
}

// The counterpart of the Z-lane press: the lane kind decides which position axis is unfrozen, and
// the other constraint has to survive the tap.
TEST_F(CarsPress, PressOnAnXLaneCarFreesOnlyTheXAxis) {
  CarRig car;
  Build([&] {
    scene.AddLot(1);
    car = scene.AddCar({.x = 0, .z = 0, .alongZ = false, .direction = {1, 0, 0}});
  });
  Step();
  Tap(car);
  EXPECT_EQ(car.body->constraints & zv::kFreezePositionX, 0);
  EXPECT_NE(car.body->constraints & zv::kFreezePositionZ, 0);
  Step(3);
  // At the 0.4 units per frame of the Z-lane test, three frames would give 1.2, so 0.5 is a loose
  // lower bound that proves motion without fixing the speed.
  EXPECT_GT(car.Position().x, 0.5f);
  EXPECT_NEAR(car.Position().z, 0.0f, kEps);
}

// One case for each condition that makes a press count for nothing. Each case breaks a single
// condition and leaves the other two in order, so a failure points at the check that went missing.
struct IgnoredPressCase {
  const char* name;
  bool gateOpen;
  bool touchable;
  bool lotFull;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// messages instead of the raw bytes of the struct.
void PrintTo(const IgnoredPressCase& c, std::ostream* os) { *os << c.name; }

class CarsIgnoredPress : public CarsTest, public ::testing::WithParamInterface<IgnoredPressCase> {};

TEST_P(CarsIgnoredPress, ChangesNothing) {
  const IgnoredPressCase c = GetParam();
  CarRig car;
  Build([&] {
    scene.AddLot(2);
    car = scene.AddCar({.x = 0, .z = 0});
  });
  Step();
  if (c.lotFull)
    for (auto& p : scene.points) p.point->isnull = false;
  car.mover->touchable = c.touchable;
  LevelManager::isTouch = c.gateOpen;
  // The snapshot is taken after the case's conditions are set and before the tap, so the
  // comparisons below show only what the press changed.
  const int constraints = car.body->constraints;
  std::vector<bool> before;
  for (auto& p : scene.points) before.push_back(p.point->isnull);

  Tap(car);
  Step(10);
  EXPECT_FALSE(car.mover->target);
  EXPECT_FALSE(car.mover->IsMoving());
  EXPECT_TRUE(Near(car.Position(), {0, 0, 0}));
  EXPECT_EQ(car.body->constraints, constraints);
  EXPECT_EQ(car.mover->touchable, c.touchable);
  // Compared point by point because a count would miss one point being freed while another is
  // taken.
  for (std::size_t i = 0; i < scene.points.size(); ++i) EXPECT_EQ(scene.points[i].point->isnull, before[i]);
}

// The last argument turns each case name into the test's suffix. GoogleTest needs these to be
// unique and made of letters, digits or underscores, so the names contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cars, CarsIgnoredPress,
                         ::testing::Values(IgnoredPressCase{"GateClosed", false, true, false},
                                           IgnoredPressCase{"Untouchable", true, false, false},
                                           IgnoredPressCase{"NoFreePoint", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarsPress, ACarKeepsTheOnePointItHoldsAcrossPresses) {
  CarRig car;
  Build([&] {
    scene.AddLot(3);
    car = scene.AddCar({.x = 0, .z = 0});
  });
  Step();
  // Pressed while the gate is open, let go after it closed: the car holds point 0 and stands.
  tw.Press(*car.press);
  Step();
  // With the gate shut, the release does not start the car, yet the reservation made by the press
  // stays. Other tests use the same sequence to get a standing car that holds a point.
  LevelManager::isTouch = false;
  tw.Release();
  Step();
  ASSERT_EQ(car.mover->target.get(), scene.points[0].obj);
  EXPECT_FALSE(car.mover->IsMoving());

  LevelManager::isTouch = true;
  Tap(car);
  EXPECT_TRUE(car.mover->IsMoving());
  EXPECT_EQ(car.mover->target.get(), scene.points[0].obj);
  // Two of three are free: the second tap went on with point 0. Had it reserved afresh without
  // giving the old point back, only one would be left.
  EXPECT_EQ(FreePoints(), 2);
}

TEST_F(CarsPress, ACarWithoutALaneStopsAtOnceAndFreesItsPoint) {
  CarRig car;
  Build([&] {
    scene.AddLot(2);
    car = scene.AddCar({.x = 0, .z = 0, .direction = {0, 0, 0}});
  });
  Step();
  tw.Press(*car.press);
  Step();
  tw.Release();
  Step();  // the release sets it moving, the next fixed step stops it
  Step();
  EXPECT_FALSE(car.mover->IsMoving());
  EXPECT_TRUE(scene.points[0].point->isnull);
  // Stopping for want of a lane frees the point's flag but leaves the car's target set. After a
  // bounce, by contrast, the target is empty as well.
  EXPECT_EQ(car.mover->target.get(), scene.points[0].obj);
  EXPECT_FALSE(car.mover->touchable);
  EXPECT_TRUE(Near(car.Position(), {0, 0, 0}));
}

// ---- contacts in the lot

using CarsContact = CarsTest;

TEST_F(CarsContact, CarContactBouncesBothFreesBothAndShakesExactlyOne) {
  CarRig a, b;
  Build([&] {
    scene.AddLot(3);
    a = scene.AddCar({.x = 0, .z = 0});
    // In A's lane, ahead of it along +Z, so A's straight drive ends in contact with B.
    b = scene.AddCar({.x = 0, .z = 5.2f});
  });
  Step();
  // B holds a point but stands (let go while the gate was closed); A drives into it.
  tw.Press(*b.press);
  Step();
  LevelManager::isTouch = false;
  tw.Release();
  Step();
  LevelManager::isTouch = true;
  Tap(a);
  // Both cars hold a point here, so the later count of 3 proves that the contact gave back two
  // reservations and not just the moving car's.
  ASSERT_EQ(FreePoints(), 1);
  ASSERT_TRUE(a.mover->IsMoving());
  ASSERT_TRUE(StepUntil([&] { return !a.mover->IsMoving(); }, 1.0));

  EXPECT_FALSE(a.mover->target);
  EXPECT_FALSE(b.mover->target);
  EXPECT_EQ(FreePoints(), 3);
  EXPECT_FALSE(a.mover->touchable);
  EXPECT_FALSE(b.mover->touchable);

  // A's side runs first (its collider is older): A punches, B is shaken.
  bool aScaled = false, bScaled = false;
  // Steps frame by frame and remembers any deviation, since a shake ends at the original scale and
  // a check at the end alone would miss it. Rounding keeps a quotient that falls just under a
  // whole number from losing a frame: 0.06 s is 3 frames.
  auto watchScales = [&](double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / 0.02));
    for (int i = 0; i < frames; ++i) {
      Step();
      aScaled |= !Near(a.obj->transform().LocalScale(), zv::Vec3(CarScene::kCarScale), 1e-4f);
      bScaled |= !Near(b.obj->transform().LocalScale(), zv::Vec3(CarScene::kCarScale), 1e-4f);
    }
  };
  // The windows bracket both reactions, counted from the frame in which A was seen to stop. A is
  // still untouchable after 0.16 s and back after 0.22 s. With one frame spent on the press below,
  // B is still untouchable after 0.44 s and free by 0.54 s.
  watchScales(0.16);
  EXPECT_FALSE(a.mover->touchable);
  watchScales(0.06);  // A's bounce is over
  EXPECT_TRUE(Near(a.Position(), {0, 0, 0}));
  EXPECT_TRUE(a.mover->touchable);
  EXPECT_FALSE(b.mover->touchable);
  // While shaken, B takes no press.
  tw.Press(*b.press);
  Step();
  tw.Release();
  EXPECT_FALSE(b.mover->target);
  watchScales(0.2);
  EXPECT_FALSE(b.mover->touchable);
  watchScales(0.1);
  EXPECT_TRUE(b.mover->touchable);
  EXPECT_TRUE(Near(b.obj->transform().LocalScale(), zv::Vec3(CarScene::kCarScale)));
  // Together with the next check this proves that the contact is handled once: had both sides
  // reacted in the same way, A would have been scaled too.
  EXPECT_FALSE(aScaled);
  EXPECT_TRUE(bScaled);
  EXPECT_TRUE(Near(b.Position(), {0, 0, 5.2f}));
}

// The shaken car may go while it shakes (here it is simply removed): the car that punched it
// still punches again afterwards.
TEST_F(CarsContact, APunchEndsEvenWhenTheShakenCarGoesMidShake) {
  CarRig a, b, c;
  Build([&] {
    scene.AddLot(3);
    a = scene.AddCar({.x = 0, .z = 0});
    b = scene.AddCar({.x = 0, .z = 5.2f});
    // Stands aside from the collision as a control: its canPunch has to be unaffected by what
    // happens between the other two.
    c = scene.AddCar({.x = 6, .z = 0});
  });
  Step();
  Tap(a);
  ASSERT_TRUE(StepUntil([&] { return !a.handler->canPunch; }, 1.0));
  // Guards the point of the test: if B were not shaking at this moment, destroying it would not
  // exercise a shake cut short.
  ASSERT_TRUE(b.mover->IsShaken());
  tw.world.Destroy(*b.obj);
  Step(2);
  // The wait is bounded, so a punch whose end depends on the destroyed car fails here with the
  // message instead of hanging the test.
  ASSERT_TRUE(StepUntil([&] { return a.handler->canPunch; }, 1.0)) << "the punch never ended";
  EXPECT_TRUE(a.mover->touchable);
  EXPECT_TRUE(c.handler->canPunch);
}

TEST_F(CarsContact, ObstacleBounceGivesTheReservationBack) {
  CarRig car;
  Build([&] {
    scene.AddLot(2);
    car = scene.AddCar({.x = 0, .z = 0});
    scene.AddObstacle({0, 0, 5});
  });
  Step();
  Tap(car);
  ASSERT_EQ(FreePoints(), 1);
  ASSERT_TRUE(StepUntil([&] { return !car.mover->IsMoving(); }, 1.0));
  EXPECT_EQ(FreePoints(), 2);
  EXPECT_FALSE(car.mover->target);
  // Eleven frames, the same time after which the punching car in the car contact test is back at
  // its start and touchable.
  tw.StepSeconds(0.22);
  EXPECT_TRUE(Near(car.Position(), {0, 0, 0}));
  EXPECT_TRUE(car.mover->touchable);
  // The next press reserves afresh, the first point again.
  Tap(car);
  EXPECT_EQ(car.mover->target.get(), scene.points[0].obj);
  EXPECT_EQ(FreePoints(), 1);
}

TEST_F(CarsContact, BlockedCarStaysBlackAndUntouchableThroughABounce) {
  CarRig a, blocked;
  Build([&] {
    scene.AddLot(2);
    a = scene.AddCar({.x = 0, .z = 0});
    blocked = scene.AddCar({.x = 0, .z = 5.2f, .blocked = true});
  });
  Step();
  EXPECT_FALSE(blocked.mover->touchable);
  // Both material slots are replaced while the car is blocked. The release test expects them back
  // as "paint" and "glass", so the originals have to be remembered.
  EXPECT_EQ(blocked.mesh->materials[0].name, "black");
  EXPECT_EQ(blocked.mesh->materials[1].name, "black");
  EXPECT_TRUE(a.mover->touchable);
  EXPECT_EQ(a.mesh->materials[0].name, "paint");

  Tap(a);
  ASSERT_TRUE(StepUntil([&] { return !a.mover->IsMoving(); }, 1.0));
  // Well past the 0.54 s by which a shaken car is touchable again in the contact test. A bounce
  // that wrongly restored touchable on a blocked car would have done so by now.
  tw.StepSeconds(1.0);
  EXPECT_TRUE(a.mover->touchable);
  EXPECT_FALSE(blocked.mover->touchable);
  EXPECT_TRUE(blocked.mover->isBlockCar);
  EXPECT_EQ(blocked.mesh->materials[0].name, "black");
}

// ---- the road

using CarsRoad = CarsTest;

TEST_F(CarsRoad, RoadVolumeHoldsTheCarAndJoinsTheMainPathAtTheNearestPoint) {
  CarRig car;
  Build([&] {
    scene.AddLot(2);
    car = scene.AddCar({.x = 2, .z = 0});
  });
  Step();
  Tap(car);
  ASSERT_TRUE(StepUntil([&] { return car.handler->onRoad; }, 2.0));
  // Time is read at the end of the frame in which the contact is first seen, so the waits measured
  // from it are exact only to about a frame. The 0.03 s tolerance below allows one and a half.
  const double contactTime = tw.world.Time();
  EXPECT_FALSE(car.mover->IsMoving());
  EXPECT_TRUE(car.body->isKinematic);
  EXPECT_FALSE(car.press->Enabled());
  EXPECT_EQ(car.mover->_activePath.get(), scene.mainPaths->rightPath.get());
  // Joined at x = 2 of a path that starts at x = -20.
  EXPECT_NEAR(car.mover->_distanceTraveled, 22.0f, kEps);

  EXPECT_FALSE(car.mover->touchable);

  // 0.2 s after the contact it stands on the path, facing along it (+X), and drives on.
  ASSERT_TRUE(StepUntil([&] { return car.mover->IsMoving(); }, 1.0));
  EXPECT_NEAR(tw.world.Time() - contactTime, 0.2, 0.03);
  // The car may already have driven for a frame when it is first seen moving. At 10 units a second
  // that is 0.2 units, which the tolerance covers.
  EXPECT_NEAR(car.Position().x, 2.0f, 0.25f);
  EXPECT_NEAR(car.Position().z, CarScene::kRoadZ, 0.5f);
  EXPECT_NEAR(Yaw(car), 90.0f, 0.1f);
  const float x0 = car.Position().x;
  Step(10);
  // Ten frames at 10 units a second give 2.0 units, half the speed of the straight drive in the
  // lot.
  EXPECT_NEAR(car.Position().x - x0, 10 * 0.02f * 10.0f, 0.05f);
  EXPECT_NEAR(car.Position().z, CarScene::kRoadZ, kEps);
}

TEST_F(CarsRoad, ReachingTheRoadReleasesTheBlockedCar) {
  CarRig a, blocked, free;
  Build([&] {
    scene.AddLot(2);
    a = scene.AddCar({.x = 0, .z = 0});
    blocked = scene.AddCar({.x = -4, .z = 0, .blocked = true});
    // Not linked to A, so its particle has to stay unplayed: the release reaches the car named by
    // blockedCar and not its neighbours.
    free = scene.AddCar({.x = 4, .z = 0});
    a.mover->blockedCar = blocked.obj;
  });
  Step();
  ASSERT_EQ(blocked.mesh->materials[0].name, "black");
  Tap(a);
  ASSERT_TRUE(StepUntil([&] { return a.handler->onRoad; }, 2.0));
  EXPECT_FALSE(blocked.mover->isBlockCar);
  EXPECT_TRUE(blocked.mover->touchable);
  EXPECT_EQ(blocked.mesh->materials[0].name, "paint");
  EXPECT_EQ(blocked.mesh->materials[1].name, "glass");
  EXPECT_EQ(blocked.particle->PlayCount(), 1);
  EXPECT_EQ(free.particle->PlayCount(), 0);
  bool shook = false;
  // Samples the first 0.08 s, while the scale is expected to differ. The two further frames below
  // bring the total to 0.12 s, just past the end of the shake.
  for (int i = 0; i < 4; ++i) {
    Step();
    shook |= !Near(blocked.obj->transform().LocalScale(), zv::Vec3(CarScene::kCarScale), 1e-4f);
  }
  EXPECT_TRUE(shook);
  Step(2);  // 0.1 s: the shake is over and the scale is back
  EXPECT_TRUE(Near(blocked.obj->transform().LocalScale(), zv::Vec3(CarScene::kCarScale)));
  // Released means drivable.
  Tap(blocked);
  EXPECT_TRUE(blocked.mover->IsMoving());
}

// The road reacts to a car that holds a reservation. Without one, the volume must not hold the
// car: its press stays enabled, its body stays non-kinematic and onRoad stays false.
TEST_F(CarsRoad, ACarWithoutAReservationGetsNoReactionFromTheRoad) {
  CarRig car;
  Build([&] {
    scene.AddLot(1);
    car = scene.AddCar({.x = 0, .z = 0});
  });
  Step();
  // Pushed into the road volume by hand, without a press.
  car.obj->transform().SetPosition({0, 0, 9});
  Step(3);
  EXPECT_FALSE(car.handler->onRoad);
  EXPECT_TRUE(car.press->Enabled());
  EXPECT_FALSE(car.body->isKinematic);
}

TEST_F(CarsRoad, ReachingTheRoadRollsInTheNextCarOfTheQueue) {
  CarRig a;
  std::vector<CarRig> queued;
  CarSpawner* queue = nullptr;
  Build([&] {
    scene.AddLot(2);
    a = scene.AddCar({.x = 0, .z = 0});
    zv::GameObject& spot = tw.world.CreateObject("Placed point", scene.root);
    spot.transform().SetPosition({4, 0, 0});
    queue = &tw.world.CreateObject("Queue", scene.root).AddComponent<CarSpawner>();
    queue->placedPoint = &spot;
    queue->text = tw.world.CreateObject("Queue count", scene.root).AddComponent<zv::TextLabel3D>();
    for (int i = 0; i < 2; ++i) {
      CarRig q = scene.AddCar({.x = 4, .z = -10.0f - 5.0f * i, .name = "Queued " + std::to_string(i)});
      // Queued cars wait inactive, so whether a car is active tells whether the queue has sent it
      // in.
      q.obj->SetActive(false);
      q.mover->isgrounded = true;
      queue->carsToExit.emplace_back(q.obj);
      queued.push_back(q);
    }
    a.handler->carToCome = queue;
  });
  // The queue brings in its first car by itself within this time. Checking that the second is
  // still inactive ties its later activation to A reaching the road.
  tw.StepSeconds(0.5);
  ASSERT_TRUE(queued[0].obj->ActiveSelf());
  ASSERT_FALSE(queued[1].obj->ActiveSelf());
  Tap(a);
  ASSERT_TRUE(StepUntil([&] { return a.handler->onRoad; }, 2.0));
  EXPECT_TRUE(queued[1].obj->ActiveSelf());
}

// ---- road paths, the turn and the arrival

struct SideCase {
  // The lane kind and the side the car leaves by. The side picks both the main path and the
  // approach path to the point, so the two must agree throughout a trip.
  const char* name;
  bool alongZ;
  bool left;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class CarsTrip : public CarsTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(CarsTrip, StopTurnsOntoTheApproachOnceAndTheCarParksOnce) {
  const SideCase side = GetParam();
  CarRig car;
  Build([&] {
    scene.AddLot(3);
    // The offset shifts the parked car in x and z, while its height of 7 must have no effect. With
    // the point raised to 3, any use of either height would show in the resting position.
    car = scene.AddCar({.x = 0, .z = 0, .alongZ = side.alongZ, .left = side.left, .pointOffset = {0.5f, 7.0f, -1.0f}});
    // A second "Stop" on the approach paths: the turn and the list entry happen once per trip.
    scene.Volume("Stop again", {CarScene::PointX(0), 0, 18}, {1, 2, 1})->gameObject().SetTag("Stop");
  });
  // The point stands higher than the road; the car keeps its own height.
  const zv::Vec3 point{CarScene::PointX(0), 3.0f, CarScene::kPointZ};
  scene.points[0].obj->transform().SetPosition(point);
  const auto& main = side.left ? scene.mainPaths->leftPath : scene.mainPaths->rightPath;
  const auto* approach = side.left ? scene.points[0].left : scene.points[0].right;
  Step();
  EXPECT_EQ(car.mover->_activePath, main);
  Tap(car);

  // The turn comes first and the arrival later. At the turn the car changes to the approach path,
  // is recorded on its point and enters the reverse list, but the manager counts it only once it
  // has parked.
  ASSERT_TRUE(StepUntil([&] { return car.mover->pointPathCheck; }, 5.0));
  EXPECT_TRUE(car.handler->stopColliderCheck);
  EXPECT_FALSE(car.mover->check);
  EXPECT_EQ(car.mover->_activePath.get(), approach);
  // The left and right trips mirror each other in x, so the absolute value serves both cases. The
  // tolerance leaves room for more than one frame of driving at 0.2 units.
  EXPECT_NEAR(std::abs(car.Position().x), 7.3f, 0.35f);
  EXPECT_EQ(scene.points[0].point->car.get(), car.obj);
  ASSERT_EQ(scene.reverse->car.size(), 1u);
  EXPECT_EQ(scene.reverse->car[0].get(), car.mover);

  ASSERT_TRUE(StepUntil([&] { return car.mover->addToPointCheck; }, 10.0));
  Step();  // the zero-length placement tweens take effect at the next tween step
  const zv::Vec3 rest{point.x + 0.5f, 0.0f, point.z - 1.0f};
  EXPECT_TRUE(Near(car.Position(), rest)) << car.Position().x << " " << car.Position().y << " " << car.Position().z;
  EXPECT_NEAR(Yaw(car), 270.0f, 0.1f);
  EXPECT_FALSE(car.mover->IsMoving());
  // Parking already puts the car at the start of the path that leads out of the lot, ready for the
  // departure after a boarding.
  EXPECT_EQ(car.mover->_activePath.get(), scene.points[0].outside);
  EXPECT_FLOAT_EQ(car.mover->_distanceTraveled, 0.0f);
  EXPECT_EQ(scene.manager->carsOnPoint, 1);
  ASSERT_EQ(scene.manager->carsOnParkingPoint.size(), 1u);
  EXPECT_EQ(scene.manager->carsOnParkingPoint[0].get(), car.obj);

  // Two idle seconds at the point: if the arrival or the Stop contact were handled again while the
  // car stands there, the counts below would grow.
  tw.StepSeconds(2.0);
  EXPECT_EQ(scene.manager->carsOnPoint, 1);
  EXPECT_EQ(scene.manager->carsOnParkingPoint.size(), 1u);
  EXPECT_EQ(scene.reverse->car.size(), 1u);
  EXPECT_TRUE(Near(car.Position(), rest));
  EXPECT_FALSE(scene.points[0].point->isnull);
}

// Both trips start from a Z lane. The sides of X-lane cars are covered by the path selection test,
// which runs all four combinations.
INSTANTIATE_TEST_SUITE_P(Cars, CarsTrip,
                         ::testing::Values(SideCase{"RightZLane", true, false}, SideCase{"LeftZLane", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using CarsPaths = CarsTest;

TEST_F(CarsPaths, AMainPathWithoutStopLeadsStraightToThePoint) {
  CarRig car;
  Build([&] {
    scene.AddLot(2, /*withStop=*/false);
    car = scene.AddCar({.x = 0, .z = 0});
  });
  Step();
  Tap(car);
  ASSERT_TRUE(StepUntil([&] { return car.mover->addToPointCheck; }, 10.0));
  Step();
  // Without a Stop there is no turn, so the approach path is never entered and the reverse list
  // stays empty, yet the car still parks and is counted.
  EXPECT_FALSE(car.mover->pointPathCheck);
  EXPECT_TRUE(Near(car.Position(), {CarScene::PointX(0), 0, CarScene::kPointZ}));
  EXPECT_EQ(scene.manager->carsOnPoint, 1);
  EXPECT_TRUE(scene.reverse->car.empty());
}

TEST_F(CarsPaths, SelectionTakesTheLastActiveEntryAndTheCarsSide) {
  struct Case {
    bool alongZ, left;
  };
  const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.alongZ ? "Z lane " : "X lane ") + (c.left ? "left" : "right"));
    // Each combination gets a world and scene of its own, because the steps below change which
    // paths are active and that must not carry over into the next case.
    zv::testing::TestWorld w{0.02f};
    CarScene s{w};
    CarRig car;
    MainPaths *second = nullptr, *hidden = nullptr;
    w.Build([&] {
      s.AddLot(1);
      second = s.AddMainPaths({-30, 30}, 13);
      hidden = s.AddMainPaths({-40, 40}, 14, /*active=*/false);
      car = s.AddCar({.alongZ = c.alongZ, .left = c.left, .direction = {0, 0, 0}});
      // The flag of the other lane kind is ignored.
      (c.alongZ ? car.mover->backwordLeft : car.mover->isLeftMove) = !c.left;
    });
    w.Step();
    EXPECT_EQ(car.mover->IsLeftSide(), c.left);
    EXPECT_EQ(car.mover->_activePath, second->PathFor(c.left));
    // An entry inactive at the first run is never listed; one deactivated later is skipped.
    hidden->gameObject().SetActive(true);
    // Called directly to repeat the selection. The newly activated entry must not win although it
    // was added last, because the list was settled at the first run.
    car.mover->PathFinder();
    EXPECT_EQ(car.mover->_activePath, second->PathFor(c.left));
    second->gameObject().SetActive(false);
    car.mover->PathFinder();
    // With the second entry inactive too, the choice falls back to the first one, still on the
    // car's own side.
    EXPECT_EQ(car.mover->_activePath, s.mainPaths->PathFor(c.left));
  }
}

// ---- leaving the scene

// Records, in its per-frame work, what it saw of a car in that frame.
class Probe : public zv::Component {
 public:
  // Held as a reference that reads empty once the object is gone, so the frame work can go on
  // running after the car's removal.
  zv::Ref<zv::GameObject> watched;
  bool sawPendingDestroy = false;

 protected:
  // Runs while a car marked for removal still exists. The flag is set once and never cleared, so
  // the test can read it after the car has gone.
  void OnFrame() override {
    if (zv::GameObject* o = watched.get(); o && o->IsDestroyPending()) sawPendingDestroy = true;
  }
};

using CarsLeave = CarsTest;

TEST_F(CarsLeave, EndMarkerRemovesTheCarAtTheEndOfTheFrame) {
  CarRig car;
  Probe* probe = nullptr;
  Build([&] {
    scene.AddLot(2);
    car = scene.AddCar({.x = 0, .z = 0, .direction = {0, 0, -1}, .yaw = 180});
    scene.Volume("End in the lot", {0, 0, -8}, {4, 2, 1})->gameObject().SetTag("End");
    probe = &tw.world.CreateObject("Probe").AddComponent<Probe>();
    probe->watched = car.obj;
  });
  // Turns empty when the car is really removed, which is the condition the wait below needs.
  const zv::Ref<zv::GameObject> ref(car.obj);
  Step();
  Tap(car);
  ASSERT_EQ(FreePoints(), 1);
  ASSERT_TRUE(StepUntil([&] { return !ref; }, 2.0));
  // Still there during the frame's per-frame work, gone after it.
  EXPECT_TRUE(probe->sawPendingDestroy);
  // The point it had reserved is free again.
  EXPECT_EQ(FreePoints(), 2);
}

TEST_F(CarsLeave, WinningZoneCountsCollectsAndRaisesLevelPassedOnce) {
  std::vector<CarRig> cars;
  WinningZoneTrigger* zone = nullptr;
  CarRig hidden;
  Build([&] {
    scene.AddLot(3);
    // Turned to face -Z and driven that way, so each car runs straight into the zone at z = -8 and
    // not towards the road.
    for (float x : {-4.0f, 4.0f}) cars.push_back(scene.AddCar({.x = x, .z = 0, .direction = {0, 0, -1}, .yaw = 180}));
    hidden = scene.AddCar({.x = 0, .z = -30});
    hidden.obj->SetActive(false);  // waiting in a queue: not one of the container's cars
    zone = scene.AddWinningZone({0, 0, -8}, {20, 2, 1});
  });
  Step();
  // The inactive car is left out, so two collected cars are enough to pass the level.
  ASSERT_EQ(scene.container->Cars().size(), 2u);

  std::vector<std::string> events;
  // Both events write to one shared list, so the test can check their order against each other and
  // not just how often each was raised.
  struct Listener {
    std::vector<std::string>* events;
    void OnCollected(Car* c) {
      // The state is captured during the call: "(alive)" proves that listeners run before the car
      // is marked for removal and may still use it.
      events->push_back("collected " + c->gameObject().Name() +
                        (c->gameObject().IsDestroyPending() ? " (pending)" : " (alive)"));
    }
    void OnPassed() { events->push_back("passed"); }
  } listener{&events};
  for (const CarRig& c : cars) c.handler->Collected.Subscribe(&listener, &Listener::OnCollected);
  zone->LevelPassed.Subscribe(&listener, &Listener::OnPassed);

  const zv::Ref<zv::GameObject> first(cars[0].obj), second(cars[1].obj);
  Tap(cars[0]);
  ASSERT_TRUE(StepUntil([&] { return !first; }, 2.0));
  EXPECT_EQ(WinningZoneTrigger::CollectedCars(), 1);
  // The collected car had reserved a point when it was tapped. A full count of 3 shows that
  // collection gives it back.
  EXPECT_EQ(FreePoints(), 3);
  Tap(cars[1]);
  ASSERT_TRUE(StepUntil([&] { return !second; }, 2.0));
  EXPECT_EQ(WinningZoneTrigger::CollectedCars(), 2);
  const std::vector<std::string> expected{"collected Car 0 (alive)", "collected Car 1 (alive)", "passed"};
  EXPECT_EQ(events, expected);
  // A further car counts on but raises nothing.
  hidden.obj->SetActive(true);
  hidden.obj->transform().SetPosition({0, 0, -8});
  Step(2);
  EXPECT_EQ(WinningZoneTrigger::CollectedCars(), 3);
  // The listener is not subscribed to this car's Collected event, so the list could grow only
  // through a second "passed".
  EXPECT_EQ(events.size(), 3u);
}

// ---- the crash face

TEST_F(CarsTest, EmojiShowsEveryFaceOfItsListAndNothingElse) {
  CarRig car;
  Build([&] { car = scene.AddCar({}); });
  Step();
  std::set<std::string> seen;
  // Enough calls to see all three faces even if each is picked at random: with equal chances, a
  // given face is missed sixty times with probability (2/3)^60, about 3e-11. Comparing whole sets
  // also rules out any face outside the list.
  for (int i = 0; i < 60; ++i) {
    car.car->ShowEmoji();
    seen.insert(car.face->sprite);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"angry", "dizzy", "shocked"}));
  // With an empty list there is nothing to pick from, and the call has to leave the sprite as it
  // is. The marker value "kept" is no face name, so any write would show.
  car.emoji->_crashEmoji.clear();
  car.face->sprite = "kept";
  car.car->ShowEmoji();
  EXPECT_EQ(car.face->sprite, "kept");
}

}  // namespace
}  // namespace zorvane
