#include "app/content/PressAreas.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace zorvane::content {

namespace {

// Each car's area grows towards a finger and meets a neighbour's halfway; then an area still
// short of a finger takes the room its neighbours left unused, leaning to the side that has it
// (a car close beside another reaches further out on its free side).
struct Area {
  GroundRect body, press;
};

bool Overlaps(const GroundRect& a, const GroundRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class Presses {
 public:
  Presses(const std::vector<PressCar>& cars, const std::vector<GroundRect>& roads) : cars_(cars), roads_(roads) {
    constexpr float kMargin = 0.15f;
    for (const PressCar& c : cars) {
      const zv::Vec2 centre = c.body.Center(), half = c.body.Size() * 0.5f;
      const zv::Vec2 grown = glm::max(half + kMargin, zv::Vec2(kPressFinger * 0.5f));
      areas_.push_back({c.body, {centre - grown, centre + grown}});
    }
  }

  std::vector<GroundRect> Run() {
    KeepOffTheRoad();
    SplitBetweenNeighbours();
    TakeFreeRoom();
    std::vector<GroundRect> out;
    out.reserve(areas_.size());
    for (const Area& a : areas_) out.push_back(a.press);
    return out;
  }

 private:
  bool SameQueue(std::size_t i, std::size_t j) const { return cars_[i].queue >= 0 && cars_[i].queue == cars_[j].queue; }

  // Cuts each area back to the road's edge on the side where the road lies beyond its body.
  void KeepOffTheRoad() {
    for (Area& a : areas_)
      for (const GroundRect& road : roads_) {
        if (!Overlaps(a.press, road)) continue;
        for (int axis = 0; axis < 2; ++axis) {
          if (road.min[axis] >= a.body.max[axis]) a.press.max[axis] = std::min(a.press.max[axis], road.min[axis]);
          if (road.max[axis] <= a.body.min[axis]) a.press.min[axis] = std::max(a.press.min[axis], road.max[axis]);
        }
      }
  }

  // Two areas that overlap meet halfway between their bodies, along the axis on which the bodies
  // stand furthest apart.
  void SplitBetweenNeighbours() {
    for (std::size_t i = 0; i < areas_.size(); ++i)
      for (std::size_t j = i + 1; j < areas_.size(); ++j) {
        if (SameQueue(i, j)) continue;
        Area& a = areas_[i];
        Area& b = areas_[j];
        for (int round = 0; round < 2; ++round) {
          const zv::Vec2 gapAB = b.body.min - a.body.max, gapBA = a.body.min - b.body.max;
          const zv::Vec2 gap = glm::max(gapAB, gapBA);
          const int axis = gap.x >= gap.y ? 0 : 1;
          if (a.press.max[axis] <= b.press.min[axis] || b.press.max[axis] <= a.press.min[axis]) break;
          if (a.press.min[1 - axis] >= b.press.max[1 - axis] || b.press.min[1 - axis] >= a.press.max[1 - axis]) break;
          if (gapAB[axis] >= gapBA[axis]) {
            const float mid = (a.body.max[axis] + b.body.min[axis]) * 0.5f;
            a.press.max[axis] = std::min(a.press.max[axis], mid);
            b.press.min[axis] = std::max(b.press.min[axis], mid);
          } else {
            const float mid = (b.body.max[axis] + a.body.min[axis]) * 0.5f;
            b.press.max[axis] = std::min(b.press.max[axis], mid);
            a.press.min[axis] = std::max(a.press.min[axis], mid);
          }
        }
      }
  }

  // How far area i may reach along `axis` below and above before it meets another's area or a
  // road, its extent across as it stands.
  std::pair<float, float> Limits(std::size_t i, int axis) const {
    constexpr float kTouch = 1e-4f;
    float lo = -1e9f, hi = 1e9f;
    const GroundRect& r = areas_[i].press;
    const int across = 1 - axis;
    auto meet = [&](const GroundRect& b) {
      if (b.min[across] >= r.max[across] - kTouch || r.min[across] >= b.max[across] - kTouch) return;
      if (b.min[axis] >= r.max[axis] - kTouch) hi = std::min(hi, b.min[axis]);
      else if (b.max[axis] <= r.min[axis] + kTouch) lo = std::max(lo, b.max[axis]);
    };
    for (std::size_t j = 0; j < areas_.size(); ++j)
      if (j != i && !SameQueue(i, j)) meet(areas_[j].press);
    for (const GroundRect& road : roads_) meet(road);
    return {lo, hi};
  }

  // The areas still short of a finger, the shortest first, grow into the room nobody holds:
  // evenly while both sides have it, then on the side that does.
  void TakeFreeRoom() {
    auto shortest = [](const GroundRect& r) { return std::min(r.Size().x, r.Size().y); };
    std::vector<std::size_t> order(areas_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return shortest(areas_[a].press) < shortest(areas_[b].press);
    });
    for (std::size_t i : order)
      for (int axis = 0; axis < 2; ++axis) {
        GroundRect& r = areas_[i].press;
        const float need = kPressFinger - (r.max[axis] - r.min[axis]);
        if (need <= 0.0f) continue;
        const auto [lo, hi] = Limits(i, axis);
        const float roomLo = std::max(0.0f, r.min[axis] - lo), roomHi = std::max(0.0f, hi - r.max[axis]);
        float down = std::min(roomLo, need * 0.5f);
        const float up = std::min(roomHi, need - down);
        down = std::min(roomLo, need - up);
        r.min[axis] -= down;
        r.max[axis] += up;
      }
  }

  const std::vector<PressCar>& cars_;
  const std::vector<GroundRect>& roads_;
  std::vector<Area> areas_;
};

}  // namespace

std::vector<GroundRect> PressAreas(const std::vector<PressCar>& cars, const std::vector<GroundRect>& roads) {
  return Presses(cars, roads).Run();
}

}  // namespace zorvane::content
