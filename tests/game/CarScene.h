#pragma once
// A small car park for behaviour tests, laid out on the ground (y = 0) so that every position can
// be worked out by hand. Seen from above, +X to the right, +Z up the page:
//
//   z = 26  outside lane. Each point's outside path runs (px, 20) -> (px, 26) -> (30, 26); one
//           "CustomerSiting" marker at x = 16 and one "End" marker at x = 26 serve every point.
//   z = 20  parking points, point i at x = PointX(i) = -4 + 4 i. A car parks at the point plus
//           its pointOffset, facing yaw -90.
//           Approach paths: right (10, 12) -> (10, 16) -> (px, 16) -> (px, 20),
//                           left (-10, 12) -> (-10, 16) -> (px, 16) -> (px, 20).
//   z = 12  the road. Road volume: x -30..30, z 10..14. Main paths: right (-20, 12) -> (20, 12)
//           (+X), left (20, 12) -> (-20, 12) (-X). "Stop" markers (2 x 2 x 4) at x = +10 (right
//           side) and x = -10 (left side).
//   z <= 5  the lot. Cars stand here and, by default, drive +Z (lane along Z, isMoveLeftRight)
//           at _speed 20, i.e. 0.4 per fixed step; a car's trigger reaches the road volume once
//           its centre passes z = 8.1.
//
// Every car: an object at local scale kCarScale (the size a car comes back at when it returns to
// the lot; the punch and release shakes of strength 10 are sized for it), with a RigidBody (both horizontal position
// axes frozen, as the lot expects), Car, CarMover, CarCollisionHandler, a trigger volume (1.8 x 1 x 3.8 in world units,
// the car's length along its local Z) and a press collider. The press collider sits on
// CarCollisionHandler::kPressLayer, a layer that pairs with nothing, so the trigger volume alone
// meets other cars and markers: a car-to-car contact reaches each car once. Child "Body" carries
// the mesh (materials "paint" and "glass"), the MaterialChange (black material "black") and its
// particle effect; child "Face" carries the Emoji and its picture renderer.
//
// Call the Add* functions inside TestWorld::Build, so that fields are set before the hooks run.
#include <string>
#include <vector>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/MainPaths.h"
#include "Source/Scripts/MaterialChange.h"
#include "Source/Scripts/Obstacles/Obstacle.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "Source/Scripts/ReverseManager.h"
#include "Source/Scripts/Triggers/NavMeshPathTrigger.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Emoji/Emoji.h"
#include "platform/path/RoadPathObject.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Renderers.h"
#include "platform/testing/TestWorld.h"

namespace zorvane::testing {

struct CarRig {
  zv::GameObject* obj = nullptr;
  Car* car = nullptr;
  CarMover* mover = nullptr;
  CarCollisionHandler* handler = nullptr;
  zv::RigidBody* body = nullptr;
  zv::BoxCollider* trigger = nullptr;
  zv::BoxCollider* press = nullptr;
  zv::GameObject* bodyObj = nullptr;
  zv::MeshRenderer* mesh = nullptr;
  MaterialChange* look = nullptr;
  zv::ParticleEffect* particle = nullptr;
  Emoji* emoji = nullptr;
  zv::SpriteRenderer* face = nullptr;

  zv::Vec3 Position() const { return obj->transform().Position(); }
};

struct CarOptions {
  float x = 0.0f;
  float z = 0.0f;
  float y = 0.0f;
  bool alongZ = true;  // isMoveLeftRight
  bool left = false;   // isLeftMove for Z lanes, backwordLeft for X lanes
  zv::Vec3 direction{0.0f, 0.0f, 1.0f};
  float speed = 20.0f;
  float pathSpeed = 10.0f;
  float yaw = 0.0f;  // initial heading; 0 faces +Z
  zv::Vec3 pointOffset{0.0f};
  int colour = 0;
  bool reserve = false;
  bool blocked = false;  // isBlockCar
  std::string name = {};
};

struct PointRig {
  zv::GameObject* obj = nullptr;
  ParkingPoint* point = nullptr;
  zv::RoadPathObject* left = nullptr;
  zv::RoadPathObject* right = nullptr;
  zv::RoadPathObject* outside = nullptr;
};

class CarScene {
 public:
  static constexpr float kRoadZ = 12.0f;
  static constexpr float kPointZ = 20.0f;
  static constexpr float kOutsideZ = 26.0f;
  static constexpr float kStopX = 10.0f;
  static constexpr float kSitingX = 16.0f;
  static constexpr float kEndX = 26.0f;
  static constexpr float kMainFromX = -20.0f;
  static constexpr float kMainToX = 20.0f;
  static constexpr float kCarScale = 67.49259f;
  static float PointX(int i) { return -4.0f + 4.0f * static_cast<float>(i); }

  explicit CarScene(zv::testing::TestWorld& tw) : t(tw) {}

  // The controllers, the road volume, one MainPaths object with both main paths, the two "Stop"
  // markers (unless withStop is false), the "CustomerSiting" and "End" markers and `points`
  // parking points, all free.
  void AddLot(int points, bool withStop = true) {
    root = &t.world.CreateObject("Level");
    managerObj = &t.world.CreateObject("Car manager", root);
    manager = &managerObj->AddComponent<CarManager>();
    reverse = &t.world.CreateObject("Reverse", root).AddComponent<ReverseManager>();
    road = Volume("Road", {0.0f, 0.0f, kRoadZ}, {60.0f, 2.0f, 4.0f});
    road->gameObject().AddComponent<NavMeshPathTrigger>();
    mainPaths = AddMainPaths({kMainFromX, kMainToX});
    if (withStop) {
      stopRight = Volume("Stop right", {kStopX, 0.0f, kRoadZ}, {2.0f, 2.0f, 4.0f});
      stopRight->gameObject().SetTag("Stop");
      stopLeft = Volume("Stop left", {-kStopX, 0.0f, kRoadZ}, {2.0f, 2.0f, 4.0f});
      stopLeft->gameObject().SetTag("Stop");
    }
    siting = Volume("Siting", {kSitingX, 0.0f, kOutsideZ}, {1.0f, 2.0f, 4.0f});
    siting->gameObject().SetTag("CustomerSiting");
    end = Volume("End", {kEndX, 0.0f, kOutsideZ}, {1.0f, 2.0f, 4.0f});
    end->gameObject().SetTag("End");
    for (int i = 0; i < points; ++i) AddPoint();
  }

  // A further MainPaths object whose right path runs along z = roadZ from x0 to x1 and whose
  // left path runs back.
  MainPaths* AddMainPaths(zv::Vec2 xs, float roadZ = kRoadZ, bool active = true) {
    zv::GameObject& obj = t.world.CreateObject("Main paths " + std::to_string(mainPathObjects.size()), root);
    obj.SetActive(active);
    MainPaths& m = obj.AddComponent<MainPaths>();
    m.rightPath = Path("Main right", {{xs.x, 0.0f, roadZ}, {xs.y, 0.0f, roadZ}}, &obj);
    m.leftPath = Path("Main left", {{xs.y, 0.0f, roadZ}, {xs.x, 0.0f, roadZ}}, &obj);
    mainPathObjects.push_back(&m);
    return &m;
  }

  PointRig AddPoint() {
    const int i = static_cast<int>(points.size());
    const float px = PointX(i);
    PointRig rig;
    rig.obj = &t.world.CreateObject("Point " + std::to_string(i), root);
    rig.obj->transform().SetPosition({px, 0.0f, kPointZ});
    rig.point = &rig.obj->AddComponent<ParkingPoint>();
    rig.point->isnull = true;
    rig.right = Path("Approach right " + std::to_string(i),
                     {{kStopX, 0, kRoadZ}, {kStopX, 0, 16}, {px, 0, 16}, {px, 0, kPointZ}}, rig.obj);
    rig.left = Path("Approach left " + std::to_string(i),
                    {{-kStopX, 0, kRoadZ}, {-kStopX, 0, 16}, {px, 0, 16}, {px, 0, kPointZ}}, rig.obj);
    rig.outside =
        Path("Outside " + std::to_string(i), {{px, 0, kPointZ}, {px, 0, kOutsideZ}, {30, 0, kOutsideZ}}, rig.obj);
    rig.point->rightPath = rig.right;
    rig.point->leftPath = rig.left;
    rig.point->outSidePath = rig.outside;
    points.push_back(rig);
    return rig;
  }

  CarRig AddCar(const CarOptions& o = {}) {
    CarRig r;
    const std::string name = o.name.empty() ? "Car " + std::to_string(cars.size()) : o.name;
    r.obj = &t.world.CreateObject(name, root);
    r.obj->transform().SetPosition({o.x, o.y, o.z});
    r.obj->transform().SetEulerAngles({0.0f, o.yaw, 0.0f});
    r.obj->transform().SetLocalScale(zv::Vec3(kCarScale));
    r.body = &r.obj->AddComponent<zv::RigidBody>();
    r.body->constraints = zv::kFreezePositionX | zv::kFreezePositionZ | zv::kFreezeRotation;
    r.trigger = &r.obj->AddComponent<zv::BoxCollider>();
    r.trigger->isTrigger = true;
    r.trigger->size = zv::Vec3{1.8f, 1.0f, 3.8f} / kCarScale;
    r.press = &r.obj->AddComponent<zv::BoxCollider>();
    r.press->size = zv::Vec3{2.0f, 1.2f, 4.0f} / kCarScale;
    r.press->layer = CarCollisionHandler::kPressLayer;
    r.car = &r.obj->AddComponent<Car>();
    r.car->_rigidbody = r.body;
    r.car->uniqueNumber = o.colour;
    r.car->reserve = o.reserve;
    r.mover = &r.obj->AddComponent<CarMover>();
    r.mover->isMoveLeftRight = o.alongZ;
    (o.alongZ ? r.mover->isLeftMove : r.mover->backwordLeft) = o.left;
    r.mover->_direction = o.direction;
    r.mover->_speed = o.speed;
    r.mover->_pathSpeed = o.pathSpeed;
    r.mover->pointOffset = o.pointOffset;
    r.mover->isBlockCar = o.blocked;
    r.handler = &r.obj->AddComponent<CarCollisionHandler>();
    r.handler->_inputCollider = r.press;

    r.bodyObj = &t.world.CreateObject("Body", r.obj);
    r.mesh = &r.bodyObj->AddComponent<zv::MeshRenderer>();
    r.mesh->materials = {zv::Material{"paint", zv::Vec4(1.0f)}, zv::Material{"glass", zv::Vec4(0.5f)}};
    r.look = &r.bodyObj->AddComponent<MaterialChange>();
    r.look->black = zv::Material{"black", zv::Vec4(0.0f, 0.0f, 0.0f, 1.0f)};
    r.particle = &r.bodyObj->AddComponent<zv::ParticleEffect>();
    r.look->particle = r.particle;

    zv::GameObject& faceObj = t.world.CreateObject("Face", r.obj);
    r.face = &faceObj.AddComponent<zv::SpriteRenderer>();
    r.emoji = &faceObj.AddComponent<Emoji>();
    r.emoji->_crashEmoji = {"angry", "dizzy", "shocked"};
    r.car->_emoji = r.emoji;
    cars.push_back(r);
    return r;
  }

  zv::BoxCollider* AddObstacle(zv::Vec3 at, zv::Vec3 size = {2.0f, 2.0f, 1.0f}) {
    zv::BoxCollider* c = Volume("Obstacle", at, size);
    c->isTrigger = false;
    c->gameObject().AddComponent<Obstacle>();
    return c;
  }

  // A winning zone waiting for the cars active under the level root when it is created.
  WinningZoneTrigger* AddWinningZone(zv::Vec3 at, zv::Vec3 size) {
    if (!container) container = &root->AddComponent<CarsContainer>();
    zv::BoxCollider* c = Volume("Winning zone", at, size);
    WinningZoneTrigger& zone = c->gameObject().AddComponent<WinningZoneTrigger>();
    zone._container = container;
    return &zone;
  }

  // One group of the customer queue, standing in a row at z = 40 + 2 * group.
  AllCustomers& AddCustomerGroup(const std::vector<int>& colours, bool reserve = false) {
    const int g = static_cast<int>(manager->_allCustomers.size());
    AllCustomers& group = manager->_allCustomers.emplace_back();
    for (std::size_t j = 0; j < colours.size(); ++j) {
      zv::GameObject& c = t.world.CreateObject("Customer " + std::to_string(g) + "." + std::to_string(j), root);
      c.transform().SetPosition({float(j), 0.0f, 40.0f + 2.0f * g});
      Customer& customer = c.AddComponent<Customer>();
      customer.uniqueNumber = colours[j];
      customer.reserve = reserve;
      customer.animat = &c.AddComponent<zv::Animator>();
      group.customers.emplace_back(c);
    }
    return group;
  }

  zv::BoxCollider* Volume(const std::string& name, zv::Vec3 at, zv::Vec3 size) {
    zv::GameObject& obj = t.world.CreateObject(name, root);
    obj.transform().SetPosition(at);
    zv::BoxCollider& c = obj.AddComponent<zv::BoxCollider>();
    c.isTrigger = true;
    c.size = size;
    return &c;
  }

  zv::RoadPathObject* Path(const std::string& name, const std::vector<zv::Vec3>& vertices, zv::GameObject* parent) {
    zv::GameObject& obj = t.world.CreateObject(name, parent ? parent : root);
    zv::RoadPathObject& p = obj.AddComponent<zv::RoadPathObject>();
    p.path = zv::RoadPath::FromPolyline(vertices);
    return &p;
  }

  zv::testing::TestWorld& t;
  zv::GameObject* root = nullptr;
  zv::GameObject* managerObj = nullptr;
  CarManager* manager = nullptr;
  ReverseManager* reverse = nullptr;
  zv::BoxCollider* road = nullptr;
  MainPaths* mainPaths = nullptr;
  std::vector<MainPaths*> mainPathObjects;
  zv::BoxCollider* stopRight = nullptr;
  zv::BoxCollider* stopLeft = nullptr;
  zv::BoxCollider* siting = nullptr;
  zv::BoxCollider* end = nullptr;
  CarsContainer* container = nullptr;
  std::vector<PointRig> points;
  std::vector<CarRig> cars;
};

}  // namespace zorvane::testing
