/*
 * Makes random parking levels and keeps one that the solver can win. Generate turns the options
 * into a Shape of clamped numbers, then asks Attempt for a whole level as JSON until one will do
 * or the tries run out. Attempt draws the passengers, copies them into a matching set of cars,
 * then sets cones, queues and lot cars on one Grid, in that order, because a later step must see
 * the cells already taken. A finished level is written out, read back and checked as a level file,
 * then solved or rated.
 */
#include "tools/levels/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "tools/levels/Lot.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Solver.h"

namespace zorvane::levels {

namespace {

using json = nlohmann::ordered_json;

// The index is the facing number f: north looks towards +v, south -v, east +u, west -u. ConeAhead
// and place rely on this order, and f < 2 means the car lies along v.
const char* kFacings[] = {"north", "south", "east", "west"};

// The lot as an 8 × 8 grid of 2.5-unit cells (u from -10, v from -13): a car covers two cells
// along its length, so neighbours keep a clear gap and lanes line up in rows and columns.
constexpr int kCells = 8;
constexpr float kCell = 2.5f, kU0 = -10.0f, kV0 = -13.0f;

struct Grid {
  std::array<std::array<char, kCells>, kCells> used{};  // [i][j]: u index, v index
  std::array<std::array<char, kCells>, kCells> cone{};

  // The range tests come first, so a cell off the grid counts as taken and is never used as an
  // index. A queue's tail can reach past the edge.
  bool Free(int i, int j) const { return i >= 0 && j >= 0 && i < kCells && j < kCells && !used[i][j]; }
};

// The two cells a car at (i, j) covers, into out[0] and out[1]: north/south cars (i, j) and
// (i, j + 1), east/west cars (i, j) and (i + 1, j). Then its centre in screen terms.
void Cover(int i, int j, bool alongV, int (*out)[2]) {
  out[0][0] = i, out[0][1] = j;
  out[1][0] = alongV ? i : i + 1, out[1][1] = alongV ? j + 1 : j;
}
// The centre lies on the seam of the two cells: a car along v at (0, 0) gets u = -10 + 1.25 =
// -8.75 and v = -13 + 2.5 = -10.5.
float CentreU(int i, bool alongV) { return kU0 + kCell * static_cast<float>(i) + (alongV ? kCell / 2 : kCell); }
float CentreV(int j, bool alongV) { return kV0 + kCell * static_cast<float>(j) + (alongV ? kCell : kCell / 2); }

// Whether a cone stands anywhere ahead of a car at (i, j) facing f, up to the lot's edge.
bool ConeAhead(const Grid& g, int i, int j, int f) {
  // North and east start at + 2 to step over the car's second cell; for south and west (i, j) is
  // the front cell. A north car at (3, 4) looks at (3, 6) and (3, 7).
  switch (f) {
    case 0: for (int k = j + 2; k < kCells; ++k) if (g.cone[i][k]) return true; break;
    case 1: for (int k = j - 1; k >= 0; --k) if (g.cone[i][k]) return true; break;
    case 2: for (int k = i + 2; k < kCells; ++k) if (g.cone[k][j]) return true; break;
    default: for (int k = i - 1; k >= 0; --k) if (g.cone[k][j]) return true; break;
  }
  return false;
}

struct Kind {
  int color = 0;
  bool reserve = false;
};

json Passenger(const Kind& k) {
  if (!k.reserve) return k.color;
  return {{"color", k.color}, {"reserve", true}};
}

struct Shape {
  int groups, colours, points, queues, black, cones, reserve, extra;
};

// Returns null JSON when a car or queue finds no place, which Generate takes as a failed try.
// Adding or moving a draw from rng changes the levels that existing seeds give.
json Attempt(std::mt19937& rng, const Shape& s, int spots) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  json level;
  level["$schema"] = "../schema/level.schema.json";
  level["template"] = "standard";
  level["camera"] = {{"position", {-2.5, 56, 1}}, {"rotation", {90, 270, 0}}, {"fieldOfView", 60}};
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
    for (int k = 0; k < 3; ++k) wanted.push_back({pick(0, s.colours - 1), false});
  // Marking the first entries of a shuffled index list picks distinct passengers, so no mark is
  // lost to a repeat.
  std::vector<std::size_t> order(wanted.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (int r = 0; r < std::min<int>(s.reserve, static_cast<int>(wanted.size())); ++r) wanted[order[static_cast<std::size_t>(r)]].reserve = true;
  json customers = json::array();
  // This leading group gets no cars, since kinds is copied from wanted alone. Generate's maxGroups
  // leaves one template row for it.
  customers.push_back({0, 0, 0});
  for (int g = 0; g < s.groups; ++g) {
    json group = json::array();
    for (int k = 0; k < 3; ++k) group.push_back(Passenger(wanted[static_cast<std::size_t>(g * 3 + k)]));
    customers.push_back(group);
  }
  level["customers"] = customers;
  std::vector<Kind> kinds = wanted;
  std::shuffle(kinds.begin(), kinds.end(), rng);

  Grid grid;
  for (int c = 0; c < s.cones; ++c)
    for (int tries = 0; tries < 50; ++tries) {
      const int i = pick(0, kCells - 1), j = pick(0, kCells - 1);
      if (grid.used[i][j]) continue;
      grid.used[i][j] = grid.cone[i][j] = 1;
      break;
    }

  // Places a car (and for a queue the two cells behind it, where its cars roll in from) facing a
  // way whose lane no cone shuts.
  auto place = [&](float& u, float& v, int& f, bool queue) {
    for (int tries = 0; tries < 300; ++tries) {
      f = pick(0, 3);
      const bool alongV = f < 2;
      const int i = pick(0, kCells - (alongV ? 1 : 2)), j = pick(0, kCells - (alongV ? 2 : 1));
      int cells[4][2];
      int n = 2;
      Cover(i, j, alongV, cells);
      if (queue) {
        // The tail runs from the rear cell, away from the facing: a south car at (3, 2) also
        // covers (3, 3), so its tail needs (3, 4) and (3, 5).
        const int di = f == 2 ? -1 : f == 3 ? 1 : 0, dj = f == 0 ? -1 : f == 1 ? 1 : 0;
        const int bi = f == 3 ? i + 1 : i, bj = f == 1 ? j + 1 : j;  // the back cell
        for (int k = 1; k <= 2; ++k, ++n) cells[n][0] = bi + di * k, cells[n][1] = bj + dj * k;
      }
      bool ok = !ConeAhead(grid, i, j, f);
      for (int k = 0; k < n && ok; ++k) ok = grid.Free(cells[k][0], cells[k][1]);
      if (!ok) continue;
      // Cells are taken only once all have passed, so a refused spot leaves no mark on the grid.
      for (int k = 0; k < n; ++k) grid.used[cells[k][0]][cells[k][1]] = 1;
      u = CentreU(i, alongV);
      v = CentreV(j, alongV);
      return true;
    }
    return false;
  };
  auto car = [&](const std::string& id, const Kind& k) {
    json c = {{"id", id}, {"color", k.color}};
    if (k.reserve) c["reserve"] = true;
    return c;
  };

  // The lot holds at most 15 cars; the rest, and as many as asked, wait in car queues.
  const int total = static_cast<int>(kinds.size());
  // A negative count means as many as the overflow needs, up to three: 21 cars give (21 - 15 + 3)
  // / 4 = 2 queues. Then max(6, min(20, 6)) = 6 cars queue and 15 stay on the lot.
  int queues = s.queues >= 0 ? s.queues : (total > 15 ? std::min(3, (total - 15 + 3) / 4) : 0);
  queues = std::min(queues, std::max(0, total - 1));
  const int queued = queues > 0 ? std::max(total - 15, std::min(total - 1, queues * 3)) : 0;
  const int lotCars = total - queued;
  json queueList = json::array();
  std::size_t next = static_cast<std::size_t>(lotCars);
  for (int q = 0; q < queues; ++q) {
    float u, v;
    int f;
    if (!place(u, v, f, true)) return {};
    json list = json::array();
    // The first queues take the remainder: 5 cars in 2 queues make 3 and 2.
    const int count = queued / queues + (q < queued % queues ? 1 : 0);
    for (int k = 0; k < count && next < kinds.size(); ++k, ++next)
      list.push_back(car("q" + std::to_string(q + 1) + "-" + std::to_string(k + 1), kinds[next]));
    queueList.push_back({{"id", "q" + std::to_string(q + 1)}, {"at", {u, v}}, {"facing", kFacings[f]}, {"cars", list}});
  }
  json cars = json::array();
  for (int i = 0; i < lotCars; ++i) {
    float u, v;
    int f;
    if (!place(u, v, f, false)) return {};
    json c = car("c" + std::to_string(i + 1), kinds[static_cast<std::size_t>(i)]);
    c["at"] = {u, v};
    c["facing"] = kFacings[f];
    cars.push_back(c);
  }
  if (!queueList.empty()) level["queues"] = queueList;
  // Black cars, each released by a free lot car.
  const int black = std::min(lotCars / 2, s.black);
  std::vector<int> lotOrder(cars.size());
  for (std::size_t i = 0; i < lotOrder.size(); ++i) lotOrder[i] = static_cast<int>(i);
  std::shuffle(lotOrder.begin(), lotOrder.end(), rng);
  for (int b = 0; b < black; ++b)
    cars[static_cast<std::size_t>(lotOrder[2 * static_cast<std::size_t>(b)])]["blockedBy"] =
        cars[static_cast<std::size_t>(lotOrder[2 * static_cast<std::size_t>(b) + 1])]["id"];
  json cones = json::array();
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j)
      if (grid.cone[i][j])
        cones.push_back({{"at", {kU0 + kCell * (i + 0.5f), kV0 + kCell * (j + 0.5f)}}, {"size", {1.5, 1.5}}});
  if (!cones.empty()) level["obstacles"] = cones;
  level["cars"] = cars;
  return level;
}

}  // namespace

std::optional<std::string> Generate(const GenerateOptions& o, const content::LotTemplate& tpl) {
  const int d = std::clamp(o.difficulty, 1, 10);
  const int maxGroups = std::max(1, static_cast<int>(tpl.rows.size()) - 1);
  const int spots = static_cast<int>(tpl.spots.size());
  Shape s;
  // Zero means derived from d: difficulty 3 gives 3 groups, 2 colours and 5 points, difficulty 10
  // gives 6, 4 and 3, before the template's limits.
  s.groups = std::clamp(o.groups > 0 ? o.groups : 1 + (d + 1) / 2, 1, maxGroups);
  s.colours = std::clamp(o.colours > 0 ? o.colours : 1 + (d + 1) / 3, 1, 8);
  s.points = std::clamp(o.points > 0 ? o.points : 6 - d / 3, 1, std::min(spots, 9));
  // Only the top is bounded, because a negative count must reach Attempt as the sign to work it
  // out there.
  s.queues = std::min(o.queues, 4);
  s.black = o.black >= 0 ? o.black : std::max(0, (d - 4) / 2);
  s.cones = std::clamp(o.cones, 0, 12);
  s.reserve = std::max(0, o.reserve);
  s.extra = std::max(0, o.extraSlots);
  std::mt19937 rng(o.seed);
  std::optional<std::string> best;
  double bestGap = 0;
  int found = 0;
  // With a target score, up to 12 rated wins compete, and fewer still give a result if the 400
  // tries run out. Without one, the first win returns at once.
  const int wanted = o.score >= 0 ? 12 : 1;
  for (int attempt = 0; attempt < 400 && found < wanted; ++attempt) {
    json level = Attempt(rng, s, spots);
    if (level.is_null() || level["cars"].empty()) continue;
    level["name"] = "Generated, seed " + std::to_string(o.seed) + ", difficulty " + std::to_string(d);
    const std::string text = level.dump(1);
    // Reading back the very text that is returned makes the checks and the solver judge the file
    // itself, not the JSON in memory.
    auto read = content::ReadLevel(text, "generated");
    if (!read.level) continue;
    std::vector<content::ContentError> errors = content::CheckLevelAgainstTemplate(*read.level, tpl);
    const Lot lot = BuildLot(*read.level, tpl, errors);
    if (!errors.empty()) continue;
    if (o.score < 0) {
      if (Solve(lot, o.maxSeconds).verdict == Verdict::Won) return text + "\n";
      continue;
    }
    RateOptions ro;
    ro.solve.seconds = o.maxSeconds;
    ro.bytes = std::size_t{256} << 20;
    const Rating r = Rate(lot, ro);
    if (r.verdict != Verdict::Won || r.sparePoints < 0 || !r.exact) continue;
    ++found;
    const double gap = std::abs(r.score - o.score);
    // The strict comparison keeps the earlier of two equally near levels: for a target of 5,
    // scores 6, 4.5 and 5.5 leave the 4.5 one.
    if (!best || gap < bestGap) best = text + "\n", bestGap = gap;
  }
  return best;
}

}  // namespace zorvane::levels
