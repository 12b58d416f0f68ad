/*
 * Plays a text script against a GalleryHost, one line at a time. PlayGallery feeds each line to a
 * Player, which turns it into frames, clicks, keys or shots on the host; the game is reached only
 * through that host. `set` lines go a separate way: GallerySettings collects them for the caller,
 * and the player passes over them. A line that finds nothing to act on is counted and the script
 * goes on, while a malformed line ends it.
 */
#include "app/desktop/Gallery.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "app/assembly/GameApp.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/presentation/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::desktop {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Thrown for a line that is wrong as written, whatever the game is doing. A well-formed line whose
// target is missing returns false instead.
struct BadLine {
  std::string message;
};

// Cuts the line at the first '#' before splitting, so a blank or comment-only line gives an empty
// list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// What follows the command word, spaces kept: button names have them ("LevelButton 3").
std::string Rest(const std::string& line) {
  std::string s = line.substr(0, line.find('#'));
  const auto start = s.find_first_not_of(" \t");
  const auto space = s.find_first_of(" \t", start);
  // A lone command word has nothing after it.
  if (space == std::string::npos) return "";
  s = s.substr(s.find_first_not_of(" \t", space));
  // Trailing '\r' goes too, as getline leaves it on scripts with CRLF line ends. "click
  // LevelButton 3  # go" gives "LevelButton 3".
  return s.substr(0, s.find_last_not_of(" \t\r") + 1);
}

double Number(const std::string& text, const std::string& what) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // A leftover character at `end` rejects text such as "5s". The range test is negated so that
  // NaN, which fails both comparisons, is rejected as well.
  if (text.empty() || *end || !(v >= 0 && v < 3600)) throw BadLine{what + " expects seconds, got \"" + text + "\""};
  return v;
}

// Keeps references to the host and the output stream, so both must outlive it. It remembers
// nothing from line to line; what a line changes is in the game itself.
class Player {
 public:
  Player(GalleryHost& host, std::string outDir, std::ostream& out) : host_(host), dir_(std::move(outDir)), out_(out) {}

  // False when the line could not act on the game as it is.
  bool Line(const std::string& line) {
    const auto w = Words(line);
    if (w.empty() || w[0] == "set") return true;  // settings were written before the first frame
    const std::string& cmd = w[0];
    if (cmd == "wait") {
      if (w.size() != 2) throw BadLine{"wait takes SECONDS"};
      Run(Number(w[1], "wait"));
    } else if (cmd == "frames") {
      if (w.size() != 2) throw BadLine{"frames takes N"};
      for (int i = 0, n = std::atoi(w[1].c_str()); i < n; ++i) host_.GalleryFrame();
    } else if (cmd == "idle") {
      Idle(w.size() > 1 ? Number(w[1], "idle") : 30.0);
    } else if (cmd == "click") {
      return Click(Rest(line));
    } else if (cmd == "tap") {
      if (w.size() != 2) throw BadLine{"tap takes CAR"};
      return Tap(w[1]);
    } else if (cmd == "key") {
      if (w.size() != 2 || (w[1] != "escape" && w[1] != "enter")) throw BadLine{"key takes escape or enter"};
      host_.GalleryKey(w[1] == "escape" ? zv::UiKey::Back : zv::UiKey::Confirm);
      // The key waits for the next frame, so one is played here and the following line sees its
      // effect.
      host_.GalleryFrame();
    } else if (cmd == "shot") {
      if (w.size() != 2) throw BadLine{"shot takes NAME"};
      return host_.GalleryShot((std::filesystem::path(dir_) / (w[1] + ".png")).string());
    } else {
      throw BadLine{"unknown line \"" + cmd + "\""};
    }
    return true;
  }

 private:
  zv::World& world() { return host_.GalleryWorld(); }

  void Run(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.005 s gives none.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) host_.GalleryFrame();
  }

  // A button is clicked where it shows, through the window's mouse path, as a player would.
  bool Click(const std::string& name) {
    // When several active buttons share the name, the last one found is used.
    zv::Button* button = nullptr;
    for (zv::Button* b : world().FindActive<zv::Button>())
      if (b->gameObject().Name() == name) button = b;
    const zv::Vec2 size = host_.GallerySize();
    // The message tells a button that is not there from one that is there but blocked. Either way
    // a frame is played and the line counts as missed.
    if (!button || zv::WhyNotClickable(*button, size) != zv::ClickBlocker::None) {
      out_ << "gallery: click " << name << ": "
           << (button ? zv::ToString(zv::WhyNotClickable(*button, size)) : std::string_view("no such button shows"))
           << "\n";
      host_.GalleryFrame();
      return false;
    }
    host_.GalleryClick(zv::ComputeScreenRect(button->gameObject(), size).Center());
    return true;
  }

  const assembly::BuiltLevel* Level() {
    for (const assembly::BuiltLevel& lv : host_.GalleryApp().BuiltLevels())
      if (lv.root && lv.root->ActiveInHierarchy()) return &lv;
    return nullptr;
  }

  // A car is tapped at the middle of its press box, seen through the camera.
  bool Tap(const std::string& id) {
    const assembly::BuiltLevel* lv = Level();
    // Without a level the iterator is only a placeholder of the right type; the next line tests lv
    // before comparing it.
    const auto it = lv ? lv->cars.find(id) : decltype(lv->cars)::const_iterator{};
    zv::GameObject* car = lv && it != lv->cars.end() ? it->second.get() : nullptr;
    zv::Camera* cam = zv::Camera::Main(world());
    if (!car || !car->ActiveInHierarchy() || !cam) {
      out_ << "gallery: tap " << id << ": no such car in the lot\n";
      host_.GalleryFrame();
      return false;
    }
    // The fallback aim, 0.7 above the car's origin, for a car without an input collider.
    zv::Vec3 at = car->transform().Position() + zv::Vec3(0, 0.7f, 0);
    if (const auto* h = car->Find<CarCollisionHandler>(); h && h->_inputCollider)
      at = h->_inputCollider->WorldBox().center;
    host_.GalleryClick(cam->WorldToScreenPoint(at, host_.GallerySize()));
    return true;
  }

  // Leaves interface objects out of the wait: a tween on something with a RectTransform does not
  // keep Busy true.
  static bool SceneObject(const zv::GameObject& o) { return !o.Components().empty() && !o.Find<zv::RectTransform>(); }

  // As the simulator's idle: until no car moves, no boarding runs and no scene tween runs.
  bool Busy() {
    if (world().Tweens().FiniteActiveCountOn(&SceneObject) > 0) return true;
    CarManager* cm = CarManager::instance.get();
    if (cm && !cm->sitCheck) return true;
    const assembly::BuiltLevel* lv = Level();
    if (!lv) return false;
    for (const auto& [id, ref] : lv->cars) {
      zv::GameObject* obj = ref.get();
      // Cars that are gone or not yet active cannot hold up the wait.
      if (!obj || !obj->ActiveInHierarchy()) continue;
      const auto* m = obj->Find<CarMover>();
      const auto* h = obj->Find<CarCollisionHandler>();
      if (!m || !h) continue;
      // With addToPointCheck set, a car is at rest only while carsOnParkingPoint lists it.
      // Otherwise it counts as leaving and so as busy, the same split GameHost::StateOf makes
      // between Parked and Leaving.
      if (m->addToPointCheck) {
        bool parked = false;
        if (cm)
          for (const auto& c : cm->carsOnParkingPoint) parked |= c.get() == obj;
        if (!parked) return true;
      } else if (h->onRoad || m->IsMoving() || m->IsBouncing()) {
        return true;
      }
    }
    return false;
  }

  // The first frame is unconditional, so that input from the line before can set things moving
  // before Busy is asked. The default of 30 s allows up to 1800 more frames; running out of them
  // is not a miss.
  void Idle(double max) {
    host_.GalleryFrame();
    for (int i = 0; Busy() && i < static_cast<int>(max * 60.0); ++i) host_.GalleryFrame();
  }

  GalleryHost& host_;
  std::string dir_;
  std::ostream& out_;
};

}  // namespace

std::vector<GallerySetting> GallerySettings(const std::string& script) {
  std::vector<GallerySetting> sets;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    const auto w = Words(line);
    if (w.empty() || w[0] != "set") continue;
    const std::string kv = Rest(line);
    // Splits at the last '=', so a key may hold one itself: "set a=b=3" gives key "a=b" and value
    // "3". A line without '=' or with nothing before it is skipped without a message.
    const auto eq = kv.rfind('=');
    if (eq == std::string::npos || eq == 0) continue;
    sets.push_back({kv.substr(0, eq), kv.substr(eq + 1)});
  }
  return sets;
}

int PlayGallery(GalleryHost& host, const std::string& script, const std::string& outDir, std::ostream& out,
                std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  Player player(host, outDir, out);
  std::istringstream in(script);
  int lineNo = 0, missed = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts blank and comment lines too, so the number in a message matches the script's own.
    ++lineNo;
    try {
      if (!player.Line(line)) {
        err << "gallery: line " << lineNo << " did not act: " << line << "\n";
        ++missed;
      }
    } catch (const BadLine& b) {
      err << "gallery: line " << lineNo << ": " << b.message << "\n";
      // Stops at once, so a bad line gives 2 even when earlier lines were missed.
      return 2;
    }
  }
  return missed ? 1 : 0;
}

}  // namespace zorvane::desktop
