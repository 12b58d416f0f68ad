/*
 * Plays the game without a window, driven by text lines, and writes what happens to a stream. Run
 * reads a whole script from a file or stream, while Session hands over one line at a time; both
 * parse the options, load the app and build a Sim. Sim::Line turns a line into queued input,
 * service changes or game time, and Frame advances the world by one fixed step. After each step
 * Observe compares the game with what the last step showed, and Trace prints the differences.
 * Services, clock and store outlive a relaunch, so saved progress carries over while the world
 * starts afresh.
 */
#include "app/sim/Simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "Scripts/LifeManager.h"
#include "Scripts/Tutorial.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/CarSpawner.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/Parking Point/ParkingPoint.h"
#include "app/assembly/Availability.h"
#include "app/assembly/GameApp.h"
#include "app/assembly/Hint.h"
#include "app/audio/SoundBank.h"
#include "app/host/GameHost.h"
#include "platform/cli/CommandLine.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/ProgressStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::sim {

namespace {

using json = nlohmann::json;

// A saved value with its type: `kind` says which of `i`, `f` and `s` holds it, and Sim::Apply
// picks the store's setter by it.
struct Setting {
  std::string key;
  enum class Kind { Int, Float, Text } kind;
  int i = 0;
  float f = 0;
  std::string s;
};

// Sim keeps a reference to this, not a copy, so the Options must outlive the Sim built from it.
struct Options {
  std::string content;
  std::vector<std::string> levels;
  std::string save;
  std::vector<Setting> sets;
  bool online = false;
  // One of the words ParseOptions accepts. "late:S" is split: "late" is kept here and its seconds
  // go to adsLate; `analytics` works the same way.
  std::string ads = "fill";
  double adsLate = 0;
  std::string analytics = "ok";
  double analyticsLate = 0;
  std::uint32_t seed = 1;
  zv::LocalDateTime clock{2025, 1, 1, 12, 0, 0, 0};
  // In seconds, negative for an offset written with '-'.
  int utcOffset = 0;
  int fps = 60;
  bool json = false;
  bool trace = false;
  bool sounds = false;
  std::string script;  // empty: standard input
};

// Carries the message for a script line that cannot run. Run prints it with the line number and
// returns 2; Session::Line hands it back as its result.
struct BadInput {
  std::string message;
};

// Empty pieces are dropped, so "a,,b," gives just "a" and "b", and an empty string gives an empty
// list.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

// The whole string must be a number: "1.5s" is refused because strtod stops at the 's'. The finite
// check turns away "inf", "nan" and values too large for a double, such as "1e999". `out` may have
// been written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Base 10 whatever the prefix, so "012" is 12. strtoll clamps a value too large for long long to
// the end of its range, so a caller with limits of its own still refuses it.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0';
}

// A value as the store keeps it: "text" in quotes, a float with a '.', else an integer.
std::optional<Setting> ParseValue(const std::string& key, const std::string& v) {
  Setting s;
  s.key = key;
  s.kind = Setting::Kind::Int;
  // The size check keeps a lone quote from counting as both the opening and the closing one; it
  // falls through to the integer parse and is refused. Quotes win over content, so "5" in quotes
  // stays text.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    s.kind = Setting::Kind::Text;
    s.s = v.substr(1, v.size() - 2);
    return s;
  }
  // The dot alone decides on a float: 3.0 becomes a float and 3 an integer, while 1e3 has no dot,
  // goes to the integer parse and is refused there.
  if (v.find('.') != std::string::npos) {
    double d;
    if (!ParseNumber(v, d)) return std::nullopt;
    s.kind = Setting::Kind::Float;
    s.f = static_cast<float>(d);
    return s;
  }
  long long i;
  // The store's integers are 32 bits here, so 3000000000 is refused rather than cut down by the
  // cast below.
  if (!ParseInt(v, i) || i < INT32_MIN || i > INT32_MAX) return std::nullopt;
  s.i = static_cast<int>(i);
  return s;
}

// Fills `o` from the command line; an exit status when the program stops there (help, version,
// a mistake).
std::optional<int> ParseOptions(const std::vector<std::string>& args, const std::string& defaultContent, Options& o,
                                std::ostream& out, std::ostream& err) {
  using zv::cli::UsageError;
  // Set before parsing, so that --content can replace it.
  o.content = defaultContent;
  zv::cli::Parser cli("zorvane-sim", ZV_VERSION, "[options] [SCRIPT]");
  cli.Option("--content", "DIR", "the content folder", [&](const std::string& v) { o.content = v; })
      .Option("--levels", "F1,F2,...", "play these level files instead of the shipped ones",
              [&](const std::string& v) { o.levels = Split(v, ','); })
      .Option("--save", "FILE", "keep progress in this SQLite file (default: in memory)",
              [&](const std::string& v) { o.save = v; })
      .Option("--set", "KEY=VALUE", "saved value before start: integer, float (with '.') or \"text\"",
              [&](const std::string& kv) {
                // Splits at the first '=', so the value may hold more of them. A position of 0
                // would mean an empty key.
                const auto eq = kv.find('=');
                if (eq == std::string::npos || eq == 0) throw UsageError{"--set expects KEY=VALUE, got \"" + kv + "\""};
                auto s = ParseValue(kv.substr(0, eq), kv.substr(eq + 1));
                if (!s) throw UsageError{"--set " + kv + ": the value is not an integer, a float or a \"text\""};
                // Kept in command-line order, which is the order the Sim constructor applies them
                // in.
                o.sets.push_back(*s);
              })
      .Flag("--online", "the network is reachable", [&] { o.online = true; })
      .Flag("--offline", "the network is not reachable (the default)", [&] { o.online = false; })
      .Option("--ads", "fill|nofill|noinit|nostatus|late:S|early|house",
              "how the ad service behaves (early: rewarded videos close before their reward; house: the window build's "
              "own ads)",
              [&](const std::string& v) {
                // rfind with position 0 is a prefix test: it looks nowhere but at the start.
                // "late:2.5" leaves adsLate at 2.5 and ads at "late".
                if (v.rfind("late:", 0) == 0) {
                  if (!ParseNumber(v.substr(5), o.adsLate) || o.adsLate < 0)
                    throw UsageError{"--ads late:S needs seconds"};
                  o.ads = "late";
                } else if (v == "fill" || v == "nofill" || v == "noinit" || v == "nostatus" || v == "early" ||
                           v == "house") {
                  o.ads = v;
                } else {
                  throw UsageError{"--ads: unknown behaviour \"" + v + "\""};
                }
              })
      .Option("--analytics", "ok|fail|late:S", "how the analytics service behaves",
              [&](const std::string& v) {
                if (v.rfind("late:", 0) == 0) {
                  if (!ParseNumber(v.substr(5), o.analyticsLate) || o.analyticsLate < 0)
                    throw UsageError{"--analytics late:S needs seconds"};
                  o.analytics = "late";
                } else if (v == "ok" || v == "fail") {
                  o.analytics = v;
                } else {
                  throw UsageError{"--analytics: unknown behaviour \"" + v + "\""};
                }
              })
      .Option("--seed", "N", "seed of the random numbers (default 1)",
              [&](const std::string& v) {
                long long s;
                // Checked against the unsigned 32-bit range first, so the cast below cannot change
                // the number.
                if (!ParseInt(v, s) || s < 0 || s > UINT32_MAX) throw UsageError{"--seed needs a whole number"};
                o.seed = static_cast<std::uint32_t>(s);
              })
      .Option("--clock", "\"YYYY-MM-DD HH:MM:SS\"", "local time at start (default 2025-01-01 12:00:00)",
              [&](const std::string& v) {
                // Parsed into a local, so o.clock is replaced only once the text has passed both
                // checks: six numbers read, and a date that converts to a time.
                zv::LocalDateTime t;
                if (std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                                &t.second) != 6 ||
                    !zv::UnixMillisFromCivil(t, 0))
                  throw UsageError{"--clock expects \"YYYY-MM-DD HH:MM:SS\", got \"" + v + "\""};
                o.clock = t;
              })
      .Option("--utc-offset", "+HH:MM", "the time zone's offset from UTC (default +00:00)",
              [&](const std::string& v) {
                int h = 0, m = 0;
                char sign = 0;
                if (std::sscanf(v.c_str(), "%c%d:%d", &sign, &h, &m) != 3 || (sign != '+' && sign != '-') || h > 14 ||
                    m > 59)
                  throw UsageError{"--utc-offset expects +HH:MM or -HH:MM, got \"" + v + "\""};
                // The sign applies to hours and minutes together: "-03:30" gives -(3 * 3600 + 30 *
                // 60) = -12600 seconds.
                o.utcOffset = (sign == '-' ? -1 : 1) * (h * 3600 + m * 60);
              })
      .Option("--fps", "N", "frames per second of game time (default 60)",
              [&](const std::string& v) {
                long long f;
                // The lower limit matters: the Sim constructor divides by this to get the length
                // of a frame.
                if (!ParseInt(v, f) || f < 1 || f > 1000) throw UsageError{"--fps needs a whole number from 1 to 1000"};
                o.fps = static_cast<int>(f);
              })
      .Flag("--json", "print the whole game state as JSON at the end", [&] { o.json = true; })
      .Flag("--trace", "print every game event as it happens", [&] { o.trace = true; })
      .Flag("--sounds", "with --trace: name every sound the window build would start", [&] { o.sounds = true; })
      .Positional([&](const std::string& a) {
        // A name that is already there means a second positional argument.
        if (!o.script.empty()) throw UsageError{"only one script file, got " + o.script + " and " + a};
        o.script = a;
      })
      .Epilogue(
          "The script (standard input without SCRIPT) has one line a step: tap|press|release CAR,\n"
          "click NAME, key escape|enter, wait SECONDS, frames N, idle [MAX], pause, resume, quit,\n"
          "relaunch, clock +S|-S, online on|off, set KEY VALUE, dump.\n"
          "Exit status: 0 the script ran, 2 a bad option, file or script line.");
  return cli.Parse(args, out, err);
}

const char* StateName(int s) { return host::ToString(static_cast<host::CarState>(s)); }
// host::CarState's values, as the trace counts them.
enum CarState { kQueued, kLot, kReserved, kDriving, kBouncing, kRoad, kApproach, kParked, kLeaving, kGone };

// Owns one simulated device: the store, the scripted services and, on top of them, the host that
// runs the game. StartApplication may run many times in its life, each time with a new world on
// the same store, clock, network and random source.
class Sim {
 public:
  Sim(const Options& o, std::unique_ptr<assembly::GameApp> app, std::unique_ptr<zv::KeyValueStore> store,
      std::ostream& out, FrameWatch* watch)
      : o_(o), app_(std::move(app)), store_(std::move(store)), out_(out), watch_(watch) {
    // Null when the store is the in-memory one; the steps that retry or count unsaved values are
    // then skipped.
    progress_ = dynamic_cast<zv::ProgressStore*>(store_.get());
    clock_ = std::make_unique<zv::FakeClock>(o.clock, o.utcOffset);
    network_ = std::make_unique<zv::FakeNetwork>(o.online);
    random_ = std::make_unique<zv::SeededRandom>(o.seed);
    zv::ScriptedAdService::Script ads;
    // Each word changes just what it names and leaves the rest of the script at its defaults, so
    // "fill" needs no line here. "house" has none either: StartApplication puts another service in
    // place of this one.
    if (o.ads == "nofill") ads.fillBanner = ads.fillInterstitial = ads.fillRewarded = false;
    if (o.ads == "noinit") ads.start = zv::ScriptedAdService::Start::Failed;
    if (o.ads == "nostatus") ads.start = zv::ScriptedAdService::Start::NoStatus;
    if (o.ads == "late") ads.startDelaySeconds = o.adsLate;
    if (o.ads == "early") ads.watchToEnd = false;
    ads_ = std::make_unique<zv::ScriptedAdService>(ads);
    zv::ScriptedAnalyticsService::Script an;
    if (o.analytics == "fail") an.status = zv::DependencyStatus::Failed;
    if (o.analytics == "late") an.late = true;
    analytics_ = std::make_unique<zv::ScriptedAnalyticsService>(an);
    // Applied before the application starts, so the game finds these values in its store from its
    // first read.
    for (const Setting& s : o.sets) Apply(s);
    // Every frame lasts the same game time however long it takes to compute, so a script gives the
    // same steps on a slow machine as on a fast one.
    host_.SetFixedFrameTime(1.0f / static_cast<float>(o.fps));
    host_.SetSoundsObserved(o.sounds);  // nothing plays them: heard only when asked for
    // Set before the first start, so that what the game logs while starting is traced too.
    host_.SetLogSink([this](std::string_view l) { Trace("log " + std::string(l)); });
    StartApplication();
  }

  // The world may still use the house ads, so the host stops before they are freed.
  ~Sim() {
    host_.Stop();
    house_.reset();
  }

  // Runs one script line; throws BadInput for a line it cannot run.
  void Line(const std::string& raw) {
    // Everything from '#' on is a comment. Without one, find returns npos and substr takes the
    // whole line.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    // A blank or comment line does nothing at all: not even a frame passes.
    if (w.empty()) return;
    const std::string& cmd = w[0];
    // Checks the number of arguments, not counting the command itself. The subtraction cannot
    // wrap, since an empty line has already returned.
    auto arity = [&](std::size_t lo, std::size_t hi) {
      if (w.size() - 1 < lo || w.size() - 1 > hi)
        Bad("\"" + cmd + "\" takes " +
            (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) + " argument(s)");
    };
    if (cmd == "tap" || cmd == "press" || cmd == "release") {
      arity(1, 1);
      // Looked up for a release too, so that an unknown car is reported before anything is traced
      // or queued.
      zv::Component* press = PressColliderOf(w[1]);
      if (cmd != "release") {
        Trace("press " + w[1]);
        // A car that has gone gets no press, but the frame still runs, so the line takes the same
        // game time either way. A tap is two frames: one with the press, one with the release.
        if (press) world().QueuePress(*press);
        Frame();
      }
      if (cmd != "press") {
        Trace("release " + w[1]);
        // The release goes to the world as a whole; the car's name is just checked and traced.
        world().QueueRelease();
        Frame();
      }
    } else if (cmd == "click") {
      // Interface names may hold spaces ("LevelButton 3"): the name is the rest of the line.
      if (w.size() < 2) Bad("\"click\" takes the name of a button");
      // Words are joined with single spaces, whatever spacing the script line had.
      std::string name = w[1];
      for (std::size_t i = 2; i < w.size(); ++i) name += " " + w[i];
      Click(name);
    } else if (cmd == "key") {
      arity(1, 1);
      if (w[1] != "escape" && w[1] != "enter") Bad("key takes escape or enter");
      PressKey(w[1] == "escape" ? zv::UiKey::Back : zv::UiKey::Confirm);
    } else if (cmd == "wait") {
      arity(1, 1);
      double s;
      if (!ParseNumber(w[1], s) || s < 0) Bad("wait needs seconds");
      RunFor(s);
    } else if (cmd == "frames") {
      arity(1, 1);
      long long n;
      if (!ParseInt(w[1], n) || n < 0) Bad("frames needs a count");
      for (long long i = 0; i < n; ++i) Frame();
    } else if (cmd == "idle") {
      arity(0, 1);
      double max = 60;
      // ParseNumber writes straight into `max`, so the default of 60 holds when no argument is
      // given.
      if (w.size() == 2 && (!ParseNumber(w[1], max) || max < 0)) Bad("idle takes the most seconds to wait");
      Idle(max);
    } else if (cmd == "pause") {
      arity(0, 0);
      Trace("pause");
      // Neither this nor resume runs a frame: game time moves on with the next line that does.
      host_.Pause();
    } else if (cmd == "resume") {
      arity(0, 0);
      Trace("resume");
      host_.Resume();
    } else if (cmd == "quit") {
      arity(0, 0);
      Trace("quit");
      host_.Quit();
    } else if (cmd == "relaunch") {
      arity(0, 0);
      Trace("relaunch");
      // The game hears of the quit before the new start. That is the whole difference from "kill",
      // which goes straight to StartApplication.
      host_.Quit();
      StartApplication();
    } else if (cmd == "kill") {
      // The process dies: no pause or quit reaches the game, only what it already saved stays.
      arity(0, 0);
      Trace("kill");
      StartApplication();
    } else if (cmd == "clock") {
      arity(1, 1);
      double s;
      // The sign is required because this is a shift, not a time to set: "+3600" is an hour on,
      // "-60" a minute back.
      if (w[1].empty() || (w[1][0] != '+' && w[1][0] != '-') || !ParseNumber(w[1], s)) Bad("clock takes +S or -S");
      clock_->Advance(s);
    } else if (cmd == "online") {
      arity(1, 1);
      if (w[1] != "on" && w[1] != "off") Bad("online takes on or off");
      network_->Set(w[1] == "on");
    } else if (cmd == "set") {
      // Keys may hold spaces ("Level no"): the key is every word before the value.
      if (w.size() < 3) Bad("\"set\" takes a key and a value");
      std::string key = w[1];
      // Stops one word short of the end, as the last word is the value: "set Level no 5" sets the
      // key "Level no" to 5.
      for (std::size_t i = 2; i + 1 < w.size(); ++i) key += " " + w[i];
      auto s = ParseValue(key, w.back());
      if (!s) Bad("set: the value is not an integer, a float or a \"text\"");
      Apply(*s);
      // Said only once the value is on disk (or kept unsaved), so a crash test knows what to expect.
      Trace("set " + key + " " + w.back() + (progress_ && progress_->PendingCount() > 0 ? " (not saved yet)" : ""));
      // Flushed so that the line is out even if the process is killed right after it.
      out_.flush();
    } else if (cmd == "disk") {
      arity(1, 1);
      if (w[1] != "full" && w[1] != "ok") Bad("disk takes full or ok");
      Trace("disk " + w[1]);
      // The fault belongs to the SqliteStore class, not to this store, so it holds until "disk ok"
      // or until Run resets it.
      zv::SqliteStore::InjectWriteFault(w[1] == "full" ? zv::StoreTrouble::DiskFull : zv::StoreTrouble::None);
    } else if (cmd == "dump") {
      arity(0, 0);
      // Printed whether or not tracing is on.
      out_ << State().dump(1) << "\n";
    } else {
      Bad("unknown command \"" + cmd + "\"");
    }
  }

  // The host's own state, with the analytics events and the scripted ad service's calls added
  // under their own keys.
  json State() {
    json s = host_.State(kScreen);
    s["analytics"] = analytics_->Events();
    s["ads"] = ads_->Calls();
    return s;
  }

  void Finish() {
    if (o_.json) out_ << State().dump(1) << "\n";
  }

  // What a player can reach now and what keeps the game busy: for tools that choose each move
  // from the state (tools/explore).
  json Reach() {
    // Built afresh from the world at each call and advances nothing, so a tool may ask as often as
    // it likes between lines.
    json r;
    r["busy"] = BusyWith();
    r["sceneLoads"] = world().SceneLoadCount();
    r["launches"] = launches_;
    r["isTouch"] = LevelManager::isTouch;
    r["level"] = host_.LevelIndex();
    LevelManager* lm = LevelManager::instance.get();
    r["winPanel"] = lm && lm->levelCompletePanel && lm->levelCompletePanel->ActiveInHierarchy();
    r["failPanel"] = lm && lm->levelFailPanel && lm->levelFailPanel->ActiveInHierarchy();
    if (const LifeManager* lives = LifeManager::instance.get())
      r["lives"] = {{"max", lives->maxLives}, {"regenerating", lives->isRegenerating}};
    json cars = json::array();
    const assembly::BuiltLevel* lv = Level();
    zv::Camera* cam = zv::Camera::Main(world());
    if (lv) {
      for (const auto& id : lv->carOrder) {
        // The count check matters: refs_[id] on a missing id would add an empty entry, and Observe
        // takes up a level's cars only while refs_ is empty.
        zv::GameObject* obj = refs_.count(id) ? refs_[id].get() : nullptr;
        // These are the values for a car that is gone or inactive; target and reachable are filled
        // in below just for one that is active.
        json c{{"id", id}, {"state", StateName(StateOf(obj))}, {"target", nullptr}, {"reachable", false}};
        if (obj && obj->ActiveInHierarchy()) {
          const CarMover* m = obj->Find<CarMover>();
          if (m->target) c["target"] = m->target->Name();
          c["reachable"] = cam && PressReaches(*cam, *obj);
        }
        cars.push_back(c);
      }
    }
    r["cars"] = cars;
    json lot = json::array(), parked = json::array(), front = json::array();
    // Without a level there is no manager, and the three lists stay empty arrays rather than going
    // missing.
    if (CarManager* cm = lv ? lv->manager : nullptr) {
      for (const auto& p : cm->parkingPoint)
        if (p) lot.push_back(p->gameObject().Name());
      for (const auto& c : cm->carsOnParkingPoint)
        if (c) parked.push_back(IdOf(c.get()));
      // Only the group at the front of the queue is listed, with each customer's colour number and
      // reserve mark.
      if (!cm->_allCustomers.empty())
        for (const auto& u : cm->_allCustomers.front().customers)
          if (const Customer* cu = u ? u->Find<Customer>() : nullptr)
            front.push_back({{"color", cu->uniqueNumber}, {"reserve", cu->reserve}});
    }
    json shut = json::array();  // controls a player sees but cannot click, and why
    for (zv::Button* b : world().FindActive<zv::Button>()) {
      // Hidden and inactive buttons are left out because a player does not see them; the rest have
      // a reason worth telling.
      const zv::ClickBlocker why = zv::WhyNotClickable(*b, kScreen);
      if (why != zv::ClickBlocker::None && why != zv::ClickBlocker::Hidden && why != zv::ClickBlocker::Inactive &&
          zv::IsVisible(b->gameObject()))
        shut.push_back({{"name", b->gameObject().Name()}, {"why", std::string(zv::ToString(why))}});
    }
    r["unclickable"] = shut;
    r["lotPoints"] = lot;
    r["parkedList"] = parked;
    r["front"] = front;
    return r;
  }

 private:
  // The one screen size used for layout, hit tests and pointer positions, so a button's centre
  // worked out here is where the queued pointer lands.
  static constexpr zv::Vec2 kScreen{1080.0f, 1920.0f};
  static double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

  // Marked noreturn, so the code after a failed check may rely on the value that was checked.
  [[noreturn]] void Bad(const std::string& msg) { throw BadInput{msg}; }

  void Apply(const Setting& s) {
    if (s.kind == Setting::Kind::Int) store_->SetInt(s.key, s.i);
    else if (s.kind == Setting::Kind::Float) store_->SetFloat(s.key, s.f);
    else store_->SetString(s.key, s.s);
  }

  void StartApplication() {
    // Stopping comes first: the world must be gone before the house ads it was given are freed,
    // and refs_ and cars_ point at its objects. Clearing those makes Observe take up the new
    // level's cars.
    host_.Stop();
    refs_.clear();
    cars_.clear();
    ++launches_;
    // The house ads of the window build live with one run of the application, like its world.
    house_.reset();
    if (o_.ads == "house") house_ = std::make_unique<zv::HouseAdService>();
    // The cast gives both branches a common type. house_ is also passed on its own below, null
    // unless --ads house was given.
    zv::AdService* ads = house_ ? static_cast<zv::AdService*>(house_.get()) : ads_.get();
    host_.Start({store_.get(), clock_.get(), network_.get(), &urls_, random_.get(), &haptics_, ads, analytics_.get(),
                 house_.get()});
    // Scene loads made while starting count as seen, so Observe traces just the later ones as
    // "scene".
    loads_ = host_.World().SceneLoadCount();
    if (zv::PacedAdService* pacing = app_->AdPacing())
      pacing->SetReport([this](const std::string& line) { Trace("ad pacing: " + line); });
    // The same for ad and analytics calls: those made during the start are skipped, and the trace
    // begins with what the frames bring.
    adCalls_ = ads_->Calls().size();
    analyticsCalls_ = analytics_->CallTexts().size();
  }

  zv::World& world() { return host_.World(); }
  const assembly::BuiltLevel* Level() const { return host_.Level(); }

  // A player's press at the car on screen reaches its press collider: no interface element takes
  // the hit and nothing nearer along the ray does.
  bool PressReaches(zv::Camera& cam, zv::GameObject& car) {
    const auto* h = car.Find<CarCollisionHandler>();
    const zv::BoxCollider* press = h ? h->_inputCollider.get() : nullptr;
    // A collider that is switched off cannot take a press, wherever it is on screen.
    if (!press || !press->Enabled() || !press->gameObject().ActiveInHierarchy()) return false;
    float depth = 0;
    const zv::Vec2 p = cam.WorldToScreenPoint(press->gameObject().transform().Position(), kScreen, &depth);
    // Depth is checked as well as the edges, since a point behind the camera can still project to
    // a place inside the screen.
    if (depth <= 0 || p.x < 0 || p.y < 0 || p.x > kScreen.x || p.y > kScreen.y) return false;
    if (zv::HitTest(world(), p, kScreen)) return false;
    const zv::Ray ray = cam.ScreenPointToRay(p, kScreen);
    // Uses the router's own layer mask and trigger setting, so that the answer agrees with what a
    // real press would hit.
    const auto hit = world().Physics().Raycast(ray.origin, ray.direction, cam.farClip, host_.Router().layerMask,
                                               host_.Router().hitTriggers);
    return hit && hit->collider == press;
  }

  // The level's id for the car, or the object's own name when the level does not list it.
  std::string IdOf(const zv::GameObject* obj) const {
    for (const auto& [id, r] : refs_)
      if (r.get() == obj) return id;
    return obj ? obj->Name() : "";
  }

  zv::Component* PressColliderOf(const std::string& id) {
    const assembly::BuiltLevel* lv = Level();
    // An id the level does not have is a mistake in the script and throws. A car that was there
    // and has gone is normal play, and gives null below.
    if (!lv || !lv->cars.count(id)) Bad("no car \"" + id + "\" in the level being played");
    zv::GameObject* obj = refs_.count(id) ? refs_[id].get() : nullptr;
    if (!obj) {
      Trace("press " + id + ": the car is gone");
      return nullptr;
    }
    auto* h = obj->Find<CarCollisionHandler>();
    return h ? h->_inputCollider.get() : nullptr;
  }

  int StateOf(zv::GameObject* obj) const { return static_cast<int>(host_.StateOf(obj)); }
  // For a caller that already holds the car's parts: Observe asks for every car in every frame and
  // so avoids looking the components up again.
  int StateOf(zv::GameObject* obj, const CarMover* m, const CarCollisionHandler* h) const {
    return static_cast<int>(host_.StateOf(obj, m, h));
  }

  void Click(const std::string& name) {
    zv::Button* button = nullptr;
    // Several buttons may share a name. The last active one found wins; with none active the first
    // stays, so that there is still a button to give a reason for.
    for (zv::Button* b : world().FindAll<zv::Button>())
      if (b->gameObject().Name() == name && (!button || b->gameObject().ActiveInHierarchy())) button = b;
    if (!button) Bad("no button named \"" + name + "\"");
    const zv::ClickBlocker why = zv::WhyNotClickable(*button, kScreen);
    if (why != zv::ClickBlocker::None) {
      Trace("click " + name + ": nothing happens (" + std::string(zv::ToString(why)) + ")");
      // A blocked click takes a frame like one that works, so timing does not depend on the
      // outcome.
      Frame();
      return;
    }
    Trace("click " + name);
    const zv::Rect r = zv::ComputeScreenRect(button->gameObject(), kScreen);
    // Down and up go in together, at the same point, so one frame sees the whole click.
    world().QueuePointer({zv::PointerEvent::Kind::Down, r.Center()});
    world().QueuePointer({zv::PointerEvent::Kind::Up, r.Center()});
    Frame();
  }

  // A key goes where the window build sends it: to what the interface binds it to now.
  void PressKey(zv::UiKey key) {
    // What it pressed is still there to name: objects go at the end of a frame.
    const zv::KeyBinding* target = host_.PressKeyNow(key, kScreen);
    Trace("key " + std::string(zv::ToString(key)) + ": " + (target ? target->gameObject().Name() : "nothing to press"));
    Frame();
  }

  void RunFor(double seconds) {
    // The small margin keeps rounding in the summed frame times from adding a frame at the end.
    // "wait 0" runs none, as the time is already past `end`.
    const double end = world().Time() + seconds - 1e-9;
    while (world().Time() < end) Frame();
  }

  // What keeps the game from being idle, or empty when nothing does.
  std::string BusyWith() {
    // Interface animations (pulses, count-ups) never hold the game up; scene tweens do.
    if (world().Tweens().FiniteActiveCount() > 0)
      for (zv::Component* c : world().FindAll<zv::Component>()) {
        zv::GameObject& o = c->gameObject();
        // Names the first scene object that is being tweened. The search over all components runs
        // just when some finite tween is active.
        if (!o.Find<zv::RectTransform>() && world().Tweens().IsTweening(o)) return "a tween on " + o.Name();
      }
    CarManager* cm = CarManager::instance.get();
    // sitCheck is false while passengers are boarding.
    if (cm && !cm->sitCheck) return "a boarding running";
    if (HintSearching()) return "the hint's search";
    if (Level())
      for (const auto& [id, r] : refs_) {
        const int s = StateOf(r.get());
        if (InMotion(s)) return "car " + id + " " + StateName(s);
      }
    return "";
  }
  // A hint asked for is part of what the game is doing until it answers.
  static bool HintSearching() {
    const assembly::HintController* h = assembly::HintController::instance.get();
    return h && h->gameObject().ActiveInHierarchy() &&
           (h->state() == assembly::HintController::State::Searching ||
            h->state() == assembly::HintController::State::Waiting);
  }
  // The states that pass by themselves. A queued, waiting, reserved, parked or gone car may stay
  // so for good, and counting it would keep "idle" from ending.
  static bool InMotion(int s) {
    return s == kDriving || s == kBouncing || s == kRoad || s == kApproach || s == kLeaving;
  }
  // As BusyWith counts them: tweened objects that carry components, none of them interface.
  static bool SceneObject(const zv::GameObject& o) { return !o.Components().empty() && !o.Find<zv::RectTransform>(); }
  // The same question as BusyWith, asked of what the game keeps count of and of the car states
  // the last frame's observation found, so that it walks no scene.
  bool Busy() {
    // Passes SceneObject as a filter, so the tween engine counts just the tweens BusyWith would
    // name. Change one test and the other must follow, or "idle" and its message would disagree.
    if (world().Tweens().FiniteActiveCountOn(&SceneObject) > 0) return true;
    CarManager* cm = CarManager::instance.get();
    if (cm && !cm->sitCheck) return true;
    if (HintSearching()) return true;
    if (shown_)
      for (const CarView& v : cars_)
        if (InMotion(v.state)) return true;
    return false;
  }

  void Idle(double max) {
    const double end = world().Time() + max;
    // One frame always runs first, even for "idle 0": queued input needs it to take effect, and
    // Busy reads the car states that frame's Observe stores.
    Frame();
    while (Busy() && world().Time() < end) Frame();
    // Giving up is traced, not treated as an error, and the script goes on. BusyWith does the
    // slower search here because it can name the cause.
    if (Busy()) Trace("idle: still busy after " + std::to_string(static_cast<int>(max)) + " s (" + BusyWith() + ")");
  }

  // The one place where game time advances. Ad events and pending saves are handled before the
  // game's step, analytics after it, and Observe comes last so that it reports the result of them
  // all. The watch calls enclose just the step itself.
  void Frame() {
    world().Ads().DispatchEvents(world().Time());
    // Gives values that could not be saved another try; Run opens the store without a retry
    // thread, so this is where it happens.
    if (progress_) progress_->Pump();
    if (watch_) watch_->BeforeFrame(world());
    const std::vector<audio::SoundId>& heard = host_.Frame(kScreen);
    if (watch_) watch_->AfterFrame(world());
    analytics_->WaitForChecks();
    // Late checks are held until game time reaches the given second. From then on each frame
    // completes all that are waiting, until CompleteNextCheck says there are none.
    if (o_.analytics == "late" && world().Time() >= o_.analyticsLate)
      while (analytics_->CompleteNextCheck()) {
      }
    Observe();
    // Traced after Observe, so in the output a frame's sounds follow the events of the same frame.
    for (audio::SoundId id : heard) Trace("sound " + std::string(audio::SoundBank::Name(id)));
  }

  // Compares the game with the last frame and reports what changed.
  void Observe() {
    // A new scene makes the remembered cars worthless. Clearing them lets the block below take up
    // the new level, and resetting the panel flags lets its win or fail be reported again.
    if (world().SceneLoadCount() != loads_) {
      loads_ = world().SceneLoadCount();
      Trace("scene " + std::to_string(world().ActiveSceneIndex()));
      refs_.clear();
      cars_.clear();
      winShown_ = failShown_ = false;
    }
    // Looked up once a frame: Busy() asks again after this frame's observation.
    shown_ = Level();
    if (refs_.empty())
      if (const assembly::BuiltLevel* lv = shown_) {
        // Runs once for each level, since refs_ is no longer empty afterwards. The two components
        // are looked up here and kept, to spare the search in later frames.
        for (const auto& [id, obj] : lv->cars) refs_[id] = obj;
        cars_.clear();
        for (const auto& id : lv->carOrder) {
          zv::GameObject* obj = refs_[id].get();
          cars_.push_back({id, refs_[id], obj ? obj->Find<CarMover>() : nullptr,
                           obj ? obj->Find<CarCollisionHandler>() : nullptr, -1});
        }
      }
    if (shown_) {
      for (CarView& v : cars_) {
        zv::GameObject* obj = v.obj.get();
        const int s = StateOf(obj, v.mover, v.handler);
        // Just a change is reported, so a car that passes through a state within a single frame
        // leaves no trace of it.
        if (v.state == s) continue;
        const bool first = v.state < 0;
        v.state = s;
        // Waiting in the queue or the lot is how a car normally begins and is not news; a car
        // first seen in another state is reported.
        if (first && (s == kLot || s == kQueued)) continue;
        // Indexed by state, so the order must match CarState: 7 is kParked and gives "park". A new
        // state needs its verb at the same place.
        static const char* verbs[] = {"queued", "in the lot", "reserve", "drive", "bounce",
                                      "road",   "approach",   "park",    "board", "gone"};
        Trace(std::string(verbs[s]) + " " + v.id);
      }
    }
    if (LevelManager* lm = LevelManager::instance.get()) {
      const bool win = lm->levelCompletePanel && lm->levelCompletePanel->ActiveInHierarchy();
      const bool fail = lm->levelFailPanel && lm->levelFailPanel->ActiveInHierarchy();
      // Reported in the frame the panel appears, not for as long as it shows.
      if (win && !winShown_) Trace("win");
      if (fail && !failShown_) Trace("fail");
      winShown_ = win;
      failShown_ = fail;
    }
    const auto& calls = ads_->Calls();
    // The index picks up where the last frame stopped, so each call is printed once.
    for (; adCalls_ < calls.size(); ++adCalls_) Trace("ad " + calls[adCalls_]);
    for (; urlsOpened_ < urls_.Opened().size(); ++urlsOpened_) Trace("open " + urls_.Opened()[urlsOpened_]);
    // The count is compared first, so the list of texts is fetched just in frames that added a
    // call.
    if (analytics_->CallCount() != analyticsCalls_) {
      const auto texts = analytics_->CallTexts();
      for (; analyticsCalls_ < texts.size(); ++analyticsCalls_) Trace("analytics " + texts[analyticsCalls_]);
    }
  }

  void Trace(const std::string& what) {
    if (!o_.trace) return;
    char t[32];
    // Game time in seconds. It reads 0.000 while the host is not running, as after "quit".
    std::snprintf(t, sizeof t, "%.3f", host_.Running() ? host_.World().Time() : 0.0);
    out_ << "[" << t << "] " << what << "\n";
  }

  const Options& o_;
  std::unique_ptr<assembly::GameApp> app_;
  std::unique_ptr<zv::KeyValueStore> store_;
  zv::ProgressStore* progress_ = nullptr;  // when progress is saved to a file
  std::ostream& out_;
  // May be null; Session passes none.
  FrameWatch* watch_;
  const assembly::BuiltLevel* shown_ = nullptr;  // the level shown as of the last frame
  std::unique_ptr<zv::FakeClock> clock_;
  std::unique_ptr<zv::FakeNetwork> network_;
  std::unique_ptr<zv::SeededRandom> random_;
  zv::RecordingUrlOpener urls_;
  zv::RecordingHaptics haptics_;
  std::unique_ptr<zv::ScriptedAdService> ads_;
  std::unique_ptr<zv::HouseAdService> house_;  // --ads house: declared before the world it outlives
  std::unique_ptr<zv::ScriptedAnalyticsService> analytics_;
  host::GameHost host_{*app_};  // declared after the services: its world goes first
  std::map<std::string, zv::Ref<zv::GameObject>> refs_;
  // The level's cars in file order, with the parts their state is read from and the state the
  // last frame showed (-1 before the first).
  struct CarView {
    std::string id;
    zv::Ref<zv::GameObject> obj;
    // Plain pointers into the car's object, valid for the scene they were found in; cars_ is
    // cleared when the scene changes or the application restarts.
    const CarMover* mover;
    const CarCollisionHandler* handler;
    int state;
  };
  std::vector<CarView> cars_;
  int loads_ = 0;
  int launches_ = 0;
  // How many entries of each list have been traced. The first two are set again at each launch;
  // urlsOpened_ runs on, as urls_ lives as long as the Sim.
  std::size_t adCalls_ = 0, analyticsCalls_ = 0, urlsOpened_ = 0;
  bool winShown_ = false, failShown_ = false;
};

}  // namespace

// Returns 0 when the script ran, 2 for content, a script file or a line that cannot be used, or
// whatever status the option parser stopped with.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& defaultContentDir, FrameWatch* watch, bool exitWhenDone) {
  // A disk fault set by a script ends with its run (after the store has closed).
  struct FaultReset {
    // Declared before the other locals because they are destroyed in reverse order, which puts
    // this after the Sim and its store.
    ~FaultReset() { zv::SqliteStore::InjectWriteFault(zv::StoreTrouble::None); }
  } faultReset;
  Options o;
  if (const auto status = ParseOptions(args, defaultContentDir, o, out, err)) return *status;
  std::vector<content::ContentError> errors;
  std::vector<std::string> levelPaths = o.levels;
  auto app = assembly::GameApp::Load({o.content, levelPaths}, errors);
  if (!app) {
    for (const auto& e : errors) err << "zorvane-sim: " << e.ToString() << "\n";
    return 2;
  }
  std::unique_ptr<zv::KeyValueStore> store;
  // A second, non-owning pointer, since the store itself moves into the Sim; it is good for as
  // long as `sim` lives.
  zv::ProgressStore* progress = nullptr;
  if (o.save.empty()) {
    store = std::make_unique<zv::MemoryStore>();
  } else {
    // A bad save file never stops the game: it says what it did and plays on.
    zv::ProgressStore::Options saving;
    saving.retryThread = false;  // retried from the frame loop, so runs come out the same
    auto s = zv::ProgressStore::Open(o.save, saving);
    // A problem with the save file is told on the error stream and does not change the exit
    // status.
    if (!s->StartupDetails().empty()) err << "zorvane-sim: " << s->StartupDetails() << "\n";
    progress = s.get();
    store = std::move(s);
  }
  std::ifstream file;
  std::istream* script = &in;
  if (!o.script.empty()) {
    file.open(o.script);
    if (!file) {
      err << "zorvane-sim: cannot open script " << o.script << "\n";
      return 2;
    }
    script = &file;
  }
  Sim sim(o, std::move(app), std::move(store), out, watch);
  std::string line;
  int lineNo = 0;
  const std::string name = o.script.empty() ? "<stdin>" : o.script;
  while (std::getline(*script, line)) {
    ++lineNo;
    try {
      sim.Line(line);
    } catch (const BadInput& b) {
      err << "zorvane-sim: " << name << ":" << lineNo << ": " << b.message << "\n";
      // The first bad line ends the run, so the lines after it are not played and the final JSON
      // of --json is not printed.
      return 2;
    }
  }
  sim.Finish();
  if (progress) {
    // Closed while the Sim still holds the store, so that what could not be saved can be told. The
    // status stays 0 even then.
    const std::string unsaved = progress->Close();
    if (!unsaved.empty()) err << "zorvane-sim: " << unsaved << "\n";
  }
  if (exitWhenDone) {
    // Freeing every object of the world costs a fresh process more than the rest of its exit.
    out.flush();
    err.flush();
    std::fflush(nullptr);
    // _Exit runs no destructors and flushes nothing, so the streams are flushed by hand above and
    // the progress store is already closed by now.
    std::_Exit(0);
  }
  return 0;
}

// `options` stands before `sim` on purpose: members are destroyed in reverse order, and the Sim
// refers to the options until its end.
struct Session::Impl {
  Options options;
  std::unique_ptr<Sim> sim;
};

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Session::~Session() = default;

std::unique_ptr<Session> Session::Open(const std::vector<std::string>& args, const std::string& defaultContentDir,
                                       std::ostream& out, std::string& error) {
  auto impl = std::make_unique<Impl>();
  std::ostringstream said, why;
  // Any status means there is no session, even the 0 of a help request. Its text then went to
  // `said`, which becomes the error when `why` is empty.
  if (ParseOptions(args, defaultContentDir, impl->options, said, why)) {
    error = why.str().empty() ? said.str() : why.str();
    return nullptr;
  }
  const Options& o = impl->options;
  if (!o.script.empty() || !o.save.empty()) {
    error = "a session takes its lines one by one and keeps progress in memory: no script or save file";
    return nullptr;
  }
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({o.content, o.levels}, errors);
  if (!app) {
    // All content errors are returned together, one to a line, so they can be mended in one go.
    for (const auto& e : errors) error += e.ToString() + "\n";
    return nullptr;
  }
  std::unique_ptr<zv::KeyValueStore> store = std::make_unique<zv::MemoryStore>();
  impl->sim = std::make_unique<Sim>(impl->options, std::move(app), std::move(store), out, nullptr);
  return std::unique_ptr<Session>(new Session(std::move(impl)));
}

std::string Session::Line(const std::string& line) {
  try {
    impl_->sim->Line(line);
  } catch (const BadInput& b) {
    // An empty result means the line ran, so a failure without a message must still return some
    // text.
    return b.message.empty() ? "bad line" : b.message;
  }
  return "";
}

nlohmann::json Session::State() { return impl_->sim->State(); }
nlohmann::json Session::Reach() { return impl_->sim->Reach(); }

}  // namespace zorvane::sim
