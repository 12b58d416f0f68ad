/*
 * Turns a level and its lot template into flat rectangles plus the links between cars, and reports
 * layouts that cannot be played. BuildLot first copies roads, obstacles, passenger groups and
 * cars, then resolves releasers, computes sweeps, compares cars pairwise, and ends with waiting
 * loops and passengers short of cars. The order matters: releasers and lanes are indices into the
 * finished car list, and the pairwise pass reads sweeps set by the pass before it. A fault is
 * appended to the caller's errors and the build carries on, so one run can report several.
 */
#include "app/content/Lot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace zorvane::levels {

using content::ContentError;
using content::Facing;

// World z becomes u and world x, negated, becomes v, so the sizes swap roles too. A box centred at
// x -4, z 10 with size x 2, z 6 gives u 7 to 13 and v 3 to 5.
Rect ScreenRect(const content::Box& b) {
  // world (x, y, z) = (-v, y, u)
  const float u = b.center.z, v = -b.center.x;
  const float hu = b.size.z * 0.5f, hv = b.size.x * 0.5f;
  return {u - hu, v - hv, u + hu, v + hv};
}

namespace {

bool AlongV(Facing f) { return f == Facing::North || f == Facing::South; }

// The length lies along the facing. At (0, 0) with width 2 and length 4, North gives u -1 to 1 and
// v -2 to 2, while East gives u -2 to 2 and v -1 to 1.
Rect CarRect(float u, float v, Facing f, float width, float length) {
  const float hu = (AlongV(f) ? width : length) * 0.5f;
  const float hv = (AlongV(f) ? length : width) * 0.5f;
  return {u - hu, v - hv, u + hu, v + hv};
}

// How far the box moves along its facing before it touches a road volume; negative: never.
float DistanceToRoad(const Rect& t, Facing f, const std::vector<Rect>& roads) {
  float best = -1.0f;
  for (const Rect& r : roads) {
    float d = -1.0f;
    switch (f) {
      case Facing::North:
        // The road must share some of the box's width and have its far edge beyond the box's
        // front. With the front at v 3, a road from 8 to 12 gives 5; one from 2 to 12 already
        // touches, and max turns -1 into 0.
        if (r.u0 < t.u1 && t.u0 < r.u1 && r.v1 > t.v1) d = std::max(0.0f, r.v0 - t.v1);
        break;
      case Facing::South:
        if (r.u0 < t.u1 && t.u0 < r.u1 && r.v0 < t.v0) d = std::max(0.0f, t.v0 - r.v1);
        break;
      case Facing::East:
        if (r.v0 < t.v1 && t.v0 < r.v1 && r.u1 > t.u1) d = std::max(0.0f, r.u0 - t.u1);
        break;
      case Facing::West:
        if (r.v0 < t.v1 && t.v0 < r.v1 && r.u0 < t.u0) d = std::max(0.0f, t.u0 - r.u1);
        break;
    }
    // A road that was missed leaves d at -1 and is skipped; best below 0 means no road has been
    // met yet.
    if (d >= 0 && (best < 0 || d < best)) best = d;
  }
  return best;
}

// Moves just the front edge, so the result still covers the starting box as well as the distance d
// ahead of it.
Rect Extend(Rect t, Facing f, float d) {
  switch (f) {
    case Facing::North:
      t.v1 += d;
      break;
    case Facing::South:
      t.v0 -= d;
      break;
    case Facing::East:
      t.u1 += d;
      break;
    case Facing::West:
      t.u0 -= d;
      break;
  }
  return t;
}

std::string Num(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(x));
  return buf;
}

}  // namespace

Lot BuildLot(const content::LevelData& level, const content::LotTemplate& tpl, std::vector<ContentError>& errors) {
  Lot lot;
  const std::string& file = level.file;
  auto error = [&](const std::string& ptr, const std::string& msg) { errors.push_back({file, ptr, msg}); };
  for (const auto& b : tpl.roadVolumes) lot.roads.push_back(ScreenRect(b));
  for (const auto& o : level.obstacles)
    lot.obstacles.push_back(
        {o.at.x - o.size.x * 0.5f, o.at.y - o.size.y * 0.5f, o.at.x + o.size.x * 0.5f, o.at.y + o.size.y * 0.5f});
  lot.points = static_cast<int>(level.points.size());
  // A hidden group appears when it steps up behind the front one.
  lot.shownGroups = std::max(2, level.visibleGroups - 1);
  // Starts at 1 because the lead-in group is left out, so lot.groups[0] is level.groups[1]. That
  // is also why shownGroups takes one off: 4 visible groups become 3.
  for (std::size_t g = 1; g < level.groups.size(); ++g) {
    auto& group = lot.groups.emplace_back();
    for (const auto& c : level.groups[g]) group.push_back({c.color, c.reserve});
  }

  const float width = tpl.carSize.x, length = tpl.carSize.z;
  auto add = [&](const content::CarData& cd, zv::Vec2 at, Facing f, int queue, int pos, const std::string& ptr) {
    LotCar c;
    c.id = cd.id;
    c.pointer = ptr;
    c.u = at.x;
    c.v = at.y;
    c.facing = f;
    c.color = cd.color;
    c.reserve = cd.reserve;
    c.queue = queue;
    c.queuePos = pos;
    c.body = CarRect(at.x, at.y, f, width, length);
    // Taking 0.2 off each dimension moves every edge in by 0.1. Lanes and roll-in strips are
    // tested with this smaller box, overlaps between standing things with the full body.
    c.trigger = CarRect(at.x, at.y, f, width - 0.2f, length - 0.2f);
    lot.cars.push_back(c);
  };
  for (std::size_t i = 0; i < level.cars.size(); ++i)
    add(level.cars[i], level.cars[i].at, level.cars[i].facing, -1, 0, "/cars/" + std::to_string(i));
  for (std::size_t q = 0; q < level.queues.size(); ++q) {
    auto& list = lot.queues.emplace_back();
    const auto& qd = level.queues[q];
    for (std::size_t k = 0; k < qd.cars.size(); ++k) {
      // Must come before add: the size of the list is the index the new car is about to get.
      list.push_back(static_cast<int>(lot.cars.size()));
      add(qd.cars[k], qd.at, qd.facing, static_cast<int>(q), static_cast<int>(k),
          "/queues/" + std::to_string(q) + "/cars/" + std::to_string(k));
    }
  }
  if (static_cast<int>(lot.cars.size()) > kMaxCars)
    error("/cars", "more than " + std::to_string(kMaxCars) + " cars: too many to search");

  std::map<std::string, int> byId;
  // emplace keeps the first entry, so when an id repeats, blockedBy refers to the earliest car
  // with it.
  for (std::size_t i = 0; i < lot.cars.size(); ++i) byId.emplace(lot.cars[i].id, static_cast<int>(i));
  // Relies on lot cars having been added first and in level order, so that their index is the same
  // in both lists; queue cars are found through their queue and place.
  auto dataOf = [&](int i) -> const content::CarData& {
    const LotCar& c = lot.cars[static_cast<std::size_t>(i)];
    return c.queue < 0 ? level.cars[static_cast<std::size_t>(i)]
                       : level.queues[static_cast<std::size_t>(c.queue)].cars[static_cast<std::size_t>(c.queuePos)];
  };
  for (std::size_t i = 0; i < lot.cars.size(); ++i) {
    const auto& cd = dataOf(static_cast<int>(i));
    if (cd.blockedBy.empty()) continue;
    auto it = byId.find(cd.blockedBy);
    if (it == byId.end())
      error(lot.cars[i].pointer + "/blockedBy", "no car with id \"" + cd.blockedBy + "\" releases it");
    else if (it->second != static_cast<int>(i)) lot.cars[i].releaser = it->second;
  }

  // Where the lot ends: anything inside a road volume or beyond the ring is off the lot.
  Rect ring{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max()};
  for (const Rect& r : lot.roads) {
    ring.u0 = std::min(ring.u0, r.u0);
    ring.v0 = std::min(ring.v0, r.v0);
    ring.u1 = std::max(ring.u1, r.u1);
    ring.v1 = std::max(ring.v1, r.v1);
  }
  auto offLot = [&](float u, float v) {
    // Without roads the ring is still inside out, and the next test would call every spot off the
    // lot.
    if (lot.roads.empty()) return false;
    if (u <= ring.u0 || u >= ring.u1 || v <= ring.v0 || v >= ring.v1) return true;
    return std::any_of(lot.roads.begin(), lot.roads.end(),
                       [&](const Rect& r) { return u > r.u0 && u < r.u1 && v > r.v0 && v < r.v1; });
  };

  // Only the first car of a queue stands for its spot in the checks between standing things.
  auto representsSpot = [&](const LotCar& c) { return c.queue < 0 || c.queuePos == 0; };
  // A queue's place already ends in "/at", which is why callers add "/at" or "/facing" for lot
  // cars alone.
  auto placeOf = [&](const LotCar& c) {
    return c.queue < 0 ? c.pointer : "/queues/" + std::to_string(c.queue) + "/at";
  };
  for (std::size_t i = 0; i < lot.cars.size(); ++i) {
    LotCar& c = lot.cars[i];
    if (representsSpot(c) && offLot(c.u, c.v))
      error(placeOf(c) + (c.queue < 0 ? "/at" : ""), "stands off the lot at [" + Num(c.u) + ", " + Num(c.v) + "]");
    const float d = DistanceToRoad(c.trigger, c.facing, lot.roads);
    // With no road ahead there is no distance to extend by, so the sweep stays the trigger itself
    // and later passes still have a valid rectangle.
    if (d < 0) {
      c.laneShut = true;
      if (representsSpot(c))
        error(placeOf(c) + (c.queue < 0 ? "/facing" : ""),
              "its lane (" + std::string(content::FacingName(c.facing)) + ") reaches the road nowhere");
      c.sweep = c.trigger;
    } else {
      c.sweep = Extend(c.trigger, c.facing, d);
    }
    // Cars further back in a queue get laneShut as well, but without a message, since the first
    // car has already reported the shared spot.
    for (std::size_t k = 0; k < lot.obstacles.size(); ++k) {
      if (!c.sweep.Overlaps(lot.obstacles[k])) continue;
      c.laneShut = true;
      if (representsSpot(c))
        error(placeOf(c) + (c.queue < 0 ? "/facing" : ""),
              "its lane is shut by the cone /obstacles/" + std::to_string(k) + ": it can never leave");
    }
  }
  for (std::size_t i = 0; i < lot.cars.size(); ++i) {
    // Runs over ordered pairs because lanes are one-way: a's sweep may cross b's trigger while b's
    // sweep misses a.
    for (std::size_t j = 0; j < lot.cars.size(); ++j) {
      if (i == j) continue;
      const LotCar& a = lot.cars[i];
      const LotCar& b = lot.cars[j];
      // Cars of one queue share a spot, so their boxes coincide and each would otherwise block the
      // others.
      if (a.queue >= 0 && a.queue == b.queue) continue;
      if (a.sweep.Overlaps(b.trigger)) lot.cars[i].lane.push_back(static_cast<int>(j));
      // Body overlap is mutual, so j > i reports each pair once, at the later car.
      if (j > i && representsSpot(a) && representsSpot(b) && a.body.Overlaps(b.body))
        error(placeOf(b), "overlaps " + placeOf(a) + " (\"" + a.id + "\")");
    }
  }
  for (std::size_t i = 0; i < lot.cars.size(); ++i) {
    const LotCar& c = lot.cars[i];
    if (!representsSpot(c)) continue;
    for (std::size_t k = 0; k < lot.obstacles.size(); ++k)
      if (c.body.Overlaps(lot.obstacles[k])) error(placeOf(c), "overlaps the cone /obstacles/" + std::to_string(k));
  }

  // Queue cars wait out of sight behind their spot and roll forward onto it: that strip must be
  // clear, or the rolling car crashes into whatever stands there.
  for (std::size_t q = 0; q < lot.queues.size(); ++q) {
    if (lot.queues[q].empty()) continue;
    const LotCar& first = lot.cars[static_cast<std::size_t>(lot.queues[q].front())];
    Rect strip = first.trigger;
    // Stretches the rear edge, opposite to Extend: for North, a trigger starting at v 1 gives a
    // strip starting at -4.
    switch (first.facing) {
      case Facing::North:
        strip.v0 -= kRollIn;
        break;
      case Facing::South:
        strip.v1 += kRollIn;
        break;
      case Facing::East:
        strip.u0 -= kRollIn;
        break;
      case Facing::West:
        strip.u1 += kRollIn;
        break;
    }
    const std::string at = "/queues/" + std::to_string(q) + "/at";
    for (const LotCar& c : lot.cars)
      if (c.queue != static_cast<int>(q) && representsSpot(c) && strip.Overlaps(c.trigger))
        error(at, "the cars of this queue roll in through " + placeOf(c) + " (\"" + c.id + "\")");
    for (std::size_t k = 0; k < lot.obstacles.size(); ++k)
      if (strip.Overlaps(lot.obstacles[k]))
        error(at, "the cars of this queue roll in through the cone /obstacles/" + std::to_string(k));
  }

  // A car waits for its releaser and, in a queue, for the car before it: a loop there never ends.
  const int n = static_cast<int>(lot.cars.size());
  // 0 is not visited, 1 is on the path being followed, 2 is finished.
  std::vector<int> mark(static_cast<std::size_t>(n), 0);
  auto waitsFor = [&](int i) {
    std::vector<int> w;
    const LotCar& c = lot.cars[static_cast<std::size_t>(i)];
    if (c.releaser >= 0) w.push_back(c.releaser);
    if (c.queue >= 0 && c.queuePos > 0)
      w.push_back(lot.queues[static_cast<std::size_t>(c.queue)][static_cast<std::size_t>(c.queuePos - 1)]);
    return w;
  };
  bool looped = false;
  // Depth-first walk along the waiting links; meeting a car marked 1 closes a loop. If A is
  // blocked by B and B by A, visiting A marks it and goes on to B, which finds A still at 1, so
  // the error lands on B's blockedBy. A loop can also mix both links, as when a queue's first car
  // is blocked by the second. Only the first loop found is reported.
  auto visit = [&](auto&& self, int i) -> void {
    mark[static_cast<std::size_t>(i)] = 1;
    for (int j : waitsFor(i)) {
      if (mark[static_cast<std::size_t>(j)] == 1) {
        const LotCar& c = lot.cars[static_cast<std::size_t>(i)];
        const std::string& other = lot.cars[static_cast<std::size_t>(j)].id;
        if (!looped)
          error(c.pointer + (j == c.releaser ? "/blockedBy" : ""),
                (j == c.releaser ? "is released by \"" + other + "\"" : "rolls in after \"" + other + "\"") +
                    ", which waits for it in turn: neither is ever released");
        looped = true;
      } else if (mark[static_cast<std::size_t>(j)] == 0) {
        self(self, j);
      }
    }
    mark[static_cast<std::size_t>(i)] = 2;
  };
  // Starts again from each car not yet reached, since the links need not connect them all.
  for (int i = 0; i < n; ++i)
    if (mark[static_cast<std::size_t>(i)] == 0) visit(visit, i);

  // Passengers of a kind need as many cars of that kind.
  std::map<std::pair<int, bool>, int> need, have;
  for (const auto& g : lot.groups)
    for (const auto& p : g) ++need[{p.color, p.reserve}];
  for (const auto& c : lot.cars) ++have[{c.color, c.reserve}];
  // Reserve and ordinary cars of one colour are counted apart and cannot stand in for each other.
  // A kind without cars reads as 0 from have, and surplus cars are accepted.
  for (const auto& [kind, count] : need) {
    const int got = have[kind];
    if (got < count)
      error("/customers", std::to_string(count) + " passengers of colour " + std::to_string(kind.first) +
                              (kind.second ? " (reserve)" : "") + " but only " + std::to_string(got) + " such cars");
  }
  return lot;
}

}  // namespace zorvane::levels
