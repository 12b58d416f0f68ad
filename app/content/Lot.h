#pragma once
// A level reduced to what decides its outcome: where cars stand, which lanes cross, who waits for
// whom, and the passengers in boarding order.
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/LevelData.h"

namespace zorvane::levels {

// Screen-term rectangle: u to the right, v up.
struct Rect {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool Overlaps(const Rect& o, float eps = 1e-3f) const {
    return u0 < o.u1 - eps && o.u0 < u1 - eps && v0 < o.v1 - eps && o.v0 < v1 - eps;
  }
};

struct LotCar {
  std::string id;
  std::string pointer;  // JSON pointer of the car in its file
  float u = 0, v = 0;   // where it stands once in the lot
  content::Facing facing = content::Facing::North;
  int color = 0;
  bool reserve = false;
  int queue = -1;         // index of its car queue, -1 for a lot car
  int queuePos = 0;       // place in that queue, 0 rolls in first
  int releaser = -1;      // car whose reaching the road lets this one go, -1 when free
  Rect body;              // footprint (template car size)
  Rect trigger;           // contact box
  Rect sweep;             // what its trigger passes through on the way to the road
  std::vector<int> lane;  // cars whose trigger lies in the sweep when they stand
  bool laneShut = false;  // an obstacle lies in the sweep: it never leaves
};

struct Passenger {
  int color = 0;
  bool reserve = false;
};

struct Lot {
  std::vector<LotCar> cars;  // lot cars first, then each queue's cars in order
  std::vector<std::vector<int>> queues;
  std::vector<Rect> obstacles;
  std::vector<Rect> roads;
  int points = 0;
  std::vector<std::vector<Passenger>> groups;  // boarding groups (the lead-in group left out)
  int shownGroups = 2;                         // groups shown from the start (the front one and the next at least)
};

// How far behind its spot a queue car waits before it rolls in.
constexpr float kRollIn = 5.0f;

// The most cars a lot may hold for the solver (one bit each in a position).
constexpr int kMaxCars = 256;

// Builds the lot. Geometry faults (overlaps, lanes shut for good, cars off the lot) come back as
// errors with file and pointer; the lot is still built so far as it can be.
Lot BuildLot(const content::LevelData& level, const content::LotTemplate& lot,
             std::vector<content::ContentError>& errors);

Rect ScreenRect(const content::Box& worldBox);

}  // namespace zorvane::levels
