// The game in a browser tab: a WebGL 2 canvas drawn by the shared renderer, saved progress in
// local storage, pointer input (mouse and touch) from the page, pause while the tab is hidden.
// The page (index.html) sizes the canvas and forwards its events to the exported functions.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/GameApp.h"
#include "app/audio/GameSounds.h"
#include "app/audio/OpenAlOutput.h"
#include "app/audio/SoundBank.h"
#include "app/render/GlRenderer.h"
#include "app/web/WebServices.h"
#include "platform/core/World.h"
#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/input/ScenePointerRouter.h"
#include "platform/presentation/Camera.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/WebStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

namespace zorvane::web {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContent = "/content";

class WebGame {
 public:
  explicit WebGame(std::unique_ptr<assembly::GameApp> app)
      : app_(std::move(app)), random_(static_cast<std::uint32_t>(std::random_device{}())) {}

  ~WebGame() {
    world_.reset();
    renderer_.reset();
  }

  bool Start(std::string* error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.antialias = true;
    // Keeps the last frame readable, for screenshots and the page's own checks.
    attrs.preserveDrawingBuffer = true;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
      *error = "this browser gives no WebGL 2 context";
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = std::make_unique<render::GlRenderer>();
    if (!renderer_->Init(std::string(kContent) + "/fonts/DejaVuSans.ttf", error)) return false;

    assembly::ResetProcessState();
    world_ = std::make_unique<zv::World>(
        zv::WorldServices{&store_, &clock_, &network_, &urls_, &random_, &haptics_, &ads_, &analytics_});
    ads_.Attach(*world_);
    world_->SetPointerRouter(&router_);
    router_.SetScreenSize(CanvasSize());
    app_->Install(*world_);
    sounds_ = std::make_unique<audio::GameSounds>(*app_);
    std::string why;
    if (!sound_.Open(bank_, &why)) std::printf("zorvane: playing without sound (%s)\n", why.c_str());
    world_->LoadScene(assembly::GameApp::kLoadingScene);
    last_ = emscripten_get_now();
    return true;
  }

  void Frame() {
    if (paused_ || quit_) return;
    const double now = emscripten_get_now();
    const float dt = std::clamp(static_cast<float>((now - last_) / 1000.0), 0.0f, 0.1f);
    last_ = now;
    const zv::Vec2 size = CanvasSize();
    router_.SetScreenSize(size);
    store_.Pump();  // retries what local storage refused
    world_->Frame(dt);
    const auto& ids = sounds_->Observe(*world_);
    if (!sounds_->SoundOn()) sound_.StopAll();
    for (audio::SoundId id : ids) sound_.Play(id);
    renderer_->Draw(*world_, static_cast<int>(size.x), static_cast<int>(size.y));
    ++frames_;
  }

  // Canvas pixels, as the page computed them from the event.
  void Pointer(bool down, float x, float y) {
    if (!world_ || quit_) return;
    world_->QueuePointer({down ? zv::PointerEvent::Kind::Down : zv::PointerEvent::Kind::Up, {x, y}});
  }

  void Hidden(bool hidden) {
    if (!world_ || quit_ || hidden == paused_) return;
    paused_ = hidden;
    sound_.SetPaused(hidden);
    if (hidden) {
      world_->Pause();
    } else {
      world_->Resume();
      last_ = emscripten_get_now();  // no jump in game time after a pause
    }
  }

  void Quit() {
    if (!world_ || quit_) return;
    quit_ = true;
    world_->Quit();
  }

  // What the page and its test read: the level flow's counters, saved progress, and where the
  // clickable buttons and the tappable cars are on the canvas (pixels).
  std::string State() {
    nlohmann::json s;
    const zv::Vec2 size = CanvasSize();
    s["canvas"] = {size.x, size.y};
    s["frames"] = frames_;
    s["paused"] = world_ && world_->IsPaused();
    s["persistent"] = store_.Persistent();
    s["levelNo"] = store_.GetInt("Level no", 0);
    s["coins"] = store_.GetInt("Coin", 0);
    s["unsaved"] = store_.PendingCount();
    s["notice"] = "";  // the save notice as the player sees it
    if (world_)
      for (zv::Text* t : world_->FindActive<zv::Text>())
        if (t->gameObject().Name() == "saveNoticeText") s["notice"] = t->text;
    LevelManager* lm = LevelManager::instance.get();
    s["levelManager"] = nullptr;
    if (lm) {
      s["levelManager"] = {
          {"won", lm->levelCompletePanel && lm->levelCompletePanel->ActiveInHierarchy()},
          {"failed", lm->levelFailPanel && lm->levelFailPanel->ActiveInHierarchy()},
          {"levelCoin", lm->levelCoin},
          {"isTouch", LevelManager::isTouch},
      };
    }
    CarManager* cm = CarManager::instance.get();
    s["carManager"] = nullptr;
    if (cm) {
      s["carManager"] = {{"totalLevelCars", cm->totalLevelCars},
                         {"currentLevelCars", cm->currentLevelCars},
                         {"carsOnPoint", cm->carsOnPoint}};
    }
    nlohmann::json buttons = nlohmann::json::array();
    if (world_) {
      for (zv::Button* b : world_->FindActive<zv::Button>()) {
        if (zv::WhyNotClickable(*b, size) != zv::ClickBlocker::None) continue;
        const zv::Vec2 c = zv::ComputeScreenRect(b->gameObject(), size).Center();
        buttons.push_back({{"name", b->gameObject().Name()}, {"x", c.x}, {"y", c.y}});
      }
    }
    s["buttons"] = buttons;
    nlohmann::json cars = nlohmann::json::array();
    zv::Camera* cam = world_ ? zv::Camera::Main(*world_) : nullptr;
    for (const assembly::BuiltLevel& lv : app_->BuiltLevels()) {
      if (!cam || !lv.root || !lv.root->ActiveInHierarchy()) continue;
      for (const std::string& id : lv.carOrder) {
        zv::GameObject* car = lv.cars.at(id).get();  // gone once it left
        auto* mover = car ? car->Find<CarMover>() : nullptr;
        if (!car || !car->ActiveInHierarchy() || !mover) continue;
        const zv::Vec2 at = cam->WorldToScreenPoint(car->transform().Position() + zv::Vec3(0, 0.7f, 0), size);
        cars.push_back({{"id", id}, {"x", at.x}, {"y", at.y}, {"blocked", mover->isBlockCar}});
      }
    }
    s["cars"] = cars;
    return s.dump();
  }

 private:
  zv::Vec2 CanvasSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
  }

  std::unique_ptr<assembly::GameApp> app_;
  // The services outlive the world, which is reset first.
  zv::WebStore store_;
  zv::SystemClock clock_;
  WebNetwork network_;
  WebUrlOpener urls_;
  WebHaptics haptics_;
  zv::HouseAdService ads_;
  WebAnalytics analytics_;
  zv::SeededRandom random_;
  zv::ScenePointerRouter router_;
  audio::SoundBank bank_;
  audio::OpenAlOutput sound_;  // the browser's OpenAL is Web Audio
  std::unique_ptr<audio::GameSounds> sounds_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<render::GlRenderer> renderer_;
  std::unique_ptr<zv::World> world_;
  double last_ = 0;
  long frames_ = 0;
  bool paused_ = false, quit_ = false;
};

WebGame* game = nullptr;

// clang-format off
EM_JS(void, zv_web_report_error, (const char* text), {
  var t = UTF8ToString(text);
  console.error("zorvane: " + t);
  if (typeof Module.onGameError === "function") Module.onGameError(t);
});
// clang-format on

void Fail(const std::string& why) { zv_web_report_error(why.c_str()); }

void Tick() {
  if (game) game->Frame();
}

}  // namespace
}  // namespace zorvane::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void zorvane_pointer(int down, float x, float y) {
  if (zorvane::web::game) zorvane::web::game->Pointer(down != 0, x, y);
}

EMSCRIPTEN_KEEPALIVE void zorvane_visibility(int hidden) {
  if (zorvane::web::game) zorvane::web::game->Hidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void zorvane_quit() {
  if (zorvane::web::game) zorvane::web::game->Quit();
}

// JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zorvane_state() {
  static std::string last;
  last = zorvane::web::game ? zorvane::web::game->State() : "null";
  return last.c_str();
}

}  // extern "C"

int main() {
  using namespace zorvane;
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({web::kContent, {}}, errors);
  if (!app) {
    std::string all = "the game content is broken:";
    for (const auto& e : errors) all += "\n" + e.ToString();
    web::Fail(all);
    return 1;
  }
  // Lives for the page: the main loop below never returns to tear it down.
  web::game = new web::WebGame(std::move(app));
  std::string why;
  if (!web::game->Start(&why)) {
    web::Fail(why);
    return 1;
  }
  emscripten_set_main_loop(web::Tick, 0, false);
  return 0;
}
