#pragma once
// Builds one level's subtree from its file data and its lot template.
#include <map>
#include <string>
#include <vector>

#include "app/content/LevelData.h"
#include "platform/core/World.h"
#include "platform/path/RoadPath.h"

namespace zorvane {
class Car;
class CarManager;
class CarSpawner;
class CarsContainer;
class WinningZoneTrigger;
}  // namespace zorvane

namespace zorvane::assembly {

// What the rest of the game scene (and the simulator) needs to find in a built level.
struct BuiltLevel {
  zv::GameObject* root = nullptr;        // inactive until the level is chosen
  zv::GameObject* cameraPose = nullptr;  // the level's camera position and rotation
  float fieldOfView = 60.0f;
  CarManager* manager = nullptr;
  // By the level file's ids, queue cars included; empty once a car has left through the winning
  // zone and been destroyed.
  std::map<std::string, zv::Ref<zv::GameObject>> cars;
  std::vector<std::string> carOrder;    // ids in file order
  std::vector<zv::GameObject*> points;  // parking points, extra slots last
  std::vector<CarSpawner*> queues;
  std::vector<std::string> queueIds;
  CarsContainer* container = nullptr;  // the lot's cars, for the winning zone and the coin counter
  WinningZoneTrigger* winningZone = nullptr;
  // What the player must see of the lot, in world coordinates: the road round it, the cars with
  // room around them, the parking points, the queues' entries, the boarding spot and the waiting passengers.
  zv::Vec3 viewMin{0.0f}, viewMax{0.0f};
};

// Screen terms (u to the right, v up the screen) to world coordinates: the level camera shows
// world -X at the top of the screen and world +Z to the right.
zv::Vec3 WorldFromScreen(zv::Vec2 uv, float y = 0.0f);

// Colour of a colour number, for meshes and passengers (front ends draw it).
zv::Vec4 PaletteColour(int colour);

// Road paths sampled once and shared by every level built on the same template (a sampled path
// is never changed, and copies share its tables). Keyed by the template's path data, which must
// outlive the cache.
class PathCache {
 public:
  const zv::RoadPath& Get(const content::PathData& p);

 private:
  std::map<const content::PathData*, zv::RoadPath> paths_;
};

// Must run inside a World::Batch. `index` names the level's objects. Without a cache every path
// is sampled afresh.
BuiltLevel BuildLevel(zv::World& world, const content::LevelData& level, const content::LotTemplate& lot, int index,
                      zv::GameObject* parent, PathCache* paths = nullptr);

}  // namespace zorvane::assembly
