#include "app/content/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/content/Random.h"
#include "app/content/Rating.h"
#include "app/content/Solver.h"

namespace zorvane::levels {

namespace {

using json = nlohmann::ordered_json;

const char* kFacings[] = {"north", "south", "east", "west"};
const char* kShapes[] = {"plain", "island", "two-lots"};
const char* kMotifs[] = {"scatter", "mirror", "streets", "rings", "picture"};
const char* kIdeas[] = {"none", "chain", "against-obvious", "decisions"};

template <typename E, std::size_t N>
bool ParseName(const std::string& name, const char* const (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return out = static_cast<E>(i), true;
  return false;
}

// The lot as a grid of 2.5-unit cells inside the road ring: a car covers two cells along its
// length, so neighbours keep a clear gap and lanes line up in rows and columns.
constexpr int kMaxCells = 16;
constexpr float kCell = 2.5f;
// The finger asked of a press area over the framing's own figure: the field test measures the
// shipped lots on the phone, and a hair of slack keeps rounding from costing a level.
constexpr float kFingerSlack = 1.02f;

struct Grid {
  int cols = 8, rows = 8;
  float u0 = -10, v0 = -13;
  std::array<std::array<char, kMaxCells>, kMaxCells> used{};  // [i][j]: u index, v index
  std::array<std::array<char, kMaxCells>, kMaxCells> cone{};

  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < cols && j < rows; }
  bool Free(int i, int j) const { return Inside(i, j) && !used[U(i)][U(j)]; }
  static std::size_t U(int i) { return static_cast<std::size_t>(i); }
  void Cone(int i, int j) {
    if (Inside(i, j)) used[U(i)][U(j)] = cone[U(i)][U(j)] = 1;
  }
  float CentreU(int i, bool alongV) const { return u0 + kCell * static_cast<float>(i) + (alongV ? kCell / 2 : kCell); }
  float CentreV(int j, bool alongV) const { return v0 + kCell * static_cast<float>(j) + (alongV ? kCell : kCell / 2); }

  // Whether a cone stands anywhere ahead of a car at (i, j) facing f, up to the lot's edge.
  bool ConeAhead(int i, int j, int f) const {
    switch (f) {
      case 0:
        for (int k = j + 2; k < rows; ++k)
          if (cone[U(i)][U(k)]) return true;
        break;
      case 1:
        for (int k = j - 1; k >= 0; --k)
          if (cone[U(i)][U(k)]) return true;
        break;
      case 2:
        for (int k = i + 2; k < cols; ++k)
          if (cone[U(k)][U(j)]) return true;
        break;
      default:
        for (int k = i - 1; k >= 0; --k)
          if (cone[U(k)][U(j)]) return true;
        break;
    }
    return false;
  }
};

// The grid that fits inside the template's road ring.
Grid GridFor(const content::LotTemplate& tpl) {
  Grid g;
  float left = -11.5f, right = 11.5f, bottom = -14.5f, top = 8.5f;
  bool any = false;
  for (const auto& b : tpl.roadVolumes) {
    const Rect r = ScreenRect(b);
    if (!any) left = -1e9f, right = 1e9f, bottom = -1e9f, top = 1e9f, any = true;
    const bool tall = r.v1 - r.v0 > r.u1 - r.u0;
    if (tall && r.u1 <= 0) left = std::max(left, r.u1);
    if (tall && r.u0 >= 0) right = std::min(right, r.u0);
    if (!tall && r.v1 <= 0) bottom = std::max(bottom, r.v1);
    if (!tall && r.v0 >= 0) top = std::min(top, r.v0);
  }
  if (left < -1e8f || right > 1e8f || bottom < -1e8f || top > 1e8f)
    left = -11.5f, right = 11.5f, bottom = -14.5f, top = 8.5f;
  g.cols = std::clamp(static_cast<int>(std::floor((right - left - 3.0f) / kCell)), 2, kMaxCells);
  g.rows = std::clamp(static_cast<int>(std::floor((top - bottom - 3.0f) / kCell)), 2, kMaxCells);
  g.u0 = (left + right) / 2 - kCell * static_cast<float>(g.cols) / 2;
  g.v0 = (bottom + top) / 2 - kCell * static_cast<float>(g.rows) / 2;
  return g;
}

// A car's body on the ground (world x, z) where it stands in screen terms.
content::GroundRect GroundBody(float u, float v, bool alongV, const content::LotTemplate& tpl) {
  const zv::Vec2 c{-v, u};
  const zv::Vec2 half =
      alongV ? zv::Vec2(tpl.carSize.z, tpl.carSize.x) * 0.5f : zv::Vec2(tpl.carSize.x, tpl.carSize.z) * 0.5f;
  return {c - half, c + half};
}

std::vector<content::GroundRect> GroundRoads(const content::LotTemplate& tpl) {
  std::vector<content::GroundRect> roads;
  for (const content::Box& road : tpl.roadVolumes) {
    const zv::Vec2 c{road.center.x, road.center.z}, h{road.size.x * 0.5f, road.size.z * 0.5f};
    roads.push_back({c - h, c + h});
  }
  return roads;
}

// Whether a new body keeps clear of the others: side by side on neighbouring cells two cars would
// stand half a unit apart, pressed together on screen; nose to tail or at right angles they keep
// three quarters of a unit or more.
bool KeepsClear(const std::vector<content::PressCar>& cars, const content::GroundRect& body) {
  constexpr float kClear = 0.7f;
  for (const content::PressCar& c : cars) {
    const zv::Vec2 gap = glm::max(c.body.min - body.max, body.min - c.body.max);
    if (std::max(gap.x, gap.y) < kClear) return false;
  }
  return true;
}

// Whether every press area reaches `finger` both ways.
bool FingerWide(const std::vector<content::GroundRect>& areas, float finger) {
  for (const content::GroundRect& r : areas)
    if (r.Size().x < finger || r.Size().y < finger) return false;
  return true;
}
bool FingerWide(const std::vector<content::PressCar>& cars, const std::vector<content::GroundRect>& roads,
                float finger) {
  return FingerWide(content::PressAreas(cars, roads), finger);
}

// Small pictures, eight cells square, top row first; '#' cells may hold a car.
const char* const kPictures[][8] = {
    {"##....##", "###..###", "########", "########", ".######.", "..####..", "...##...", "........"},  // heart
    {"...##...", "..####..", ".######.", "########", "...##...", "...##...", "...##...", "...##..."},  // arrow
    {"##....##", "###..###", ".######.", "..####..", "..####..", ".######.", "###..###", "##....##"},  // cross
    {"...##...", "..####..", ".##..##.", "##....##", "##....##", ".##..##.", "..####..", "...##..."},  // diamond
    {"########", "##....##", "##.##.##", "##.##.##", "##....##", "########", "...##...", "..####.."},  // house
};

struct Kind {
  int color = 0;
  bool reserve = false;
};

json Passenger(const Kind& k) {
  if (!k.reserve) return k.color;
  return {{"color", k.color}, {"reserve", true}};
}

struct Plan {
  int groups, colours, points, queues, black, cones, reserve, extra;
  Shape shape;
  Motif motif;
};

// A spot a car may take: its first cell and its facing (0 north, 1 south, 2 east, 3 west).
struct Slot {
  int i, j, f;
};

class Layout {
 public:
  Layout(Random& rng, Grid& grid, const Plan& plan) : rng_(rng), g_(grid), plan_(plan) {
    streets_.clear();
    // Streets: two to four lines, each one way, along rows or columns.
    const int lines = rng_.Range(2, 4);
    for (int k = 0; k < lines; ++k) {
      const bool alongV = rng_.Chance(1, 2);
      const int at = alongV ? rng_.Range(0, g_.cols - 1) : rng_.Range(0, g_.rows - 1);
      streets_.push_back({alongV ? at : 0, alongV ? 0 : at, alongV ? rng_.Range(0, 1) : rng_.Range(2, 3)});
    }
    picture_ = rng_.Range(0, static_cast<int>(std::size(kPictures)) - 1);
  }

  // The next place the motif asks for (the caller checks that it is free).
  Slot Next() {
    const bool alongV = rng_.Chance(1, 2);
    switch (plan_.motif) {
      case Motif::Streets: {
        const Slot& s = streets_[rng_.Below(static_cast<std::uint32_t>(streets_.size()))];
        const bool v = s.f < 2;
        return v ? Slot{s.i, rng_.Range(0, g_.rows - 2), s.f} : Slot{rng_.Range(0, g_.cols - 2), s.j, s.f};
      }
      case Motif::Rings: {
        // Ring k runs k cells in from the edge; each car faces out through the side it stands on.
        const int k = rng_.Range(0, std::max(0, std::min(g_.cols, g_.rows) / 2 - 2));
        const int side = rng_.Range(0, 3);
        const int lo = k, hiU = g_.cols - 1 - k, hiV = g_.rows - 1 - k;
        switch (side) {
          case 0:
            return {rng_.Range(lo, hiU), hiV - 1, 0};  // top, facing north
          case 1:
            return {rng_.Range(lo, hiU), lo, 1};  // bottom, facing south
          case 2:
            return {hiU - 1, rng_.Range(lo, hiV), 2};  // right, facing east
          default:
            return {lo, rng_.Range(lo, hiV), 3};  // left, facing west
        }
      }
      case Motif::Picture: {
        for (int tries = 0; tries < 50; ++tries) {
          const int f = alongV ? rng_.Range(0, 1) : rng_.Range(2, 3);
          const int i = rng_.Range(0, g_.cols - (alongV ? 1 : 2)), j = rng_.Range(0, g_.rows - (alongV ? 2 : 1));
          if (InPicture(i, j) && InPicture(alongV ? i : i + 1, alongV ? j + 1 : j)) return {i, j, f};
        }
        [[fallthrough]];
      }
      default: {
        const int f = alongV ? rng_.Range(0, 1) : rng_.Range(2, 3);
        return {rng_.Range(0, g_.cols - (alongV ? 1 : 2)), rng_.Range(0, g_.rows - (alongV ? 2 : 1)), f};
      }
    }
  }

  // The mirror image of a slot, left to right.
  Slot Mirror(const Slot& s) const {
    const bool alongV = s.f < 2;
    const int f = s.f == 2 ? 3 : s.f == 3 ? 2 : s.f;
    return {g_.cols - 1 - s.i - (alongV ? 0 : 1), s.j, f};
  }

 private:
  bool InPicture(int i, int j) const {
    const int offset = (g_.cols - 8) / 2;
    const int pi = i - offset, pj = g_.rows - 1 - j;  // the picture's top row is the lot's top
    if (pi < 0 || pi >= 8 || pj < 0 || pj >= 8) return false;
    return kPictures[picture_][pj][pi] == '#';
  }

  Random& rng_;
  Grid& g_;
  const Plan& plan_;
  std::vector<Slot> streets_;
  int picture_ = 0;
};

json Attempt(Random& rng, const Plan& s, const content::LotTemplate& tpl) {
  const int spots = static_cast<int>(tpl.spots.size());
  json level;
  level["$schema"] = "../schema/level.schema.json";
  level["template"] = tpl.name;
  Grid grid = GridFor(tpl);
  // Wider lots need the camera higher to keep the whole ring in view.
  const double height = std::round(56.0 * (kCell * grid.cols / 2.0 + 4.5) / 14.5);
  level["camera"] = {{"position", {-2.5, height, 1}}, {"rotation", {90, 270, 0}}, {"fieldOfView", 60}};
  const int points = std::min(s.points, spots);
  json pts = json::array();
  for (int i = 0; i < points; ++i) pts.push_back(i);
  level["points"] = pts;
  if (s.extra > 0 && points < spots) {
    json extra = json::array();
    for (int i = points; i < std::min(spots, points + s.extra); ++i) extra.push_back(i);
    level["extraSlots"] = extra;
  }

  // Passengers: three to a group; the chosen number of them carry the reserve mark.
  std::vector<Kind> wanted;
  for (int g = 0; g < s.groups; ++g)
    for (int k = 0; k < 3; ++k) wanted.push_back({rng.Range(0, s.colours - 1), false});
  std::vector<std::size_t> order(wanted.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.Shuffle(order);
  for (int r = 0; r < std::min<int>(s.reserve, static_cast<int>(wanted.size())); ++r)
    wanted[order[static_cast<std::size_t>(r)]].reserve = true;
  json customers = json::array();
  customers.push_back({0, 0, 0});
  for (int g = 0; g < s.groups; ++g) {
    json group = json::array();
    for (int k = 0; k < 3; ++k) group.push_back(Passenger(wanted[static_cast<std::size_t>(g * 3 + k)]));
    customers.push_back(group);
  }
  level["customers"] = customers;
  std::vector<Kind> kinds = wanted;
  rng.Shuffle(kinds);

  // The shape's cones first, then the free cones.
  if (s.shape == Shape::Island) {
    const int ci = grid.cols / 2 - 1, cj = grid.rows / 2 - 1;
    for (int di = 0; di < 2; ++di)
      for (int dj = 0; dj < 2; ++dj) grid.Cone(ci + di, cj + dj);
  } else if (s.shape == Shape::TwoLots) {
    for (int j = 0; j < grid.rows; ++j) grid.Cone(grid.cols / 2, j);
  }
  for (int c = 0; c < s.cones; ++c)
    for (int tries = 0; tries < 50; ++tries) {
      const int i = rng.Range(0, grid.cols - 1), j = rng.Range(0, grid.rows - 1);
      if (grid.used[Grid::U(i)][Grid::U(j)]) continue;
      grid.Cone(i, j);
      break;
    }

  // The cells a car (and for a queue the two cells behind it, where its cars roll in from) takes
  // at a slot, when all are free and no cone shuts its lane; then marks them used.
  auto take = [&](const Slot& sl, bool queue) {
    const bool alongV = sl.f < 2;
    int cells[4][2] = {{sl.i, sl.j}, {alongV ? sl.i : sl.i + 1, alongV ? sl.j + 1 : sl.j}, {0, 0}, {0, 0}};
    int n = 2;
    if (queue) {
      const int di = sl.f == 2 ? -1 : sl.f == 3 ? 1 : 0, dj = sl.f == 0 ? -1 : sl.f == 1 ? 1 : 0;
      const int bi = sl.f == 3 ? sl.i + 1 : sl.i, bj = sl.f == 1 ? sl.j + 1 : sl.j;  // the back cell
      for (int k = 1; k <= 2; ++k, ++n) cells[n][0] = bi + di * k, cells[n][1] = bj + dj * k;
    }
    if (grid.ConeAhead(sl.i, sl.j, sl.f)) return false;
    for (int k = 0; k < n; ++k)
      if (!grid.Free(cells[k][0], cells[k][1])) return false;
    for (int k = 0; k < n; ++k) grid.used[Grid::U(cells[k][0])][Grid::U(cells[k][1])] = 1;
    return true;
  };
  // Every car must keep a finger's width to be tapped: a slot whose car would leave any press
  // area short of it is not taken (a car boxed in between close neighbours, or pressing one).
  const std::vector<content::GroundRect> roads = GroundRoads(tpl);
  const float finger = FingerUnits(tpl) * kFingerSlack;
  // In the game's order: the lot cars, then the queues' spots (the queues are placed first).
  std::vector<content::PressCar> presses, queuePresses, all;
  auto press = [&](const Slot& sl, int queue) {
    const bool alongV = sl.f < 2;
    const content::GroundRect body = GroundBody(grid.CentreU(sl.i, alongV), grid.CentreV(sl.j, alongV), alongV, tpl);
    if (!KeepsClear(presses, body) || !KeepsClear(queuePresses, body)) return false;
    std::vector<content::PressCar>& to = queue >= 0 ? queuePresses : presses;
    to.push_back({body, queue});
    all = presses;
    all.insert(all.end(), queuePresses.begin(), queuePresses.end());
    if (FingerWide(all, roads, finger)) return true;
    to.pop_back();
    return false;
  };
  auto at = [&](const Slot& sl) { return json{grid.CentreU(sl.i, sl.f < 2), grid.CentreV(sl.j, sl.f < 2)}; };
  auto car = [&](const std::string& id, const Kind& k) {
    json c = {{"id", id}, {"color", k.color}};
    if (k.reserve) c["reserve"] = true;
    return c;
  };

  // The lot holds at most 15 cars; the rest, and as many as asked, wait in car queues.
  const int room = grid.cols * grid.rows * 15 / 64;
  const int total = static_cast<int>(kinds.size());
  int queues = s.queues >= 0 ? s.queues : (total > room ? std::min(3, (total - room + 3) / 4) : 0);
  queues = std::min(queues, std::max(0, total - 1));
  const int queued = queues > 0 ? std::max(total - room, std::min(total - 1, queues * 3)) : 0;
  const int lotCars = total - queued;
  json queueList = json::array();
  std::size_t next = static_cast<std::size_t>(lotCars);
  for (int q = 0; q < queues; ++q) {
    Slot sl{};
    bool placed = false;
    for (int tries = 0; tries < 300 && !placed; ++tries) {
      const bool alongV = rng.Chance(1, 2);
      sl = {rng.Range(0, grid.cols - (alongV ? 1 : 2)), rng.Range(0, grid.rows - (alongV ? 2 : 1)),
            alongV ? rng.Range(0, 1) : rng.Range(2, 3)};
      const Grid before = grid;
      placed = take(sl, true) && press(sl, q);
      if (!placed) grid = before;
    }
    if (!placed) return {};
    json list = json::array();
    const int count = queued / queues + (q < queued % queues ? 1 : 0);
    for (int k = 0; k < count && next < kinds.size(); ++k, ++next)
      list.push_back(car("q" + std::to_string(q + 1) + "-" + std::to_string(k + 1), kinds[next]));
    queueList.push_back(
        {{"id", "q" + std::to_string(q + 1)}, {"at", at(sl)}, {"facing", kFacings[sl.f]}, {"cars", list}});
  }
  Layout layout(rng, grid, s);
  json cars = json::array();
  auto add = [&](const Slot& sl) {
    const std::size_t k = cars.size();
    json c = car("c" + std::to_string(k + 1), kinds[k]);
    c["at"] = at(sl);
    c["facing"] = kFacings[sl.f];
    cars.push_back(c);
  };
  while (static_cast<int>(cars.size()) < lotCars) {
    bool placed = false;
    for (int tries = 0; tries < 300 && !placed; ++tries) {
      const Slot sl = layout.Next();
      const Grid before = grid;
      const std::size_t pressed = presses.size();
      auto undo = [&] {
        grid = before;
        presses.resize(pressed);
      };
      if (s.motif != Motif::Mirror) {
        placed = take(sl, false) && press(sl, -1);
        if (placed) add(sl);
        else undo();
        continue;
      }
      // Mirrored pairs; an odd car out stands across the middle line (it faces one way, its
      // image the other, so only one may).
      const Slot m = layout.Mirror(sl);
      if (m.i == sl.i && m.j == sl.j) {
        if (static_cast<int>(cars.size()) + 1 != lotCars || lotCars % 2 == 0) continue;
        placed = take(sl, false) && press(sl, -1);
        if (placed) add(sl);
        else undo();
        continue;
      }
      if (sl.f >= 2 && std::abs(m.i - sl.i) < 2) continue;
      if (static_cast<int>(cars.size()) + 2 > lotCars) continue;
      if (take(sl, false) && take(m, false) && press(sl, -1) && press(m, -1)) {
        add(sl), add(m), placed = true;
      } else {
        undo();
      }
    }
    if (!placed) return {};
  }
  if (!queueList.empty()) level["queues"] = queueList;
  // Black cars, each released by a free lot car.
  const int black = std::min(lotCars / 2, s.black);
  std::vector<int> lotOrder(cars.size());
  for (std::size_t i = 0; i < lotOrder.size(); ++i) lotOrder[i] = static_cast<int>(i);
  rng.Shuffle(lotOrder);
  for (int b = 0; b < black; ++b)
    cars[static_cast<std::size_t>(lotOrder[2 * static_cast<std::size_t>(b)])]["blockedBy"] =
        cars[static_cast<std::size_t>(lotOrder[2 * static_cast<std::size_t>(b) + 1])]["id"];
  json cones = json::array();
  for (int i = 0; i < grid.cols; ++i)
    for (int j = 0; j < grid.rows; ++j)
      if (grid.cone[Grid::U(i)][Grid::U(j)])
        cones.push_back(
            {{"at",
              {grid.u0 + kCell * (static_cast<float>(i) + 0.5f), grid.v0 + kCell * (static_cast<float>(j) + 0.5f)}},
             {"size", {1.5, 1.5}}});
  if (!cones.empty()) level["obstacles"] = cones;
  level["cars"] = cars;
  return level;
}

// Whether the winning order somewhere taps a car no waiting passenger wants while a wanted one
// could drive out: the obvious move would not have done.
bool GoesAgainstTheObvious(const Lot& lot, const std::vector<int>& order) {
  const Rules rules(lot);
  Play p = rules.Start();
  std::vector<Move> moves(lot.cars.size() + 1);
  for (int car : order) {
    if (!rules.Wanted(p, car)) {
      const int n = rules.Moves(p, moves.data());
      for (int m = 0; m < n; ++m)
        if (rules.Wanted(p, moves[static_cast<std::size_t>(m)].car)) return true;
    }
    rules.Leave(p, car);
  }
  return false;
}

}  // namespace

const char* ShapeName(Shape s) { return kShapes[static_cast<int>(s)]; }
const char* MotifName(Motif m) { return kMotifs[static_cast<int>(m)]; }
const char* IdeaName(Idea i) { return kIdeas[static_cast<int>(i)]; }
bool ParseShape(const std::string& name, Shape& out) { return ParseName(name, kShapes, out); }
bool ParseMotif(const std::string& name, Motif& out) { return ParseName(name, kMotifs, out); }
bool ParseIdea(const std::string& name, Idea& out) { return ParseName(name, kIdeas, out); }

float FingerUnits(const content::LotTemplate& tpl) {
  // As the framing sees the lot: the road ring and what stands round it, with its room.
  constexpr float kPhonePoints = 390.0f, kMargin = 0.015f, kFingerPoints = 44.0f;
  constexpr float kRoadRoom = 0.5f, kBoardingRoom = 1.0f;
  constexpr std::size_t kVisibleRows = 3;
  const float halfCar = std::max(tpl.carSize.x, tpl.carSize.z) * 0.5f;
  float lo = 1e9f, hi = -1e9f;
  auto add = [&](float u, float room) { lo = std::min(lo, u - room), hi = std::max(hi, u + room); };
  for (const content::Box& road : tpl.roadVolumes) {
    const Rect r = ScreenRect(road);
    add(r.u0, kRoadRoom), add(r.u1, kRoadRoom);
  }
  for (const content::SpotData& spot : tpl.spots) add(spot.position.z, halfCar);
  add(tpl.boardingSpot.z, kBoardingRoom);
  for (std::size_t g = 0; g < tpl.rows.size() && g < kVisibleRows; ++g)
    for (const zv::Vec3& p : tpl.rows[g]) add(p.z, kBoardingRoom);
  if (hi <= lo) return content::kPressFinger;
  const float pointsPerUnit = kPhonePoints * (1.0f - 2.0f * kMargin) / (hi - lo);
  return kFingerPoints / pointsPerUnit;
}

std::vector<content::GroundRect> PressAreasOf(const Lot& lot, const content::LotTemplate& tpl) {
  std::vector<content::PressCar> cars;
  for (const LotCar& c : lot.cars) {
    const bool alongV = c.facing == content::Facing::North || c.facing == content::Facing::South;
    cars.push_back({GroundBody(c.u, c.v, alongV, tpl), c.queue});
  }
  return content::PressAreas(cars, GroundRoads(tpl));
}

Footprint FootprintOf(const Lot& lot) {
  Footprint fp;
  for (const auto& c : lot.cars) {
    if (c.queue >= 0 && c.queuePos > 0) continue;  // queue cars behind the first are out of sight
    const bool alongV = c.facing == content::Facing::North || c.facing == content::Facing::South;
    const auto i = static_cast<std::uint32_t>(std::clamp(static_cast<int>(std::floor((c.u + 20.0f) / kCell)), 0, 31));
    const auto j = static_cast<std::uint32_t>(std::clamp(static_cast<int>(std::floor((c.v + 20.0f) / kCell)), 0, 31));
    fp.cells.push_back(((i * 32 + j) << 1) | (alongV ? 1u : 0u));
  }
  std::sort(fp.cells.begin(), fp.cells.end());
  fp.cells.erase(std::unique(fp.cells.begin(), fp.cells.end()), fp.cells.end());
  return fp;
}

double Distance(const Footprint& a, const Footprint& b) {
  if (a.cells.empty() && b.cells.empty()) return 0;
  std::size_t both = 0;
  for (std::size_t x = 0, y = 0; x < a.cells.size() && y < b.cells.size();) {
    if (a.cells[x] == b.cells[y]) ++both, ++x, ++y;
    else if (a.cells[x] < b.cells[y]) ++x;
    else ++y;
  }
  const std::size_t either = a.cells.size() + b.cells.size() - both;
  return 1.0 - static_cast<double>(both) / static_cast<double>(either);
}

std::optional<std::string> Generate(const GenerateOptions& o, const content::LotTemplate& tpl) {
  const int d = std::clamp(o.difficulty, 1, 10);
  const int maxGroups = std::max(1, static_cast<int>(tpl.rows.size()) - 1);
  const int spots = static_cast<int>(tpl.spots.size());
  Plan s;
  s.groups = std::clamp(o.groups > 0 ? o.groups : 1 + (d + 1) / 2, 1, maxGroups);
  s.colours = std::clamp(o.colours > 0 ? o.colours : 1 + (d + 1) / 3, 1, 8);
  s.points = std::clamp(o.points > 0 ? o.points : 6 - d / 3, 1, std::min(spots, 9));
  s.queues = std::min(o.queues, 4);
  s.black = o.black >= 0 ? o.black : std::max(0, (d - 4) / 2);
  s.cones = std::clamp(o.cones, 0, 12);
  s.reserve = std::max(0, o.reserve);
  s.extra = std::max(0, o.extraSlots);
  s.shape = o.shape;
  s.motif = o.motif;
  const int ideaSize = o.ideaSize > 0 ? o.ideaSize : o.idea == Idea::Chain ? 3 : 2;
  const bool banded = o.minGreedy > 0 || o.maxGreedy < 1 || o.maxRandomLog10 < 0 || o.maxLossDelay >= 0 ||
                      o.idea == Idea::AgainstObvious || o.idea == Idea::Decisions;
  const bool rate = o.score >= 0 || banded;
  Random rng(o.seed);
  std::optional<std::string> best;
  double bestGap = 0;
  int found = 0;
  const int wanted = o.score >= 0 ? std::max(1, o.keep) : 1;
  for (int attempt = 0; attempt < o.tries && found < wanted; ++attempt) {
    json level = Attempt(rng, s, tpl);
    if (level.is_null() || level["cars"].empty()) continue;
    level["name"] = "Generated, seed " + std::to_string(o.seed) + ", difficulty " + std::to_string(d);
    const std::string text = level.dump(1);
    auto read = content::ReadLevel(text, "generated");
    if (!read.level) continue;
    std::vector<content::ContentError> errors = content::CheckLevelAgainstTemplate(*read.level, tpl);
    const Lot lot = BuildLot(*read.level, tpl, errors);
    if (!errors.empty()) continue;
    // The lot as the game builds it, every queued car on its spot.
    if (!FingerWide(PressAreasOf(lot, tpl), FingerUnits(tpl) * kFingerSlack)) continue;
    if (!o.avoid.empty() && o.minDistance > 0) {
      const Footprint fp = FootprintOf(lot);
      if (std::any_of(o.avoid.begin(), o.avoid.end(),
                      [&](const Footprint& f) { return Distance(fp, f) < o.minDistance; }))
        continue;
    }
    if (o.idea == Idea::Chain && BlockingDepth(lot) < ideaSize) continue;
    if (!rate) {
      if (Solve(lot, o.maxSeconds).verdict == Verdict::Won) return text + "\n";
      continue;
    }
    RateOptions ro;
    ro.solve.seconds = o.maxSeconds;
    ro.bytes = std::size_t{256} << 20;
    const Rating r = Rate(lot, ro);
    if (r.verdict != Verdict::Won || r.sparePoints < 0 || !r.exact) continue;
    if (r.greedy.win < o.minGreedy || r.greedy.win > o.maxGreedy || r.randomLog10 > o.maxRandomLog10) continue;
    if (o.maxLossDelay >= 0 && (r.random.worstDelay > o.maxLossDelay || r.greedy.worstDelay > o.maxLossDelay)) continue;
    if (o.idea == Idea::Decisions && r.decisions < ideaSize) continue;
    if (o.idea == Idea::AgainstObvious) {
      const SolveResult w = Solve(lot, o.maxSeconds);
      if (w.verdict != Verdict::Won || !GoesAgainstTheObvious(lot, w.order)) continue;
    }
    ++found;
    if (o.score < 0) return text + "\n";
    const double gap = std::abs(r.score - o.score);
    if (!best || gap < bestGap) best = text + "\n", bestGap = gap;
  }
  return best;
}

}  // namespace zorvane::levels
