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

#include "app/assembly/GameApp.h"
#include "app/audio/OpenAlOutput.h"
#include "app/audio/SoundBank.h"
#include "app/host/GameHost.h"
#include "app/render/GlRenderer.h"
#include "app/web/WebServices.h"
#include "platform/core/World.h"
#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/services/HouseAdService.h"
#include "platform/store/WebStore.h"
#include "platform/ui/Keys.h"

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
    host_.Stop();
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

    host_.Start({&store_, &clock_, &network_, &urls_, &random_, &haptics_, &ads_, &analytics_, &ads_});
    std::string why;
    if (!sound_.Open(bank_, &why)) std::printf("zorvane: playing without sound (%s)\n", why.c_str());
    last_ = emscripten_get_now();
    return true;
  }

  void Frame() {
    if (paused_ || host_.Quitted()) return;
    const double now = emscripten_get_now();
    const float dt = std::clamp(static_cast<float>((now - last_) / 1000.0), 0.0f, 0.1f);
    last_ = now;
    const zv::Vec2 size = CanvasSize();
    store_.Pump();  // retries what local storage refused
    const auto& ids = host_.Frame(dt, size);
    if (!host_.SoundOn()) sound_.StopAll();
    for (audio::SoundId id : ids) sound_.Play(id);
    renderer_->Draw(host_.World(), static_cast<int>(size.x), static_cast<int>(size.y));
  }

  // Canvas pixels, as the page computed them from the event.
  void Pointer(bool down, float x, float y) { host_.Pointer(down, {x, y}); }

  // Esc and Enter wait for the next frame, where the interface decides what they reach.
  void Key(zv::UiKey key) {
    if (host_.Running() && !paused_) host_.Key(key);
  }

  void Hidden(bool hidden) {
    if (!host_.Running() || host_.Quitted() || hidden == paused_) return;
    paused_ = hidden;
    sound_.SetPaused(hidden);
    if (hidden) {
      host_.Pause();
    } else {
      host_.Resume();
      last_ = emscripten_get_now();  // no jump in game time after a pause
    }
  }

  void Quit() { host_.Quit(); }

  std::string DailyText(int year, int month, int day) const { return app_->DailyText(year, month, day); }

  // What the page and its test read: the host's snapshot (the simulator prints the same), with
  // the canvas and where progress is kept.
  std::string State() {
    if (!host_.Running()) return "null";
    const zv::Vec2 size = CanvasSize();
    nlohmann::json s = host_.State(size);
    s["canvas"] = {size.x, size.y};
    s["persistent"] = store_.Persistent();
    s["unsaved"] = store_.PendingCount();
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
  audio::SoundBank bank_;
  audio::OpenAlOutput sound_;  // the browser's OpenAL is Web Audio
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<render::GlRenderer> renderer_;
  host::GameHost host_{*app_};  // declared after the services: its world goes first
  double last_ = 0;
  bool paused_ = false;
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

bool trapNextFrame = false;  // the browser tests' stand-in for a fault deep in the game

void Tick() {
  if (trapNextFrame) __builtin_trap();
  if (game) game->Frame();
}

}  // namespace
}  // namespace zorvane::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void zorvane_pointer(int down, float x, float y) {
  if (zorvane::web::game) zorvane::web::game->Pointer(down != 0, x, y);
}

// 0: Esc (back), 1: Enter (the main button).
EMSCRIPTEN_KEEPALIVE void zorvane_key(int key) {
  if (zorvane::web::game && (key == 0 || key == 1))
    zorvane::web::game->Key(key == 0 ? zv::UiKey::Back : zv::UiKey::Confirm);
}

EMSCRIPTEN_KEEPALIVE void zorvane_visibility(int hidden) {
  if (zorvane::web::game) zorvane::web::game->Hidden(hidden != 0);
}

// For the browser tests: the next frame traps (a WebAssembly "unreachable"), as a fault deep in
// the game would.
EMSCRIPTEN_KEEPALIVE void zorvane_test_trap_next_frame() { zorvane::web::trapNextFrame = true; }

// Ends the frame loop and runs nothing of the game: the page calls it when a frame failed.
EMSCRIPTEN_KEEPALIVE void zorvane_stop() { emscripten_cancel_main_loop(); }

EMSCRIPTEN_KEEPALIVE void zorvane_quit() {
  if (zorvane::web::game) zorvane::web::game->Quit();
}

// JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zorvane_state() {
  static std::string last;
  last = zorvane::web::game ? zorvane::web::game->State() : "null";
  return last.c_str();
}

// The daily level file a date makes (yyyy, mm, dd), as the menu's daily level would be made
// from it; valid until the next call. The test holds its bytes beside the native build's.
EMSCRIPTEN_KEEPALIVE const char* zorvane_daily(int year, int month, int day) {
  static std::string last;
  last = zorvane::web::game ? zorvane::web::game->DailyText(year, month, day) : std::string();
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
