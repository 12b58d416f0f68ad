#pragma once
// Plain data read from level and lot-template files, checked before any scene is built.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace zorvane::content {

struct Box {
  zv::Vec3 center{0.0f};
  zv::Vec3 size{1.0f};
};

// Bezier control points (anchor, control, control, anchor, ...), world space.
struct PathData {
  std::vector<zv::Vec3> points;
};

struct SpotData {
  zv::Vec3 position{0.0f};
  PathData left, right, outside;
};

// The road and boarding geometry shared by many levels.
struct LotTemplate {
  std::string name;
  std::string file;
  float carScale = 67.49259f;          // uniform scale of a car object
  zv::Vec3 carSize{2.0f, 1.4f, 4.0f};  // world size of a car
  float carSpeed = 20.0f;
  float pathSpeed = 15.0f;
  std::vector<Box> roadVolumes;
  PathData mainLeft, mainRight;
  Box stop, customerSiting, end;
  std::vector<SpotData> spots;
  zv::Vec3 boardingSpot{0.0f};
  zv::Vec3 lookAt{0.0f};
  std::vector<std::vector<zv::Vec3>> rows;    // standing places, row 0 = front
  std::vector<std::vector<zv::Vec3>> stairs;  // one waypoint list per seat
  float customerGoToCarTime = 0.4f;
  float customerComeToNextTime = 2.0f;
  float customerComeToNextTime2 = 0.3f;
};

enum class Facing { North, South, East, West };  // +Z, -Z, +X, -X

struct CarData {
  std::string id;
  zv::Vec2 at{0.0f};  // screen terms: u to the right, v up
  Facing facing = Facing::North;
  int color = 0;
  bool reserve = false;
  float speed = 0.0f;     // 0: the template's
  std::string blockedBy;  // id of the car that releases this one; empty when not blocked
};

struct QueueData {
  std::string id;
  zv::Vec2 at{0.0f};
  Facing facing = Facing::North;
  std::vector<CarData> cars;  // first rolls in first
};

struct CustomerData {
  int color = 0;
  bool reserve = false;
};

struct ObstacleData {
  zv::Vec2 at{0.0f};
  zv::Vec2 size{1.0f};
};

struct CameraData {
  zv::Vec3 position{0.0f, 40.0f, -20.0f};
  zv::Vec3 rotation{60.0f, 0.0f, 0.0f};  // Euler degrees
  float fieldOfView = 60.0f;
};

// One place of the tutorial hand: where it points (interface units) and the car it shows there.
struct TutorialPointData {
  zv::Vec2 at{0.0f};
  std::string car;
};

struct LevelData {
  std::string file;
  std::string name;
  std::string templateName;
  CameraData camera;
  std::vector<int> points;      // template spots usable from the start
  std::vector<int> extraSlots;  // template spots switched on by slot boosters, in order
  std::vector<CarData> cars;
  std::vector<QueueData> queues;
  std::vector<ObstacleData> obstacles;
  std::vector<std::vector<CustomerData>> groups;  // group 0 walks off at the start
  int visibleGroups = 3;                          // groups from this index start hidden
  std::vector<TutorialPointData> tutorial;        // the hand's places, in the order it visits them
};

// A problem found in a file: where (file and JSON pointer) and what was expected.
struct ContentError {
  std::string file;
  std::string pointer;
  std::string message;
  std::string ToString() const;
};

struct LevelResult {
  std::optional<LevelData> level;
  std::vector<ContentError> errors;
};
struct TemplateResult {
  std::optional<LotTemplate> lot;
  std::vector<ContentError> errors;
};

// Parse and check. `file` names the source in messages.
TemplateResult ReadTemplate(const std::string& text, const std::string& file);
LevelResult ReadLevel(const std::string& text, const std::string& file);
// The checks that need both: spots and rows the level uses must exist in its template.
std::vector<ContentError> CheckLevelAgainstTemplate(const LevelData& level, const LotTemplate& lot);

const char* FacingName(Facing f);
zv::Vec3 FacingDirection(Facing f);
float FacingYaw(Facing f);

}  // namespace zorvane::content
