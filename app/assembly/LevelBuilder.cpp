#include "app/assembly/LevelBuilder.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/assembly/CameraTilt.h"
#include "app/assembly/Palette.h"
#include "app/content/PressAreas.h"

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/CarSpawnerIdAssign.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/MainPaths.h"
#include "Source/Scripts/MaterialChange.h"
#include "Source/Scripts/Obstacles/Obstacle.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "Source/Scripts/SlotsManager.h"
#include "Source/Scripts/Triggers/NavMeshPathTrigger.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Emoji/Emoji.h"
#include "platform/path/RoadPathObject.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Renderers.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

using content::Facing;

zv::Vec3 WorldFromScreen(zv::Vec2 uv, float y) { return {-uv.y, y, uv.x}; }

zv::Vec4 PaletteColour(int colour) { return palette::CarColour(colour); }

namespace {

// A car's trigger sits inside its body, its press box a little outside (world units).
const zv::Vec3 kTriggerInset{0.2f, 0.4f, 0.2f};
const zv::Vec3 kPressOutset{0.3f, 0.0f, 0.3f};
constexpr float kFaceAboveRoof = 1.0f;
const zv::Vec4 kGlass{0.75f, 0.85f, 0.95f, 1};
// A queue's number floats behind its entry; its waiting cars stand hidden further back.
constexpr float kQueueLabelBack = 3.5f, kQueueLabelUp = 2.5f, kQueueWaitingBack = 5.0f;
constexpr float kPassengerYaw = 270.0f;  // facing up the screen, towards the parking
constexpr float kConeY = 1.0f, kConeHeight = 2.0f;
const zv::Vec4 kCone{0.95f, 0.55f, 0.15f, 1};
// Room kept round the road's corners, the boarding spot and the waiting passengers when framing.
constexpr float kRoadRoom = 0.5f, kBoardingRoom = 1.0f;

// The lot's screen direction of a facing, and the world lane.
zv::Vec3 WorldDirection(Facing f) {
  switch (f) {
    case Facing::North:
      return {-1, 0, 0};  // up the screen
    case Facing::South:
      return {1, 0, 0};
    case Facing::East:
      return {0, 0, 1};  // to the right
    case Facing::West:
      return {0, 0, -1};
  }
  return {-1, 0, 0};
}
float WorldYaw(Facing f) {
  switch (f) {
    case Facing::North:
      return 270.0f;
    case Facing::South:
      return 90.0f;
    case Facing::East:
      return 0.0f;
    case Facing::West:
      return 180.0f;
  }
  return 270.0f;
}

class Builder {
 public:
  Builder(zv::World& w, const content::LevelData& lv, const content::LotTemplate& lot, int index, PathCache* paths)
      : w_(w), lv_(lv), lot_(lot), index_(index), paths_(paths) {}

  BuiltLevel Build(zv::GameObject* parent) {
    BuildRoot(parent);
    BuildCameraPose();
    BuildRoad();
    BuildPoints();
    BuildCustomers();
    BuildLotCars();
    BuildQueues();
    LinkBlockedCars();
    BuildObstacles();
    CountCars();
    FindView();
    WidenPresses();
    return out_;
  }

 private:
  void BuildRoot(zv::GameObject* parent) {
    out_.root = &w_.CreateObject("Level " + std::to_string(index_ + 1), parent);
    out_.root->SetActive(false);
  }

  void BuildCameraPose() {
    out_.fieldOfView = lv_.camera.fieldOfView;
    out_.cameraPose = &Obj("Camera pose");
    out_.cameraPose->transform().SetPosition(lv_.camera.position);
    out_.cameraPose->transform().SetEulerAngles(lv_.camera.rotation);
    TiltLotCamera(out_.cameraPose->transform(), lv_.camera.fieldOfView);
  }

  void BuildLotCars() {
    for (const auto& car : lv_.cars) BuildCar(car, WorldFromScreen(car.at), car.facing, nullptr);
  }

  void BuildObstacles() {
    for (const auto& o : lv_.obstacles) BuildObstacle(o);
  }

  // Queues number their cars as they come; the winning zone and the coin counter count the lot.
  void CountCars() {
    if (!lv_.queues.empty()) Obj("Queue numbers").AddComponent<CarSpawnerIdAssign>();
    // Lists the lot cars when the level is shown (queued cars wait hidden and are not counted).
    out_.container = &out_.root->AddComponent<CarsContainer>();
    out_.winningZone->_container = out_.container;
  }

  // The road round the lot, and the cars with a car's length of room on every side.
  void FindView() {
    bool any = false;
    auto add = [&](zv::Vec3 p, float room) {
      const zv::Vec3 r{room, 0.0f, room};
      out_.viewMin = any ? glm::min(out_.viewMin, p - r) : p - r;
      out_.viewMax = any ? glm::max(out_.viewMax, p + r) : p + r;
      any = true;
    };
    const float length = std::max(lot_.carSize.x, lot_.carSize.z);
    for (const auto& car : lv_.cars) add(WorldFromScreen(car.at), length);
    for (const content::Box& road : lot_.roadVolumes) {
      add(road.center - road.size * 0.5f, kRoadRoom);
      add(road.center + road.size * 0.5f, kRoadRoom);
    }
    for (const zv::GameObject* p : out_.points) add(p->transform().Position(), length * 0.5f);
    for (const CarSpawner* q : out_.queues) add(q->gameObject().transform().Position(), length);
    add(lot_.boardingSpot, kBoardingRoom);
    for (std::size_t g = 0; g < lot_.rows.size() && static_cast<int>(g) < lv_.visibleGroups; ++g)
      for (const zv::Vec3& p : lot_.rows[g]) add(p, kBoardingRoom);
  }

  // Each car's press area (app/content/PressAreas): the body and a margin, grown towards a
  // finger's width where there is room, never overlapping another's, stopping where the road
  // begins (its volumes stand taller than a car and take a tap there). Queued cars wait on the
  // lot's edge, one queue at a time, so the cars of one queue are never each other's neighbours.
  void WidenPresses() {
    std::vector<content::PressCar> cars;
    cars.reserve(presses_.size());
    for (const Press& p : presses_) {
      const bool across = p.facing == Facing::North || p.facing == Facing::South;  // long along world x
      const zv::Vec2 half =
          across ? zv::Vec2(lot_.carSize.z, lot_.carSize.x) * 0.5f : zv::Vec2(lot_.carSize.x, lot_.carSize.z) * 0.5f;
      const zv::Vec2 c{p.at.x, p.at.z};
      cars.push_back({{c - half, c + half}, p.queue});
    }
    std::vector<content::GroundRect> roads;
    for (const content::Box& road : lot_.roadVolumes) {
      const zv::Vec2 c{road.center.x, road.center.z}, h{road.size.x * 0.5f, road.size.z * 0.5f};
      roads.push_back({c - h, c + h});
    }
    ApplyPresses(content::PressAreas(cars, roads));
  }

  // Back to each car's own frame (x across the car, z along it), in its scaled units.
  void ApplyPresses(const std::vector<content::GroundRect>& areas) const {
    const float s = lot_.carScale;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const Press& p = presses_[i];
      const content::GroundRect& r = areas[i];
      const zv::Vec2 off = r.Center() - zv::Vec2(p.at.x, p.at.z);
      const zv::Vec2 size = r.Size();
      const bool across = p.facing == Facing::North || p.facing == Facing::South;
      const zv::Vec3 dir = WorldDirection(p.facing);
      const zv::Vec2 fwd{dir.x, dir.z};
      const zv::Vec2 side{fwd.y, -fwd.x};
      // World offset to the car's local x (its right) and z (its forward).
      const float along = glm::dot(off, fwd), lateral = glm::dot(off, side);
      p.collider->size.x = (across ? size.y : size.x) / s;
      p.collider->size.z = (across ? size.x : size.y) / s;
      p.collider->center.x = lateral / s;
      p.collider->center.z = along / s;
    }
  }

  zv::GameObject& Obj(const std::string& name, zv::GameObject* parent = nullptr) {
    return w_.CreateObject(name, parent ? parent : out_.root);
  }

  zv::BoxCollider& Volume(const std::string& name, const content::Box& b, const char* tag) {
    zv::GameObject& o = Obj(name);
    o.transform().SetPosition(b.center);
    if (tag) o.SetTag(tag);
    auto& c = o.AddComponent<zv::BoxCollider>();
    c.isTrigger = true;
    c.size = b.size;
    return c;
  }

  zv::RoadPathObject* Path(const std::string& name, const content::PathData& p, zv::GameObject& parent) {
    auto& path = Obj(name, &parent).AddComponent<zv::RoadPathObject>();
    path.path = paths_ ? paths_->Get(p) : zv::RoadPath::FromBezier(p.points);
    return &path;
  }

  void BuildRoad() {
    for (std::size_t i = 0; i < lot_.roadVolumes.size(); ++i)
      Volume("Road " + std::to_string(i), lot_.roadVolumes[i], nullptr).gameObject().AddComponent<NavMeshPathTrigger>();
    zv::GameObject& paths = Obj("Main paths");
    auto& m = paths.AddComponent<MainPaths>();
    m.leftPath = Path("Main left", lot_.mainLeft, paths);
    m.rightPath = Path("Main right", lot_.mainRight, paths);
    Volume("Stop", lot_.stop, "Stop");
    Volume("CustomerSiting", lot_.customerSiting, "CustomerSiting");
    // The winning zone sits on the way out, so every car that leaves is collected first.
    zv::BoxCollider& zone = Volume("Winning zone", lot_.end, nullptr);
    out_.winningZone = &zone.gameObject().AddComponent<WinningZoneTrigger>();
    Volume("End", lot_.end, "End");
  }

  zv::GameObject& Point(int spot, const std::string& name) {
    const content::SpotData& s = lot_.spots[static_cast<std::size_t>(spot)];
    zv::GameObject& o = Obj(name);
    o.transform().SetPosition(s.position);
    auto& p = o.AddComponent<ParkingPoint>();
    p.isnull = true;
    p.leftPath = Path("Approach left", s.left, o);
    p.rightPath = Path("Approach right", s.right, o);
    p.outSidePath = Path("Outside", s.outside, o);
    out_.points.push_back(&o);
    return o;
  }

  void BuildPoints() {
    for (std::size_t i = 0; i < lv_.points.size(); ++i) Point(lv_.points[i], "Point " + std::to_string(i + 1));
    auto& slots = out_.root->AddComponent<SlotsManager>();
    for (std::size_t i = 0; i < lv_.extraSlots.size(); ++i) {
      zv::GameObject& o = Point(lv_.extraSlots[i], "Extra slot " + std::to_string(i + 1));
      o.SetActive(false);
      slots.addAbleSlots.emplace_back(o);
    }
  }

  void BuildCustomers() {
    auto& m = out_.root->AddComponent<CarManager>();
    out_.manager = &m;
    m.customerGoToCarTime = lot_.customerGoToCarTime;
    m.customerComeToNextTime = lot_.customerComeToNextTime;
    m.customerComeToNextTime2 = lot_.customerComeToNextTime2;
    BuildBoarding(m);
    BuildStairs(m);
    BuildPassengers(m);
  }

  void BuildBoarding(CarManager& m) {
    zv::GameObject& target = Obj("Boarding spot");
    target.transform().SetPosition(lot_.boardingSpot);
    m.customerTarget = target;
    zv::GameObject& look = Obj("Boarding look");
    look.transform().SetPosition(lot_.lookAt);
    m.lookAtTarget = look;
  }

  void BuildStairs(CarManager& m) {
    for (std::size_t s = 0; s < lot_.stairs.size(); ++s) {
      Stairs& st = m._stairs.emplace_back();
      for (std::size_t k = 0; k < lot_.stairs[s].size(); ++k) {
        zv::GameObject& wp = Obj("Stair " + std::to_string(s) + "." + std::to_string(k));
        wp.transform().SetPosition(lot_.stairs[s][k]);
        st.stair.emplace_back(wp);
      }
    }
  }

  void BuildPassengers(CarManager& m) {
    for (std::size_t g = 0; g < lv_.groups.size(); ++g) {
      AllCustomers& group = m._allCustomers.emplace_back();
      for (std::size_t k = 0; k < lv_.groups[g].size(); ++k) {
        const auto& cd = lv_.groups[g][k];
        zv::GameObject& c = Obj("Passenger " + std::to_string(g) + "." + std::to_string(k));
        c.transform().SetPosition(lot_.rows[g][k]);
        c.transform().SetEulerAngles({0, kPassengerYaw, 0});
        auto& cu = c.AddComponent<Customer>();
        cu.uniqueNumber = cd.color;
        cu.reserve = cd.reserve;
        zv::GameObject& model = Obj("Model", &c);
        auto& mesh = model.AddComponent<zv::MeshRenderer>();
        mesh.mesh = cd.reserve ? "passenger-reserve" : "passenger";
        mesh.materials = {zv::Material{"colour " + std::to_string(cd.color), PaletteColour(cd.color)}};
        cu.animat = &model.AddComponent<zv::Animator>();
        // Rows further back wait out of sight until they step into the second row.
        if (static_cast<int>(g) >= lv_.visibleGroups) c.SetActive(false);
        group.customers.emplace_back(c);
      }
    }
  }

  zv::GameObject& BuildCar(const content::CarData& cd, zv::Vec3 at, Facing facing, zv::GameObject* parent) {
    const float s = lot_.carScale;
    zv::GameObject& o = Obj("Car " + cd.id, parent);
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles({0, WorldYaw(facing), 0});
    o.transform().SetLocalScale(zv::Vec3(s));
    auto& body = o.AddComponent<zv::RigidBody>();
    body.constraints = zv::kFreezePositionX | zv::kFreezePositionZ | zv::kFreezeRotation;
    zv::BoxCollider& press = AddCarColliders(o, at, facing);

    auto& car = o.AddComponent<Car>();
    car._rigidbody = body;
    car.uniqueNumber = cd.color;
    car.reserve = cd.reserve;

    AddCarMover(o, cd, at, facing);
    auto& handler = o.AddComponent<CarCollisionHandler>();
    handler._inputCollider = press;
    car._emoji = AddCarLook(o, cd);

    out_.cars[cd.id] = &o;
    out_.carOrder.push_back(cd.id);
    return o;
  }

  // The trigger that meets other cars and the road, and the larger box a tap presses.
  zv::BoxCollider& AddCarColliders(zv::GameObject& o, zv::Vec3 at, Facing facing) {
    const float s = lot_.carScale;
    auto& trigger = o.AddComponent<zv::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = (lot_.carSize - kTriggerInset) / s;
    trigger.center = {0, trigger.size.y * 0.5f, 0};
    auto& press = o.AddComponent<zv::BoxCollider>();
    press.size = (lot_.carSize + kPressOutset) / s;
    press.center = {0, press.size.y * 0.5f, 0};
    press.layer = CarCollisionHandler::kPressLayer;
    presses_.push_back({&press, at, facing, -1});
    return press;
  }

  void AddCarMover(zv::GameObject& o, const content::CarData& cd, zv::Vec3 at, Facing facing) {
    auto& mover = o.AddComponent<CarMover>();
    const zv::Vec3 dir = WorldDirection(facing);
    // A lane along world Z runs across the screen: its side is the way it leaves the lot. A lane
    // up or down the screen joins the ring on the side of the lot it stands on.
    mover.isMoveLeftRight = std::abs(dir.z) > 0.5f;
    const float u = at.z;
    if (mover.isMoveLeftRight) mover.isLeftMove = dir.z < 0;
    else mover.backwordLeft = u < 0;
    mover._direction = dir;
    mover._speed = cd.speed > 0 ? cd.speed : lot_.carSpeed;
    mover._pathSpeed = lot_.pathSpeed;
    mover._pathEnd = zv::PathEnd::Stop;
    mover.isBlockCar = false;
  }

  // The body in the car's colour (black while blocked), and the face that reacts to a crash.
  Emoji& AddCarLook(zv::GameObject& o, const content::CarData& cd) {
    const float s = lot_.carScale;
    zv::GameObject& model = Obj("Body", &o);
    auto& mesh = model.AddComponent<zv::MeshRenderer>();
    mesh.mesh = cd.reserve ? "car-reserve" : "car";
    mesh.materials = {zv::Material{"colour " + std::to_string(cd.color), PaletteColour(cd.color)},
                      zv::Material{"glass", kGlass}};
    auto& look = model.AddComponent<MaterialChange>();
    look.black = zv::Material{"black", palette::BlockedBlack()};
    auto& particle = model.AddComponent<zv::ParticleEffect>();
    look.particle = particle;
    zv::GameObject& face = Obj("Face", &o);
    face.transform().SetLocalPosition({0, (lot_.carSize.y + kFaceAboveRoof) / s, 0});
    face.AddComponent<zv::SpriteRenderer>();
    auto& emoji = face.AddComponent<Emoji>();
    emoji._crashEmoji = {"face-angry", "face-dizzy", "face-shocked"};
    return emoji;
  }

  void BuildQueues() {
    for (std::size_t q = 0; q < lv_.queues.size(); ++q) {
      const auto& qd = lv_.queues[q];
      zv::GameObject& qo = Obj("Queue " + qd.id);
      const zv::Vec3 place = WorldFromScreen(qd.at);
      qo.transform().SetPosition(place);
      auto& spawner = qo.AddComponent<CarSpawner>();
      zv::GameObject& placed = Obj("Placed point", &qo);
      placed.transform().SetPosition(place);
      spawner.placedPoint = placed;
      zv::GameObject& label = Obj("Label", &qo);
      label.transform().SetPosition(place - WorldDirection(qd.facing) * kQueueLabelBack +
                                    zv::Vec3(0, kQueueLabelUp, 0));
      spawner.text = label.AddComponent<zv::TextLabel3D>();
      // Waiting cars stand hidden behind the placed point and roll forward onto it.
      const zv::Vec3 waiting = place - WorldDirection(qd.facing) * kQueueWaitingBack;
      std::vector<CarCollisionHandler*> handlers;
      for (const auto& cd : qd.cars) {
        zv::GameObject& car = BuildCar(cd, waiting, qd.facing, nullptr);
        presses_.back().at = place;  // where it will be tapped
        presses_.back().queue = static_cast<int>(q);
        car.Find<CarMover>()->isgrounded = true;
        car.SetActive(false);
        spawner.carsToExit.emplace_back(car);
        handlers.push_back(car.Find<CarCollisionHandler>());
      }
      for (std::size_t k = 0; k + 1 < handlers.size(); ++k) handlers[k]->carToCome = spawner;
      out_.queues.push_back(&spawner);
      out_.queueIds.push_back(qd.id);
    }
  }

  void LinkBlockedCars() {
    auto link = [&](const content::CarData& cd) {
      if (cd.blockedBy.empty()) return;
      zv::GameObject* blocked = out_.cars.at(cd.id).get();
      zv::GameObject* releaser = out_.cars.at(cd.blockedBy).get();
      blocked->Find<CarMover>()->isBlockCar = true;
      releaser->Find<CarMover>()->blockedCar = *blocked;
    };
    for (const auto& cd : lv_.cars) link(cd);
    for (const auto& q : lv_.queues)
      for (const auto& cd : q.cars) link(cd);
  }

  void BuildObstacle(const content::ObstacleData& od) {
    zv::GameObject& o = Obj("Obstacle");
    o.transform().SetPosition(WorldFromScreen(od.at, kConeY));
    auto& c = o.AddComponent<zv::BoxCollider>();
    c.size = {od.size.y, kConeHeight, od.size.x};
    o.AddComponent<Obstacle>();
    auto& mesh = o.AddComponent<zv::MeshRenderer>();
    mesh.mesh = "obstacle";
    mesh.materials = {zv::Material{"cone", kCone}};
  }

  zv::World& w_;
  const content::LevelData& lv_;
  const content::LotTemplate& lot_;
  struct Press {
    zv::BoxCollider* collider;
    zv::Vec3 at;
    Facing facing;
    int queue;  // -1 for a car of the lot
  };
  std::vector<Press> presses_;
  int index_;
  PathCache* paths_;
  BuiltLevel out_;
};

}  // namespace

BuiltLevel BuildLevel(zv::World& world, const content::LevelData& level, const content::LotTemplate& lot, int index,
                      zv::GameObject* parent, PathCache* paths) {
  return Builder(world, level, lot, index, paths).Build(parent);
}

const zv::RoadPath& PathCache::Get(const content::PathData& p) {
  auto it = paths_.find(&p);
  if (it == paths_.end()) it = paths_.emplace(&p, zv::RoadPath::FromBezier(p.points)).first;
  return it->second;
}

}  // namespace zorvane::assembly
