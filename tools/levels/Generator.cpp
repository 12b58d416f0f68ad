#include "tools/levels/Generator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "tools/levels/Lot.h"
#include "tools/levels/Solver.h"

namespace zorvane::levels {

namespace {

using json = nlohmann::ordered_json;

const char* kFacings[] = {"north", "south", "east", "west"};

json Attempt(std::mt19937& rng, int groups, int colours, int points, int spots, int difficulty) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  json level;
  level["$schema"] = "../schema/level.schema.json";
  level["template"] = "standard";
  level["camera"] = {{"position", {-4.5, 50, 1}}, {"rotation", {90, 270, 0}}, {"fieldOfView", 60}};
  json pts = json::array();
  for (int i = 0; i < std::min(points, spots); ++i) pts.push_back(i);
  level["points"] = pts;

  std::vector<int> kinds;
  json customers = json::array();
  customers.push_back({0, 0, 0});
  for (int g = 0; g < groups; ++g) {
    json group = json::array();
    for (int k = 0; k < 3; ++k) {
      const int c = pick(0, colours - 1);
      group.push_back(c);
      kinds.push_back(c);
    }
    customers.push_back(group);
  }
  level["customers"] = customers;
  std::shuffle(kinds.begin(), kinds.end(), rng);

  // Cars on a half-unit grid inside the lot, none overlapping another. Past what the lot holds
  // comfortably the rest wait in car queues, each standing on a spot of its own.
  const int lotCars = std::min<int>(static_cast<int>(kinds.size()), 15);
  const int queued = static_cast<int>(kinds.size()) - lotCars;
  const int queues = queued > 0 ? std::min(3, (queued + 3) / 4) : 0;
  std::vector<Rect> taken;
  auto place = [&](float& u, float& v, int& f, float behind) {
    for (int tries = 0; tries < 400; ++tries) {
      f = pick(0, 3);
      const bool alongV = f < 2;
      u = static_cast<float>(pick(alongV ? -18 : -16, alongV ? 18 : 16)) * 0.5f;
      v = static_cast<float>(pick(alongV ? -22 : -24, alongV ? 10 : 12)) * 0.5f;
      const float hu = alongV ? 1.0f : 2.0f, hv = alongV ? 2.0f : 1.0f;
      Rect body{u - hu, v - hv, u + hu, v + hv};
      // A queue's spot keeps the strip behind it free for its cars to roll in.
      if (f == 0) body.v0 -= behind;
      if (f == 1) body.v1 += behind;
      if (f == 2) body.u0 -= behind;
      if (f == 3) body.u1 += behind;
      if (body.u0 < -11.0f || body.u1 > 11.0f || body.v0 < -14.0f || body.v1 > 8.0f) continue;
      if (std::any_of(taken.begin(), taken.end(), [&](const Rect& r) { return r.Overlaps(body, -0.25f); })) continue;
      taken.push_back(body);
      return true;
    }
    return false;
  };
  json queueList = json::array();
  std::size_t next = static_cast<std::size_t>(lotCars);
  for (int q = 0; q < queues; ++q) {
    float u, v;
    int f;
    if (!place(u, v, f, kRollIn)) break;
    json list = json::array();
    const int count = queued / queues + (q < queued % queues ? 1 : 0);
    for (int k = 0; k < count && next < kinds.size(); ++k, ++next)
      list.push_back({{"id", "q" + std::to_string(q + 1) + "-" + std::to_string(k + 1)}, {"color", kinds[next]}});
    queueList.push_back({{"id", "q" + std::to_string(q + 1)}, {"at", {u, v}}, {"facing", kFacings[f]}, {"cars", list}});
  }
  const bool queuesFilled = next == kinds.size();
  json cars = json::array();
  int placed = 0;
  for (int i = 0; i < lotCars; ++i, ++placed) {
    float u, v;
    int f;
    if (!place(u, v, f, 0.0f)) break;
    cars.push_back({{"id", "c" + std::to_string(i + 1)}, {"at", {u, v}}, {"facing", kFacings[f]},
                    {"color", kinds[static_cast<std::size_t>(i)]}});
  }
  if (!queueList.empty()) level["queues"] = queueList;
  // Harder levels turn a few lot cars black, each released by another free car.
  const int black = std::min(lotCars / 4, std::max(0, (difficulty - 4) / 2));
  std::vector<int> order(cars.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), rng);
  for (int b = 0; b < black && 2 * b + 1 < static_cast<int>(order.size()); ++b)
    cars[static_cast<std::size_t>(order[2 * b])]["blockedBy"] = cars[static_cast<std::size_t>(order[2 * b + 1])]["id"];
  if (!queuesFilled || placed != lotCars) cars = json::array();  // the lot ran out of room: try again
  level["cars"] = cars;
  return level;
}

}  // namespace

std::optional<std::string> Generate(const GenerateOptions& o, const content::LotTemplate& tpl) {
  const int d = std::clamp(o.difficulty, 1, 10);
  const int maxGroups = std::max(1, static_cast<int>(tpl.rows.size()) - 1);
  const int groups = std::clamp(o.groups > 0 ? o.groups : 1 + (d + 1) / 2, 1, std::min(maxGroups, 8));
  const int colours = std::clamp(o.colours > 0 ? o.colours : 1 + (d + 1) / 3, 1, 8);
  const int spots = static_cast<int>(tpl.spots.size());
  const int points = std::clamp(o.points > 0 ? o.points : 6 - d / 3, 1, std::min(spots, 9));
  std::mt19937 rng(o.seed);
  for (int attempt = 0; attempt < 200; ++attempt) {
    json level = Attempt(rng, groups, colours, points, spots, d);
    if (level["cars"].empty()) continue;
    level["name"] = "Generated, seed " + std::to_string(o.seed) + ", difficulty " + std::to_string(d);
    const std::string text = level.dump(1);
    auto read = content::ReadLevel(text, "generated");
    if (!read.level) continue;
    std::vector<content::ContentError> errors = content::CheckLevelAgainstTemplate(*read.level, tpl);
    const Lot lot = BuildLot(*read.level, tpl, errors);
    if (!errors.empty()) continue;
    if (Solve(lot, o.maxSeconds).verdict == Verdict::Won) return text + "\n";
  }
  return std::nullopt;
}

}  // namespace zorvane::levels
