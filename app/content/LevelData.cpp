#include "app/content/LevelData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace zorvane::content {

std::string ContentError::ToString() const {
  return file + ": " + (pointer.empty() ? std::string("(top)") : pointer) + ": " + message;
}

const char* FacingName(Facing f) {
  switch (f) {
    case Facing::North:
      return "north";
    case Facing::South:
      return "south";
    case Facing::East:
      return "east";
    case Facing::West:
      return "west";
  }
  return "north";
}

zv::Vec3 FacingDirection(Facing f) {
  switch (f) {
    case Facing::North:
      return {0, 0, 1};
    case Facing::South:
      return {0, 0, -1};
    case Facing::East:
      return {1, 0, 0};
    case Facing::West:
      return {-1, 0, 0};
  }
  return {0, 0, 1};
}

float FacingYaw(Facing f) {
  switch (f) {
    case Facing::North:
      return 0.0f;
    case Facing::East:
      return 90.0f;
    case Facing::South:
      return 180.0f;
    case Facing::West:
      return 270.0f;
  }
  return 0.0f;
}

namespace {

using json = nlohmann::json;

std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

const char* KindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

// Walks a parsed document, collecting every problem with its JSON pointer.
class Checker {
 public:
  Checker(std::string file, std::vector<ContentError>& errors) : file_(std::move(file)), errors_(errors) {}

  void Error(const std::string& ptr, std::string msg) { errors_.push_back({file_, ptr, std::move(msg)}); }

  static std::string At(const std::string& ptr, const std::string& key) { return ptr + "/" + Escape(key); }
  static std::string At(const std::string& ptr, std::size_t i) { return ptr + "/" + std::to_string(i); }

  bool IsObject(const json& j, const std::string& ptr) {
    if (j.is_object()) return true;
    Error(ptr, std::string("expected an object, got ") + KindName(j));
    return false;
  }
  bool IsArray(const json& j, const std::string& ptr, std::size_t minSize = 0) {
    if (!j.is_array()) {
      Error(ptr, std::string("expected an array, got ") + KindName(j));
      return false;
    }
    if (j.size() < minSize) {
      Error(ptr, "expected at least " + std::to_string(minSize) + " entries, got " + std::to_string(j.size()));
      return false;
    }
    return true;
  }

  // Unknown keys are almost always typos of optional fields, which would otherwise be ignored.
  void OnlyKeys(const json& obj, const std::string& ptr, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = it.key() == "$schema" || it.key() == "comment";
      for (const char* a : allowed) ok = ok || it.key() == a;
      if (!ok) Error(At(ptr, it.key()), "unknown field \"" + it.key() + "\"");
    }
  }

  const json* Member(const json& obj, const std::string& ptr, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Error(At(ptr, key), std::string("missing required field \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  bool Number(const json& j, const std::string& ptr, float& out) {
    if (!j.is_number()) {
      Error(ptr, std::string("expected a number, got ") + KindName(j));
      return false;
    }
    const double v = j.get<double>();
    // A double beyond float's range would not convert.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
      Error(ptr, "expected a finite number within the range of a float");
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }
  bool Int(const json& j, const std::string& ptr, int& out) {
    if (!j.is_number_integer()) {
      Error(ptr, std::string("expected an integer, got ") + KindName(j));
      return false;
    }
    // Read unsigned values as such: one above the signed range would wrap.
    const long long v =
        j.is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(j.get<unsigned long long>(), 1u << 30))
            : j.get<long long>();
    if (v < -1000000 || v > 1000000) {
      Error(ptr, "integer out of range");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  bool Bool(const json& j, const std::string& ptr, bool& out) {
    if (!j.is_boolean()) {
      Error(ptr, std::string("expected true or false, got ") + KindName(j));
      return false;
    }
    out = j.get<bool>();
    return true;
  }
  bool String(const json& j, const std::string& ptr, std::string& out) {
    if (!j.is_string()) {
      Error(ptr, std::string("expected a string, got ") + KindName(j));
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
  bool Vec(const json& j, const std::string& ptr, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) {
      Error(ptr, "expected an array of " + std::to_string(n) + " numbers");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) ok = Number(j[i], At(ptr, i), out[i]) && ok;
    return ok;
  }
  bool Vec3(const json& j, const std::string& ptr, zv::Vec3& v) { return Vec(j, ptr, &v.x, 3); }
  bool Vec2(const json& j, const std::string& ptr, zv::Vec2& v) { return Vec(j, ptr, &v.x, 2); }
  bool Positive(const std::string& ptr, float v, const char* what) {
    if (v > 0.0f) return true;
    Error(ptr, std::string("expected ") + what + " greater than 0");
    return false;
  }

  template <class T, class F>
  void Req(const json& obj, const std::string& ptr, const char* key, T& out, F read) {
    if (const json* m = Member(obj, ptr, key, true)) (this->*read)(*m, At(ptr, key), out);
  }
  template <class T, class F>
  void Opt(const json& obj, const std::string& ptr, const char* key, T& out, F read) {
    if (const json* m = Member(obj, ptr, key, false)) (this->*read)(*m, At(ptr, key), out);
  }

  void Box(const json& j, const std::string& ptr, content::Box& b) {
    if (!IsObject(j, ptr)) return;
    OnlyKeys(j, ptr, {"center", "size"});
    Req(j, ptr, "center", b.center, &Checker::Vec3);
    Req(j, ptr, "size", b.size, &Checker::Vec3);
    if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0)) Error(At(ptr, "size"), "expected sizes greater than 0");
  }
  // A path is an array of Bezier points: anchor, control, control, anchor ... (3k + 1, k >= 1).
  void Path(const json& j, const std::string& ptr, PathData& p) {
    if (!IsArray(j, ptr)) return;
    if (j.size() < 4 || (j.size() - 1) % 3 != 0) {
      Error(ptr, "expected a path of 3k+1 points (anchor, control, control, anchor, ...), at least 4; got " +
                     std::to_string(j.size()));
      return;
    }
    p.points.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) Vec3(j[i], At(ptr, i), p.points[i]);
  }
  void Points(const json& j, const std::string& ptr, std::vector<zv::Vec3>& out, std::size_t minSize) {
    if (!IsArray(j, ptr, minSize)) return;
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) Vec3(j[i], At(ptr, i), out[i]);
  }
  bool FacingOf(const json& j, const std::string& ptr, Facing& f) {
    std::string s;
    if (!String(j, ptr, s)) return false;
    static const std::map<std::string, Facing> names{
        {"north", Facing::North}, {"south", Facing::South}, {"east", Facing::East}, {"west", Facing::West}};
    auto it = names.find(s);
    if (it == names.end()) {
      Error(ptr, "expected one of \"north\", \"south\", \"east\", \"west\", got \"" + s + "\"");
      return false;
    }
    f = it->second;
    return true;
  }

  const std::string& File() const { return file_; }

 private:
  std::string file_;
  std::vector<ContentError>& errors_;
};

// Finds the JSON pointer of the value being read when the parser gives up.
class LocatingSax final : public nlohmann::json_sax<json> {
 public:
  std::string pointer;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    frames_.push_back({false, 0, {}, false});
    return true;
  }
  bool key(string_t& k) override {
    frames_.back().key = k;
    frames_.back().hasKey = true;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    frames_.push_back({true, 0, {}, false});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    for (const Frame& f : frames_) {
      if (f.array) {
        pointer += "/" + std::to_string(f.index);
      } else if (f.hasKey) {
        std::string token;
        for (char c : f.key) token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        pointer += "/" + token;
      } else {
        break;
      }
    }
    return false;
  }

 private:
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    bool hasKey;
  };
  bool Value() {
    if (!frames_.empty()) {
      if (frames_.back().array) ++frames_.back().index;
      else frames_.back().hasKey = false;
    }
    return true;
  }
  bool End() {
    frames_.pop_back();
    return Value();
  }
  std::vector<Frame> frames_;
};

std::string LineAndColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  const std::size_t end = std::min<std::size_t>(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Every failure of the JSON library becomes a message: a syntax error, and also a number too large
// for a double ("1e400"), which the library reports as out of range rather than as a parse error.
std::optional<json> Parse(const std::string& text, const std::string& file, std::vector<ContentError>& errors) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    errors.push_back({file, "", "not valid JSON at " + LineAndColumn(text, e.byte) + ": " + what});
  } catch (const json::exception& e) {
    LocatingSax sax;
    json::sax_parse(text, &sax);
    std::string what = e.what();
    if (auto p = what.find("] "); !what.empty() && what[0] == '[' && p != std::string::npos) what.erase(0, p + 2);
    errors.push_back({file, sax.pointer,
                      (e.id == 406 ? "expected a number within the range of a double: " : "cannot be read: ") + what});
  }
  return std::nullopt;
}

void ReadCar(Checker& c, const json& j, const std::string& ptr, CarData& car, bool inQueue) {
  if (!c.IsObject(j, ptr)) return;
  if (inQueue) {
    c.OnlyKeys(j, ptr, {"id", "color", "reserve", "speed", "blockedBy"});
  } else {
    c.OnlyKeys(j, ptr, {"id", "at", "facing", "color", "reserve", "speed", "blockedBy"});
    c.Req(j, ptr, "at", car.at, &Checker::Vec2);
    c.Req(j, ptr, "facing", car.facing, &Checker::FacingOf);
  }
  c.Req(j, ptr, "id", car.id, &Checker::String);
  if (car.id.empty() && j.contains("id")) c.Error(Checker::At(ptr, "id"), "expected a non-empty id");
  c.Req(j, ptr, "color", car.color, &Checker::Int);
  c.Opt(j, ptr, "reserve", car.reserve, &Checker::Bool);
  c.Opt(j, ptr, "speed", car.speed, &Checker::Number);
  if (j.contains("speed")) c.Positive(Checker::At(ptr, "speed"), car.speed, "a speed");
  c.Opt(j, ptr, "blockedBy", car.blockedBy, &Checker::String);
}

}  // namespace

TemplateResult ReadTemplate(const std::string& text, const std::string& file) {
  TemplateResult r;
  auto doc = Parse(text, file, r.errors);
  if (!doc) return r;
  Checker c(file, r.errors);
  const json& j = *doc;
  if (!c.IsObject(j, "")) return r;
  LotTemplate lot;
  lot.file = file;
  c.OnlyKeys(j, "",
             {"name", "carScale", "carSize", "carSpeed", "pathSpeed", "roadVolumes", "mainPaths", "stop",
              "customerSiting", "end", "spots", "boardingSpot", "lookAt", "rows", "stairs", "timing"});
  c.Req(j, "", "name", lot.name, &Checker::String);
  c.Opt(j, "", "carScale", lot.carScale, &Checker::Number);
  c.Opt(j, "", "carSize", lot.carSize, &Checker::Vec3);
  c.Opt(j, "", "carSpeed", lot.carSpeed, &Checker::Number);
  c.Opt(j, "", "pathSpeed", lot.pathSpeed, &Checker::Number);
  c.Positive("/carScale", lot.carScale, "a scale");
  c.Positive("/carSpeed", lot.carSpeed, "a speed");
  c.Positive("/pathSpeed", lot.pathSpeed, "a speed");

  if (const json* v = c.Member(j, "", "roadVolumes", true); v && c.IsArray(*v, "/roadVolumes", 1)) {
    lot.roadVolumes.resize(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) c.Box((*v)[i], Checker::At("/roadVolumes", i), lot.roadVolumes[i]);
  }
  if (const json* m = c.Member(j, "", "mainPaths", true); m && c.IsObject(*m, "/mainPaths")) {
    c.OnlyKeys(*m, "/mainPaths", {"left", "right"});
    c.Req(*m, "/mainPaths", "left", lot.mainLeft, &Checker::Path);
    c.Req(*m, "/mainPaths", "right", lot.mainRight, &Checker::Path);
  }
  c.Req(j, "", "stop", lot.stop, &Checker::Box);
  c.Req(j, "", "customerSiting", lot.customerSiting, &Checker::Box);
  c.Req(j, "", "end", lot.end, &Checker::Box);
  if (const json* s = c.Member(j, "", "spots", true); s && c.IsArray(*s, "/spots", 1)) {
    lot.spots.resize(s->size());
    for (std::size_t i = 0; i < s->size(); ++i) {
      const std::string ptr = Checker::At("/spots", i);
      const json& e = (*s)[i];
      if (!c.IsObject(e, ptr)) continue;
      c.OnlyKeys(e, ptr, {"position", "left", "right", "outside"});
      c.Req(e, ptr, "position", lot.spots[i].position, &Checker::Vec3);
      c.Req(e, ptr, "left", lot.spots[i].left, &Checker::Path);
      c.Req(e, ptr, "right", lot.spots[i].right, &Checker::Path);
      c.Req(e, ptr, "outside", lot.spots[i].outside, &Checker::Path);
    }
  }
  c.Req(j, "", "boardingSpot", lot.boardingSpot, &Checker::Vec3);
  c.Req(j, "", "lookAt", lot.lookAt, &Checker::Vec3);
  if (const json* rows = c.Member(j, "", "rows", true); rows && c.IsArray(*rows, "/rows", 2)) {
    lot.rows.resize(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) c.Points((*rows)[i], Checker::At("/rows", i), lot.rows[i], 3);
  }
  if (const json* st = c.Member(j, "", "stairs", true); st && c.IsArray(*st, "/stairs", 3)) {
    lot.stairs.resize(st->size());
    for (std::size_t i = 0; i < st->size(); ++i) c.Points((*st)[i], Checker::At("/stairs", i), lot.stairs[i], 1);
  }
  if (const json* t = c.Member(j, "", "timing", false); t && c.IsObject(*t, "/timing")) {
    c.OnlyKeys(*t, "/timing", {"customerGoToCarTime", "customerComeToNextTime", "customerComeToNextTime2"});
    c.Opt(*t, "/timing", "customerGoToCarTime", lot.customerGoToCarTime, &Checker::Number);
    c.Opt(*t, "/timing", "customerComeToNextTime", lot.customerComeToNextTime, &Checker::Number);
    c.Opt(*t, "/timing", "customerComeToNextTime2", lot.customerComeToNextTime2, &Checker::Number);
  }
  if (r.errors.empty()) r.lot = std::move(lot);
  return r;
}

namespace {

// One reader per section of a level file, in the order the file's checks report them.

void ReadCamera(Checker& c, const json& j, CameraData& camera) {
  const json* cam = c.Member(j, "", "camera", true);
  if (!cam || !c.IsObject(*cam, "/camera")) return;
  c.OnlyKeys(*cam, "/camera", {"position", "rotation", "fieldOfView"});
  c.Req(*cam, "/camera", "position", camera.position, &Checker::Vec3);
  c.Req(*cam, "/camera", "rotation", camera.rotation, &Checker::Vec3);
  c.Req(*cam, "/camera", "fieldOfView", camera.fieldOfView, &Checker::Number);
  if (cam->contains("fieldOfView") && !(camera.fieldOfView > 1 && camera.fieldOfView < 179))
    c.Error("/camera/fieldOfView", "expected degrees between 1 and 179");
}

// "points" and "extraSlots": spot numbers of the template.
void ReadSpots(Checker& c, const json& j, const char* key, std::vector<int>& out, bool required) {
  const json* p = c.Member(j, "", key, required);
  const std::string ptr = Checker::At("", key);
  if (!p || !c.IsArray(*p, ptr)) return;
  out.resize(p->size());
  for (std::size_t i = 0; i < p->size(); ++i) c.Int((*p)[i], Checker::At(ptr, i), out[i]);
}

void ReadParking(Checker& c, const json& j, LevelData& lv) {
  ReadSpots(c, j, "points", lv.points, true);
  if (j.contains("points") && j["points"].is_array() && j["points"].empty())
    c.Error("/points", "expected at least one parking point");
  ReadSpots(c, j, "extraSlots", lv.extraSlots, false);
}

void ReadCars(Checker& c, const json& j, std::vector<CarData>& out) {
  const json* cars = c.Member(j, "", "cars", true);
  if (!cars || !c.IsArray(*cars, "/cars")) return;
  out.resize(cars->size());
  for (std::size_t i = 0; i < cars->size(); ++i) ReadCar(c, (*cars)[i], Checker::At("/cars", i), out[i], false);
}

void ReadQueues(Checker& c, const json& j, std::vector<QueueData>& out) {
  const json* qs = c.Member(j, "", "queues", false);
  if (!qs || !c.IsArray(*qs, "/queues")) return;
  out.resize(qs->size());
  for (std::size_t i = 0; i < qs->size(); ++i) {
    const std::string ptr = Checker::At("/queues", i);
    const json& q = (*qs)[i];
    if (!c.IsObject(q, ptr)) continue;
    c.OnlyKeys(q, ptr, {"id", "at", "facing", "cars"});
    c.Req(q, ptr, "id", out[i].id, &Checker::String);
    c.Req(q, ptr, "at", out[i].at, &Checker::Vec2);
    c.Req(q, ptr, "facing", out[i].facing, &Checker::FacingOf);
    if (const json* qc = c.Member(q, ptr, "cars", true); qc && c.IsArray(*qc, Checker::At(ptr, "cars"), 1)) {
      out[i].cars.resize(qc->size());
      for (std::size_t k = 0; k < qc->size(); ++k)
        ReadCar(c, (*qc)[k], Checker::At(Checker::At(ptr, "cars"), k), out[i].cars[k], true);
    }
  }
}

void ReadObstacles(Checker& c, const json& j, std::vector<ObstacleData>& out) {
  const json* obs = c.Member(j, "", "obstacles", false);
  if (!obs || !c.IsArray(*obs, "/obstacles")) return;
  out.resize(obs->size());
  for (std::size_t i = 0; i < obs->size(); ++i) {
    const std::string ptr = Checker::At("/obstacles", i);
    if (!c.IsObject((*obs)[i], ptr)) continue;
    c.OnlyKeys((*obs)[i], ptr, {"at", "size"});
    c.Req((*obs)[i], ptr, "at", out[i].at, &Checker::Vec2);
    c.Req((*obs)[i], ptr, "size", out[i].size, &Checker::Vec2);
    if ((*obs)[i].contains("size") && !(out[i].size.x > 0 && out[i].size.y > 0))
      c.Error(Checker::At(ptr, "size"), "expected sizes greater than 0");
  }
}

// A customer is a colour number or {"color", "reserve"}.
void ReadCustomer(Checker& c, const json& cu, const std::string& ptr, CustomerData& out) {
  if (cu.is_number_integer()) {
    c.Int(cu, ptr, out.color);
  } else if (cu.is_object()) {
    c.OnlyKeys(cu, ptr, {"color", "reserve"});
    c.Req(cu, ptr, "color", out.color, &Checker::Int);
    c.Opt(cu, ptr, "reserve", out.reserve, &Checker::Bool);
  } else {
    c.Error(ptr, std::string("expected a colour number or {\"color\", \"reserve\"}, got ") + KindName(cu));
  }
}

void ReadCustomers(Checker& c, const json& j, std::vector<std::vector<CustomerData>>& groups) {
  const json* gs = c.Member(j, "", "customers", true);
  if (!gs || !c.IsArray(*gs, "/customers")) return;
  if (gs->size() < 2)
    c.Error("/customers", "expected at least two customer groups (the first walks off at the start), got " +
                              std::to_string(gs->size()));
  groups.resize(gs->size());
  for (std::size_t g = 0; g < gs->size(); ++g) {
    const std::string ptr = Checker::At("/customers", g);
    const json& grp = (*gs)[g];
    if (!c.IsArray(grp, ptr, 1)) continue;
    // Every group but the lead-in boards three cars; the level's total counts on it.
    if (g > 0 && grp.size() != 3)
      c.Error(ptr, "expected exactly 3 customers in a boarding group, got " + std::to_string(grp.size()));
    if (grp.size() > 3) c.Error(ptr, "expected at most 3 customers in a group");
    groups[g].resize(grp.size());
    for (std::size_t k = 0; k < grp.size(); ++k) ReadCustomer(c, grp[k], Checker::At(ptr, k), groups[g][k]);
  }
}

void ReadTutorial(Checker& c, const json& j, std::vector<TutorialPointData>& out) {
  const json* t = c.Member(j, "", "tutorial", false);
  if (!t || !c.IsArray(*t, "/tutorial")) return;
  out.resize(t->size());
  for (std::size_t i = 0; i < t->size(); ++i) {
    const std::string tp = Checker::At("/tutorial", i);
    if (!(*t)[i].is_object()) {
      c.Error(tp, std::string("expected {\"at\": [x, y], \"car\": id}, got ") + KindName((*t)[i]));
      continue;
    }
    c.OnlyKeys((*t)[i], tp, {"at", "car"});
    c.Req((*t)[i], tp, "at", out[i].at, &Checker::Vec2);
    c.Req((*t)[i], tp, "car", out[i].car, &Checker::String);
  }
}

// Cross references: ids are unique, blockers exist and are not the car itself, the tutorial
// points at cars that exist, no spot is used twice.
void CheckReferences(Checker& c, const LevelData& lv) {
  std::map<std::string, std::string> ids;  // id -> pointer of its definition
  auto addId = [&](const CarData& car, const std::string& ptr) {
    if (car.id.empty()) return;
    if (!ids.emplace(car.id, ptr).second) c.Error(ptr + "/id", "duplicate car id \"" + car.id + "\"");
  };
  for (std::size_t i = 0; i < lv.cars.size(); ++i) addId(lv.cars[i], Checker::At("/cars", i));
  for (std::size_t q = 0; q < lv.queues.size(); ++q)
    for (std::size_t k = 0; k < lv.queues[q].cars.size(); ++k)
      addId(lv.queues[q].cars[k], Checker::At(Checker::At(Checker::At("/queues", q), "cars"), k));
  std::set<std::string> blockers;
  auto checkBlocker = [&](const CarData& car, const std::string& ptr) {
    if (car.blockedBy.empty()) return;
    if (!ids.count(car.blockedBy))
      c.Error(ptr + "/blockedBy", "no car with id \"" + car.blockedBy + "\" in this level");
    else if (car.blockedBy == car.id) c.Error(ptr + "/blockedBy", "a car cannot release itself");
    else if (!blockers.insert(car.blockedBy).second)
      c.Error(ptr + "/blockedBy", "car \"" + car.blockedBy + "\" already releases another car");
  };
  for (std::size_t i = 0; i < lv.cars.size(); ++i) checkBlocker(lv.cars[i], Checker::At("/cars", i));
  for (std::size_t q = 0; q < lv.queues.size(); ++q)
    for (std::size_t k = 0; k < lv.queues[q].cars.size(); ++k)
      checkBlocker(lv.queues[q].cars[k], Checker::At(Checker::At(Checker::At("/queues", q), "cars"), k));
  for (std::size_t i = 0; i < lv.tutorial.size(); ++i)
    if (!lv.tutorial[i].car.empty() && !ids.count(lv.tutorial[i].car))
      c.Error(Checker::At(Checker::At("/tutorial", i), "car"),
              "no car with id \"" + lv.tutorial[i].car + "\" in this level");
  std::set<int> used;
  auto checkUnique = [&](const std::vector<int>& v, const char* key) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!used.insert(v[i]).second)
        c.Error(Checker::At(Checker::At("", key), i), "spot " + std::to_string(v[i]) + " is used twice");
  };
  checkUnique(lv.points, "points");
  checkUnique(lv.extraSlots, "extraSlots");
}

}  // namespace

LevelResult ReadLevel(const std::string& text, const std::string& file) {
  LevelResult r;
  auto doc = Parse(text, file, r.errors);
  if (!doc) return r;
  Checker c(file, r.errors);
  const json& j = *doc;
  if (!c.IsObject(j, "")) return r;
  LevelData lv;
  lv.file = file;
  c.OnlyKeys(j, "",
             {"name", "template", "camera", "points", "extraSlots", "cars", "queues", "obstacles", "customers",
              "visibleGroups", "tutorial"});
  c.Opt(j, "", "name", lv.name, &Checker::String);
  c.Req(j, "", "template", lv.templateName, &Checker::String);
  ReadCamera(c, j, lv.camera);
  ReadParking(c, j, lv);
  ReadCars(c, j, lv.cars);
  ReadQueues(c, j, lv.queues);
  ReadObstacles(c, j, lv.obstacles);
  ReadCustomers(c, j, lv.groups);
  c.Opt(j, "", "visibleGroups", lv.visibleGroups, &Checker::Int);
  if (lv.visibleGroups < 2) c.Error("/visibleGroups", "expected at least 2 (the front rows are always shown)");
  ReadTutorial(c, j, lv.tutorial);
  CheckReferences(c, lv);

  if (r.errors.empty()) r.level = std::move(lv);
  return r;
}

std::vector<ContentError> CheckLevelAgainstTemplate(const LevelData& level, const LotTemplate& lot) {
  std::vector<ContentError> errors;
  Checker c(level.file, errors);
  auto checkSpots = [&](const std::vector<int>& v, const char* key) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] < 0 || v[i] >= static_cast<int>(lot.spots.size()))
        c.Error(Checker::At(Checker::At("", key), i), "no spot " + std::to_string(v[i]) + " in template \"" + lot.name +
                                                          "\" (it has " + std::to_string(lot.spots.size()) + ")");
  };
  checkSpots(level.points, "points");
  checkSpots(level.extraSlots, "extraSlots");
  if (level.groups.size() > lot.rows.size())
    c.Error("/customers", "template \"" + lot.name + "\" has " + std::to_string(lot.rows.size()) +
                              " rows of places, the level needs " + std::to_string(level.groups.size()));
  for (std::size_t g = 0; g < level.groups.size() && g < lot.rows.size(); ++g)
    if (level.groups[g].size() > lot.rows[g].size())
      c.Error(Checker::At("/customers", g), "row " + std::to_string(g) + " of the template has only " +
                                                std::to_string(lot.rows[g].size()) + " places");
  return errors;
}

}  // namespace zorvane::content
