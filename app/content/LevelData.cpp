/*
 * Turns the text of level and template files into plain structs and reports whatever does not fit
 * as messages with JSON pointers. ReadTemplate and ReadLevel take the same route: the text becomes
 * a json::Document, a Checker walks its nodes and fills a struct field by field, and the struct is
 * handed out only if the error list stayed empty. A field that fails keeps its default and reading
 * goes on, so one run can report many problems. ReadLevel ends with the references inside the
 * level; CheckLevelAgainstTemplate is a separate later step for two structs that have already been
 * read.
 */
#include "app/content/LevelData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

#include "app/content/LevelDataJson.h"

namespace zorvane::content {

// An empty pointer means the root of the document and prints as "(top)"; otherwise the result
// reads like: a.json: /cars/0/id: duplicate car id "x".
std::string ContentError::ToString() const {
  return file + ": " + (pointer.empty() ? std::string("(top)") : pointer) + ": " + message;
}

// Returns the same words that Checker::FacingOf accepts in a file, so a new direction has to be
// added in both places. The switch has no default case, which lets a compiler warn about an
// enumerator it misses.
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
  // Reached only by a value outside the enumerators, for example one made by a cast;
  // FacingDirection and FacingYaw fall back to north in the same way.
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

// Degrees turned from +Z towards +X, in step with FacingDirection: a yaw y stands for the
// direction (sin y, 0, cos y). East is 90, which gives (1, 0, 0), and west is 270, which gives
// (-1, 0, 0). Changing one table alone would make the two disagree on where a facing points.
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

using json::Kind;
using json::Node;
using Ptr = json::Pointer;

// The words carry their article because they go straight after "got " in messages. Integer and
// Unsigned share one text, since they differ only in how the parser stored the number.
const char* KindName(const Node& j) {
  switch (j.kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a boolean";
    case Kind::Integer:
    case Kind::Unsigned:
      return "an integer";
    case Kind::Float:
      return "a number";
    case Kind::String:
      return "a string";
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "something else";
}

// Calls f(index, entry) for each entry of an array, in order.
template <class F>
void Each(const Node& array, F f) {
  // Entries are reached by stepping from one to the next, so the index is counted alongside.
  // Objects work as well: OnlyKeys passes one and reads the name of each member. With size 0 the
  // first pointer is never dereferenced.
  const Node* e = array.First();
  for (std::uint32_t i = 0; i < array.size; ++i, e = e->Next()) f(static_cast<std::size_t>(i), *e);
}

// Walks a read document, collecting every problem with its JSON pointer. Pointers are put into
// words only for a problem: a good file costs none.
class Checker {
 public:
  // Keeps a reference to the error list, so the list must outlive the Checker.
  Checker(std::string file, std::vector<ContentError>& errors) : file_(std::move(file)), errors_(errors) {}

  // The pointer is turned into text at once, because a Pointer only links to its parents, and
  // those are local variables of the readers.
  void Error(const Ptr& ptr, std::string msg) { errors_.push_back({file_, ptr.Text(), std::move(msg)}); }
  void Error(std::string ptr, std::string msg) { errors_.push_back({file_, std::move(ptr), std::move(msg)}); }

  bool IsObject(const Node& j, const Ptr& ptr) {
    if (j.kind == Kind::Object) return true;
    Error(ptr, std::string("expected an object, got ") + KindName(j));
    return false;
  }
  // A false result means the caller must not walk the entries. The size is looked at only once the
  // kind is known, so a wrong kind yields one message and not two.
  bool IsArray(const Node& j, const Ptr& ptr, std::size_t minSize = 0) {
    if (j.kind != Kind::Array) {
      Error(ptr, std::string("expected an array, got ") + KindName(j));
      return false;
    }
    if (j.size < minSize) {
      Error(ptr, "expected at least " + std::to_string(minSize) + " entries, got " + std::to_string(j.size));
      return false;
    }
    return true;
  }

  // Unknown keys are almost always typos of optional fields, which would otherwise be ignored.
  // Reported in name order, each name once.
  void OnlyKeys(const Node& obj, const Ptr& ptr, std::initializer_list<std::string_view> allowed) {
    std::vector<std::string_view> unknown;
    Each(obj, [&](std::size_t, const Node& m) {
      // These two names pass in every object checked here, so the lists given by the readers need
      // not repeat them.
      bool ok = m.name == "$schema" || m.name == "comment";
      for (std::string_view a : allowed) ok = ok || m.name == a;
      if (!ok) unknown.push_back(m.name);
    });
    if (unknown.empty()) return;
    // The library's tree holds members in name order with repeated names merged, while the plain
    // parser keeps file order and repeats. Sorting and then removing neighbours that are equal
    // makes the messages the same for both; unique would miss repeats in an unsorted list.
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    for (std::string_view k : unknown) Error(ptr.Key(k), "unknown field \"" + std::string(k) + "\"");
  }

  // Returns null for a missing member and reports it only if required. The error points to where
  // the field would be, such as /camera/position, although no node exists there. A member with the
  // value null counts as present and goes on to its reader, which reports the wrong kind.
  const Node* Member(const Node& obj, const Ptr& ptr, const char* key, bool required) {
    const Node* m = obj.Find(key);
    if (!m && required) Error(ptr.Key(key), std::string("missing required field \"") + key + "\"");
    return m;
  }

  // Like Int, Bool and String below, writes out only on success, so the default in the struct
  // survives a bad value. For example, 1e39 is a valid double but lies above float's limit of
  // about 3.4e38, so it is reported.
  bool Number(const Node& j, const Ptr& ptr, float& out) {
    if (!j.IsNumber()) {
      Error(ptr, std::string("expected a number, got ") + KindName(j));
      return false;
    }
    const double v = j.AsDouble();
    // A double beyond float's range would not convert.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
      Error(ptr, "expected a finite number within the range of a float");
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }
  bool Int(const Node& j, const Ptr& ptr, int& out) {
    if (!j.IsInteger()) {
      Error(ptr, std::string("expected an integer, got ") + KindName(j));
      return false;
    }
    // Read unsigned values as such: one above the signed range would wrap.
    const long long v = j.kind == Kind::Unsigned
                            ? static_cast<long long>(std::min<unsigned long long>(j.whole, 1u << 30))
                            : static_cast<long long>(j.integer);
    // The clamp above turns huge values into 1 << 30 = 1073741824, which is still outside this
    // range, so 18446744073709551615 is reported instead of becoming -1. The limits themselves are
    // accepted.
    if (v < -1000000 || v > 1000000) {
      Error(ptr, "integer out of range");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  bool Bool(const Node& j, const Ptr& ptr, bool& out) {
    if (j.kind != Kind::Bool) {
      Error(ptr, std::string("expected true or false, got ") + KindName(j));
      return false;
    }
    out = j.boolean;
    return true;
  }
  bool String(const Node& j, const Ptr& ptr, std::string& out) {
    if (j.kind != Kind::String) {
      Error(ptr, std::string("expected a string, got ") + KindName(j));
      return false;
    }
    out.assign(j.text);
    return true;
  }
  // Writes n consecutive floats starting at out, so Vec2 and Vec3 rely on x, y and z lying next to
  // each other in that order. The length must match exactly before anything is written.
  bool Vec(const Node& j, const Ptr& ptr, float* out, std::size_t n) {
    if (j.kind != Kind::Array || j.size != n) {
      Error(ptr, "expected an array of " + std::to_string(n) + " numbers");
      return false;
    }
    bool ok = true;
    // Number stands before "&& ok" so that it runs for each entry even after one has failed. The
    // other way round, ["a", "b", 1] would report only its first bad entry.
    Each(j, [&](std::size_t i, const Node& e) { ok = Number(e, ptr.Index(i), out[i]) && ok; });
    return ok;
  }
  bool Vec3(const Node& j, const Ptr& ptr, zv::Vec3& v) { return Vec(j, ptr, &v.x, 3); }
  bool Vec2(const Node& j, const Ptr& ptr, zv::Vec2& v) { return Vec(j, ptr, &v.x, 2); }
  bool Positive(const Ptr& ptr, float v, const char* what) {
    if (v > 0.0f) return true;
    Error(ptr, std::string("expected ") + what + " greater than 0");
    return false;
  }

  // Reads a field through a pointer to one of the reading methods, such as &Checker::Vec3. The
  // method's result is dropped, because a failure is already on the error list; out then keeps
  // what it held, apart from the parts of a vector or list that could be read.
  template <class T, class F>
  void Req(const Node& obj, const Ptr& ptr, const char* key, T& out, F read) {
    if (const Node* m = Member(obj, ptr, key, true)) (this->*read)(*m, ptr.Key(key), out);
  }
  // The same for a field that may be left out: absence is no error and out keeps its default, but
  // a value that is present must still be valid.
  template <class T, class F>
  void Opt(const Node& obj, const Ptr& ptr, const char* key, T& out, F read) {
    if (const Node* m = Member(obj, ptr, key, false)) (this->*read)(*m, ptr.Key(key), out);
  }

  void Box(const Node& j, const Ptr& ptr, content::Box& b) {
    if (!IsObject(j, ptr)) return;
    OnlyKeys(j, ptr, {"center", "size"});
    Req(j, ptr, "center", b.center, &Checker::Vec3);
    Req(j, ptr, "size", b.size, &Checker::Vec3);
    // A size that is missing or not an array of three keeps its default of 1 on each axis, so it
    // passes here and is not reported twice.
    if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0)) Error(ptr.Key("size"), "expected sizes greater than 0");
  }
  // A path is an array of Bezier points: anchor, control, control, anchor ... (3k + 1, k >= 1).
  void Path(const Node& j, const Ptr& ptr, PathData& p) {
    if (!IsArray(j, ptr)) return;
    // The test for fewer than 4 comes first: it rules out a lone anchor, since (1 - 1) % 3 is 0,
    // and keeps size - 1 from wrapping on an empty array. 4 and 7 points make one and two curve
    // segments; 5 fails because (5 - 1) % 3 is 1.
    if (j.size < 4 || (j.size - 1) % 3 != 0) {
      Error(ptr, "expected a path of 3k+1 points (anchor, control, control, anchor, ...), at least 4; got " +
                     std::to_string(j.size));
      return;
    }
    // Sized before the walk because the lambda writes by index. A point that cannot be read still
    // keeps its slot, so later indices match the file.
    p.points.resize(j.size);
    Each(j, [&](std::size_t i, const Node& e) { Vec3(e, ptr.Index(i), p.points[i]); });
  }
  void Points(const Node& j, const Ptr& ptr, std::vector<zv::Vec3>& out, std::size_t minSize) {
    if (!IsArray(j, ptr, minSize)) return;
    out.resize(j.size);
    Each(j, [&](std::size_t i, const Node& e) { Vec3(e, ptr.Index(i), out[i]); });
  }
  // Only the four exact lower-case words change f; "North" is reported.
  bool FacingOf(const Node& j, const Ptr& ptr, Facing& f) {
    std::string s;
    if (!String(j, ptr, s)) return false;
    if (s == "north") f = Facing::North;
    else if (s == "south") f = Facing::South;
    else if (s == "east") f = Facing::East;
    else if (s == "west") f = Facing::West;
    else {
      Error(ptr, "expected one of \"north\", \"south\", \"east\", \"west\", got \"" + s + "\"");
      return false;
    }
    return true;
  }

  const std::string& File() const { return file_; }

 private:
  std::string file_;
  std::vector<ContentError>& errors_;
};

// Fills one car for both places a car can be listed. A queue has its own at and facing, so they
// are unknown fields for its cars; car.at and car.facing then stay at their defaults and must not
// be taken as a position.
void ReadCar(Checker& c, const Node& j, const Ptr& ptr, CarData& car, bool inQueue) {
  if (!c.IsObject(j, ptr)) return;
  if (inQueue) {
    c.OnlyKeys(j, ptr, {"id", "color", "reserve", "speed", "blockedBy"});
  } else {
    c.OnlyKeys(j, ptr, {"id", "at", "facing", "color", "reserve", "speed", "blockedBy"});
    c.Req(j, ptr, "at", car.at, &Checker::Vec2);
    c.Req(j, ptr, "facing", car.facing, &Checker::FacingOf);
  }
  c.Req(j, ptr, "id", car.id, &Checker::String);
  // Req has already reported a missing id, so this speaks up only when the field is there. An id
  // of the wrong kind also stays empty and gets this message as well.
  if (car.id.empty() && j.Contains("id")) c.Error(ptr.Key("id"), "expected a non-empty id");
  c.Req(j, ptr, "color", car.color, &Checker::Int);
  c.Opt(j, ptr, "reserve", car.reserve, &Checker::Bool);
  c.Opt(j, ptr, "speed", car.speed, &Checker::Number);
  // The default speed 0 stands for the template's speed, so the test applies only when the file
  // gives one. Writing 0 in the file is an error; leaving the field out is the way to ask for the
  // template's.
  if (j.Contains("speed")) c.Positive(ptr.Key("speed"), car.speed, "a speed");
  c.Opt(j, ptr, "blockedBy", car.blockedBy, &Checker::String);
}

}  // namespace

// Strings are copied out of the document, so the returned lot depends neither on doc nor on text.
TemplateResult ReadTemplate(const std::string& text, const std::string& file) {
  TemplateResult r;
  json::Document doc;
  if (!doc.Read(text, file, r.errors)) return r;
  Checker c(file, r.errors);
  const Node& j = doc.Root();
  const Ptr top;
  if (!c.IsObject(j, top)) return r;
  LotTemplate lot;
  lot.file = file;
  c.OnlyKeys(j, top,
             {"name", "carScale", "carSize", "carSpeed", "pathSpeed", "roadVolumes", "mainPaths", "stop",
              "customerSiting", "end", "spots", "boardingSpot", "lookAt", "rows", "stairs", "timing"});
  c.Req(j, top, "name", lot.name, &Checker::String);
  c.Opt(j, top, "carScale", lot.carScale, &Checker::Number);
  c.Opt(j, top, "carSize", lot.carSize, &Checker::Vec3);
  c.Opt(j, top, "carSpeed", lot.carSpeed, &Checker::Number);
  c.Opt(j, top, "pathSpeed", lot.pathSpeed, &Checker::Number);
  // These run without asking whether the field is present: the defaults are above 0 and pass, so
  // only a value from the file can fail.
  c.Positive(top.Key("carScale"), lot.carScale, "a scale");
  c.Positive(top.Key("carSpeed"), lot.carSpeed, "a speed");
  c.Positive(top.Key("pathSpeed"), lot.pathSpeed, "a speed");

  // Kept in a named variable because the pointers made from it for the entries refer back to it as
  // their parent, and it has to live as long as they do.
  const Ptr volumes = top.Key("roadVolumes");
  if (const Node* v = c.Member(j, top, "roadVolumes", true); v && c.IsArray(*v, volumes, 1)) {
    lot.roadVolumes.resize(v->size);
    Each(*v, [&](std::size_t i, const Node& e) { c.Box(e, volumes.Index(i), lot.roadVolumes[i]); });
  }
  const Ptr mainPaths = top.Key("mainPaths");
  if (const Node* m = c.Member(j, top, "mainPaths", true); m && c.IsObject(*m, mainPaths)) {
    c.OnlyKeys(*m, mainPaths, {"left", "right"});
    c.Req(*m, mainPaths, "left", lot.mainLeft, &Checker::Path);
    c.Req(*m, mainPaths, "right", lot.mainRight, &Checker::Path);
  }
  c.Req(j, top, "stop", lot.stop, &Checker::Box);
  c.Req(j, top, "customerSiting", lot.customerSiting, &Checker::Box);
  c.Req(j, top, "end", lot.end, &Checker::Box);
  const Ptr spots = top.Key("spots");
  if (const Node* s = c.Member(j, top, "spots", true); s && c.IsArray(*s, spots, 1)) {
    lot.spots.resize(s->size);
    Each(*s, [&](std::size_t i, const Node& e) {
      const Ptr ptr = spots.Index(i);
      // Leaves only this entry, as the return belongs to the lambda; the remaining spots are still
      // read.
      if (!c.IsObject(e, ptr)) return;
      c.OnlyKeys(e, ptr, {"position", "left", "right", "outside"});
      c.Req(e, ptr, "position", lot.spots[i].position, &Checker::Vec3);
      c.Req(e, ptr, "left", lot.spots[i].left, &Checker::Path);
      c.Req(e, ptr, "right", lot.spots[i].right, &Checker::Path);
      c.Req(e, ptr, "outside", lot.spots[i].outside, &Checker::Path);
    });
  }
  c.Req(j, top, "boardingSpot", lot.boardingSpot, &Checker::Vec3);
  c.Req(j, top, "lookAt", lot.lookAt, &Checker::Vec3);
  const Ptr rowsAt = top.Key("rows");
  // Two rows match the least number of customer groups in ReadCustomers, and three places in each
  // row match the most customers it allows in a group.
  if (const Node* rows = c.Member(j, top, "rows", true); rows && c.IsArray(*rows, rowsAt, 2)) {
    lot.rows.resize(rows->size);
    Each(*rows, [&](std::size_t i, const Node& e) { c.Points(e, rowsAt.Index(i), lot.rows[i], 3); });
  }
  const Ptr stairsAt = top.Key("stairs");
  // At least three waypoint lists, enough for a full group of three; a list may consist of a
  // single point.
  if (const Node* st = c.Member(j, top, "stairs", true); st && c.IsArray(*st, stairsAt, 3)) {
    lot.stairs.resize(st->size);
    Each(*st, [&](std::size_t i, const Node& e) { c.Points(e, stairsAt.Index(i), lot.stairs[i], 1); });
  }
  const Ptr timing = top.Key("timing");
  // Optional as a whole and field by field: whatever is left out keeps the time set in
  // LotTemplate.
  if (const Node* t = c.Member(j, top, "timing", false); t && c.IsObject(*t, timing)) {
    c.OnlyKeys(*t, timing, {"customerGoToCarTime", "customerComeToNextTime", "customerComeToNextTime2"});
    c.Opt(*t, timing, "customerGoToCarTime", lot.customerGoToCarTime, &Checker::Number);
    c.Opt(*t, timing, "customerComeToNextTime", lot.customerComeToNextTime, &Checker::Number);
    c.Opt(*t, timing, "customerComeToNextTime2", lot.customerComeToNextTime2, &Checker::Number);
  }
  // One error is enough to withhold the lot, so a partly filled one never reaches the caller.
  if (r.errors.empty()) r.lot = std::move(lot);
  return r;
}

namespace {

// One reader per section of a level file, in the order the file's checks report them.

void ReadCamera(Checker& c, const Node& j, const Ptr& top, CameraData& camera) {
  const Node* cam = c.Member(j, top, "camera", true);
  const Ptr at = top.Key("camera");
  if (!cam || !c.IsObject(*cam, at)) return;
  c.OnlyKeys(*cam, at, {"position", "rotation", "fieldOfView"});
  c.Req(*cam, at, "position", camera.position, &Checker::Vec3);
  c.Req(*cam, at, "rotation", camera.rotation, &Checker::Vec3);
  c.Req(*cam, at, "fieldOfView", camera.fieldOfView, &Checker::Number);
  // The limits themselves are excluded: 1 and 179 are errors, 60 passes. A value that is not a
  // number leaves the default of 60 in place and is reported only by Number.
  if (cam->Contains("fieldOfView") && !(camera.fieldOfView > 1 && camera.fieldOfView < 179))
    c.Error("/camera/fieldOfView", "expected degrees between 1 and 179");
}

// "points" and "extraSlots": spot numbers of the template.
void ReadSpots(Checker& c, const Node& j, const Ptr& top, const char* key, std::vector<int>& out, bool required) {
  // Whether a number names an existing spot cannot be judged here: CheckLevelAgainstTemplate does
  // that with the template at hand, and CheckReferences looks for repeats.
  const Node* p = c.Member(j, top, key, required);
  const Ptr ptr = top.Key(key);
  if (!p || !c.IsArray(*p, ptr)) return;
  out.resize(p->size);
  Each(*p, [&](std::size_t i, const Node& e) { c.Int(e, ptr.Index(i), out[i]); });
}

void ReadParking(Checker& c, const Node& j, const Ptr& top, LevelData& lv) {
  ReadSpots(c, j, top, "points", lv.points, true);
  // An empty array is allowed for extraSlots, so ReadSpots accepts it and the stricter rule for
  // points stands here. A missing field or a wrong kind does not match this test, as ReadSpots has
  // reported it.
  if (const Node* p = j.Find("points"); p && p->kind == Kind::Array && p->size == 0)
    c.Error("/points", "expected at least one parking point");
  ReadSpots(c, j, top, "extraSlots", lv.extraSlots, false);
}

void ReadCars(Checker& c, const Node& j, const Ptr& top, std::vector<CarData>& out) {
  const Node* cars = c.Member(j, top, "cars", true);
  const Ptr at = top.Key("cars");
  // The array must be present but may be empty; a queue, in contrast, needs at least one car.
  if (!cars || !c.IsArray(*cars, at)) return;
  out.resize(cars->size);
  Each(*cars, [&](std::size_t i, const Node& e) { ReadCar(c, e, at.Index(i), out[i], false); });
}

void ReadQueues(Checker& c, const Node& j, const Ptr& top, std::vector<QueueData>& out) {
  const Node* qs = c.Member(j, top, "queues", false);
  const Ptr at = top.Key("queues");
  if (!qs || !c.IsArray(*qs, at)) return;
  out.resize(qs->size);
  Each(*qs, [&](std::size_t i, const Node& q) {
    const Ptr ptr = at.Index(i);
    if (!c.IsObject(q, ptr)) return;
    c.OnlyKeys(q, ptr, {"id", "at", "facing", "cars"});
    c.Req(q, ptr, "id", out[i].id, &Checker::String);
    c.Req(q, ptr, "at", out[i].at, &Checker::Vec2);
    c.Req(q, ptr, "facing", out[i].facing, &Checker::FacingOf);
    const Ptr carsAt = ptr.Key("cars");
    if (const Node* qc = c.Member(q, ptr, "cars", true); qc && c.IsArray(*qc, carsAt, 1)) {
      out[i].cars.resize(qc->size);
      Each(*qc, [&](std::size_t k, const Node& e) { ReadCar(c, e, carsAt.Index(k), out[i].cars[k], true); });
    }
  });
}

void ReadObstacles(Checker& c, const Node& j, const Ptr& top, std::vector<ObstacleData>& out) {
  const Node* obs = c.Member(j, top, "obstacles", false);
  const Ptr at = top.Key("obstacles");
  if (!obs || !c.IsArray(*obs, at)) return;
  out.resize(obs->size);
  Each(*obs, [&](std::size_t i, const Node& o) {
    const Ptr ptr = at.Index(i);
    if (!c.IsObject(o, ptr)) return;
    c.OnlyKeys(o, ptr, {"at", "size"});
    c.Req(o, ptr, "at", out[i].at, &Checker::Vec2);
    c.Req(o, ptr, "size", out[i].size, &Checker::Vec2);
    if (o.Contains("size") && !(out[i].size.x > 0 && out[i].size.y > 0))
      c.Error(ptr.Key("size"), "expected sizes greater than 0");
  });
}

// A customer is a colour number or {"color", "reserve"}.
void ReadCustomer(Checker& c, const Node& cu, const Ptr& ptr, CustomerData& out) {
  // The short form 4 and the long form {"color": 4} give the same customer; reserve stays false
  // unless the long form sets it.
  if (cu.IsInteger()) {
    c.Int(cu, ptr, out.color);
  } else if (cu.kind == Kind::Object) {
    c.OnlyKeys(cu, ptr, {"color", "reserve"});
    c.Req(cu, ptr, "color", out.color, &Checker::Int);
    c.Opt(cu, ptr, "reserve", out.reserve, &Checker::Bool);
  } else {
    c.Error(ptr, std::string("expected a colour number or {\"color\", \"reserve\"}, got ") + KindName(cu));
  }
}

void ReadCustomers(Checker& c, const Node& j, const Ptr& top, std::vector<std::vector<CustomerData>>& groups) {
  const Node* gs = c.Member(j, top, "customers", true);
  const Ptr at = top.Key("customers");
  if (!gs || !c.IsArray(*gs, at)) return;
  // Reported without returning, so the groups that are there still get checked.
  if (gs->size < 2)
    c.Error("/customers", "expected at least two customer groups (the first walks off at the start), got " +
                              std::to_string(gs->size));
  groups.resize(gs->size);
  Each(*gs, [&](std::size_t g, const Node& grp) {
    const Ptr ptr = at.Index(g);
    if (!c.IsArray(grp, ptr, 1)) return;
    // Every group but the lead-in boards three cars; the level's total counts on it.
    if (g > 0 && grp.size != 3)
      c.Error(ptr, "expected exactly 3 customers in a boarding group, got " + std::to_string(grp.size));
    // In effect this is the rule for group 0, which may have 1 to 3 customers. A later group of 5
    // breaks both rules and gets both messages.
    if (grp.size > 3) c.Error(ptr, "expected at most 3 customers in a group");
    groups[g].resize(grp.size);
    Each(grp, [&](std::size_t k, const Node& e) { ReadCustomer(c, e, ptr.Index(k), groups[g][k]); });
  });
}

void ReadTutorial(Checker& c, const Node& j, const Ptr& top, std::vector<TutorialPointData>& out) {
  const Node* t = c.Member(j, top, "tutorial", false);
  const Ptr at = top.Key("tutorial");
  if (!t || !c.IsArray(*t, at)) return;
  out.resize(t->size);
  Each(*t, [&](std::size_t i, const Node& e) {
    const Ptr tp = at.Index(i);
    // Tested by hand rather than with IsObject, so that the message can show the expected shape.
    if (e.kind != Kind::Object) {
      c.Error(tp, std::string("expected {\"at\": [x, y], \"car\": id}, got ") + KindName(e));
      return;
    }
    c.OnlyKeys(e, tp, {"at", "car"});
    c.Req(e, tp, "at", out[i].at, &Checker::Vec2);
    c.Req(e, tp, "car", out[i].car, &Checker::String);
  });
}

// Pointer texts for checks that work on the filled structs. The indices equal those in the file,
// because the vectors were sized from its arrays.
std::string CarPointer(std::size_t car) { return "/cars/" + std::to_string(car); }
std::string QueueCarPointer(std::size_t queue, std::size_t car) {
  return "/queues/" + std::to_string(queue) + "/cars/" + std::to_string(car);
}

// Cross references: ids are unique, blockers exist and are not the car itself, the tutorial
// points at cars that exist, no spot is used twice.
void CheckReferences(Checker& c, const LevelData& lv) {
  // The views refer to the id strings inside lv, so lv must not change while the set is in use.
  std::set<std::string_view> ids;
  // ptr is a callable, so the text is built only when there is something to report. An empty id is
  // skipped because ReadCar has already reported it.
  const auto addId = [&](const CarData& car, const auto& ptr) {
    if (car.id.empty()) return;
    if (!ids.insert(car.id).second) c.Error(ptr() + "/id", "duplicate car id \"" + car.id + "\"");
  };
  for (std::size_t i = 0; i < lv.cars.size(); ++i) addId(lv.cars[i], [&] { return CarPointer(i); });
  for (std::size_t q = 0; q < lv.queues.size(); ++q)
    for (std::size_t k = 0; k < lv.queues[q].cars.size(); ++k)
      addId(lv.queues[q].cars[k], [&] { return QueueCarPointer(q, k); });
  // Starts only after the ids of cars and queues have all been collected, so a car may name a
  // blocker that comes later in the file or waits in a queue.
  std::set<std::string_view> blockers;
  // Each blocker can release one car. If b and c both name a, b is entered first and c gets the
  // error.
  const auto checkBlocker = [&](const CarData& car, const auto& ptr) {
    if (car.blockedBy.empty()) return;
    if (!ids.count(car.blockedBy))
      c.Error(ptr() + "/blockedBy", "no car with id \"" + car.blockedBy + "\" in this level");
    else if (car.blockedBy == car.id) c.Error(ptr() + "/blockedBy", "a car cannot release itself");
    else if (!blockers.insert(car.blockedBy).second)
      c.Error(ptr() + "/blockedBy", "car \"" + car.blockedBy + "\" already releases another car");
  };
  for (std::size_t i = 0; i < lv.cars.size(); ++i) checkBlocker(lv.cars[i], [&] { return CarPointer(i); });
  for (std::size_t q = 0; q < lv.queues.size(); ++q)
    for (std::size_t k = 0; k < lv.queues[q].cars.size(); ++k)
      checkBlocker(lv.queues[q].cars[k], [&] { return QueueCarPointer(q, k); });
  for (std::size_t i = 0; i < lv.tutorial.size(); ++i)
    if (!lv.tutorial[i].car.empty() && !ids.count(lv.tutorial[i].car))
      c.Error("/tutorial/" + std::to_string(i) + "/car", "no car with id \"" + lv.tutorial[i].car + "\" in this level");
  // One set serves both lists, so a spot in points may not return in extraSlots: points [0, 1]
  // with extraSlots [1] gives an error at /extraSlots/0.
  std::set<int> used;
  const auto checkUnique = [&](const std::vector<int>& v, const char* key) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!used.insert(v[i]).second)
        c.Error(std::string("/") + key + "/" + std::to_string(i), "spot " + std::to_string(v[i]) + " is used twice");
  };
  checkUnique(lv.points, "points");
  checkUnique(lv.extraSlots, "extraSlots");
}

}  // namespace

// The template's name is stored but not looked up, so spot numbers and row counts stay open until
// CheckLevelAgainstTemplate runs.
LevelResult ReadLevel(const std::string& text, const std::string& file) {
  LevelResult r;
  json::Document doc;
  if (!doc.Read(text, file, r.errors)) return r;
  Checker c(file, r.errors);
  const Node& j = doc.Root();
  const Ptr top;
  if (!c.IsObject(j, top)) return r;
  LevelData lv;
  lv.file = file;
  c.OnlyKeys(j, top,
             {"name", "template", "camera", "points", "extraSlots", "cars", "queues", "obstacles", "customers",
              "visibleGroups", "tutorial"});
  c.Opt(j, top, "name", lv.name, &Checker::String);
  c.Req(j, top, "template", lv.templateName, &Checker::String);
  ReadCamera(c, j, top, lv.camera);
  ReadParking(c, j, top, lv);
  ReadCars(c, j, top, lv.cars);
  ReadQueues(c, j, top, lv.queues);
  ReadObstacles(c, j, top, lv.obstacles);
  ReadCustomers(c, j, top, lv.groups);
  c.Opt(j, top, "visibleGroups", lv.visibleGroups, &Checker::Int);
  // Needs no test for presence: the default of 3 passes, and a value that is not an integer leaves
  // that default.
  if (lv.visibleGroups < 2) c.Error("/visibleGroups", "expected at least 2 (the front rows are always shown)");
  ReadTutorial(c, j, top, lv.tutorial);
  // Must follow the readers, since it works on the filled structs and not on the nodes. It runs
  // even after earlier errors, so both kinds of problem show up together.
  CheckReferences(c, lv);

  if (r.errors.empty()) r.level = std::move(lv);
  return r;
}

// Returns an empty list when the level fits. The names are not compared, so the caller has to pass
// the template that level.templateName refers to.
std::vector<ContentError> CheckLevelAgainstTemplate(const LevelData& level, const LotTemplate& lot) {
  std::vector<ContentError> errors;
  Checker c(level.file, errors);
  auto checkSpots = [&](const std::vector<int>& v, const char* key) {
    // Valid numbers run from 0 to spots.size() - 1: with 4 spots, 3 passes while 4 and -1 are
    // reported.
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] < 0 || v[i] >= static_cast<int>(lot.spots.size()))
        c.Error(std::string("/") + key + "/" + std::to_string(i), "no spot " + std::to_string(v[i]) +
                                                                      " in template \"" + lot.name + "\" (it has " +
                                                                      std::to_string(lot.spots.size()) + ")");
  };
  checkSpots(level.points, "points");
  checkSpots(level.extraSlots, "extraSlots");
  // A group is matched with the row of the same index, so the template needs at least as many rows
  // as the level has groups, whatever visibleGroups says.
  if (level.groups.size() > lot.rows.size())
    c.Error("/customers", "template \"" + lot.name + "\" has " + std::to_string(lot.rows.size()) +
                              " rows of places, the level needs " + std::to_string(level.groups.size()));
  // The second limit keeps the index inside rows when there are too many groups; those were
  // reported just above.
  for (std::size_t g = 0; g < level.groups.size() && g < lot.rows.size(); ++g)
    if (level.groups[g].size() > lot.rows[g].size())
      c.Error("/customers/" + std::to_string(g), "row " + std::to_string(g) + " of the template has only " +
                                                     std::to_string(lot.rows[g].size()) + " places");
  return errors;
}

}  // namespace zorvane::content
