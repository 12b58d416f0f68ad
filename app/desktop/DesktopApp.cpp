#include "app/desktop/DesktopApp.h"
#include "app/desktop/DataFolder.h"
#include "app/desktop/Gallery.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "Source/Scripts/Cars/CarMover.h"
#include "app/assembly/GameApp.h"
#include "app/audio/GameSounds.h"
#include "app/audio/SoundBank.h"
#include "app/host/GameHost.h"
#if ZV_WITH_OPENAL
#include "app/audio/OpenAlOutput.h"
#endif
#include "app/render/GlRenderer.h"
#include "platform/cli/CommandLine.h"
#include "platform/core/World.h"
#include "platform/device/Clock.h"
#include "platform/device/Haptics.h"
#include "platform/device/Network.h"
#include "platform/device/Random.h"
#include "platform/device/UrlOpener.h"
#include "platform/presentation/Camera.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/Widgets.h"

namespace zorvane::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// Set by SIGTERM, SIGINT or SIGHUP (a logout, Ctrl+C in the terminal, a kill): the window then
// closes as if its close button was pressed, so the game's quit still runs and saves.
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void AskToStop(int) { stopAsked = 1; }

class Desktop final : public GalleryHost {
 public:
  Desktop(const DesktopOptions& o, std::unique_ptr<assembly::GameApp> app, std::unique_ptr<zv::ProgressStore> store,
          const std::filesystem::path& dataDir)
      : o_(o),
        app_(std::move(app)),
        store_(std::move(store)),
        analytics_(dataDir, clock_),
        random_(static_cast<std::uint32_t>(std::random_device{}())) {
    // An error nobody catches becomes a crash report in the data folder once the analytics
    // start-up has turned fatal reporting on.
    zv::LocalAnalyticsService::InstallTerminateHandler(analytics_);
  }

  ~Desktop() override {
    host_.Stop();
    renderer_.reset();
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
  }

  // False (with a message) when there is no display or no GL ES 3 context.
  bool OpenWindow(std::string* error) {
    glfwSetErrorCallback([](int, const char* text) { lastGlfwError() = text ? text : ""; });
    if (!glfwInit()) {
      *error = "no display (" + lastGlfwError() + ")";
      return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SAMPLES, std::getenv("ZV_MSAA") ? 4 : 0);
    window_ = glfwCreateWindow(o_.width, o_.height, "Zorvane", nullptr, nullptr);
    if (!window_) {
      glfwWindowHint(GLFW_SAMPLES, 0);
      window_ = glfwCreateWindow(o_.width, o_.height, "Zorvane", nullptr, nullptr);
    }
    if (!window_) {
      *error = "cannot open an OpenGL ES 3 window (" + lastGlfwError() + ")";
      return false;
    }
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(Scripted() ? 0 : 1);
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
      if (button != GLFW_MOUSE_BUTTON_LEFT) return;
      double x = 0, y = 0;
      glfwGetCursorPos(w, &x, &y);
      static_cast<Desktop*>(glfwGetWindowUserPointer(w))->Pointer(action == GLFW_PRESS, x, y);
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
      if (action != GLFW_PRESS) return;
      auto* desk = static_cast<Desktop*>(glfwGetWindowUserPointer(w));
      if (key == GLFW_KEY_ESCAPE) desk->Key(zv::UiKey::Back);
      else if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) desk->Key(zv::UiKey::Confirm);
    });
    // Sizes are kept as the window reports their changes: asking for them is a round trip to the
    // display server, which is still busy with the last frame's swap, and cost more than the
    // whole frame of game logic.
    {
      int w = 0, h = 0;
      glfwGetWindowSize(window_, &w, &h);
      windowSize_ = {w, h};
      glfwGetFramebufferSize(window_, &w, &h);
      framebufferSize_ = {w, h};
    }
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
      static_cast<Desktop*>(glfwGetWindowUserPointer(w))->windowSize_ = {width, height};
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
      static_cast<Desktop*>(glfwGetWindowUserPointer(w))->framebufferSize_ = {width, height};
    });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
      static_cast<Desktop*>(glfwGetWindowUserPointer(w))->Iconified(iconified == GLFW_TRUE);
    });
    renderer_ = std::make_unique<render::GlRenderer>();
    if (!renderer_->Init(o_.fontPath, error)) return false;
    return true;
  }

  void StartGame() {
    // The gallery plays online, so that its shots show the same ads on every machine.
    zv::Network* network = o_.galleryScript.empty() ? static_cast<zv::Network*>(&network_) : &galleryNetwork_;
    host_.Start(
        {store_.get(), &clock_, network, &urls_, &random_, &haptics_, &ads_, &analytics_, &ads_},
        o_.benchLevel > 0 ? assembly::GameApp::kLevelSceneBase + o_.benchLevel : assembly::GameApp::kLoadingScene);
#if ZV_WITH_OPENAL
    std::string why;
    if (!sound_.Open(bank_, &why)) std::cerr << "zorvane: playing without sound (" << why << ")\n";
#else
    std::cerr << "zorvane: playing without sound (built without OpenAL)\n";
#endif
  }

  // The window's loop until it is closed.
  int Play() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, AskToStop);
    auto last = Clock::now();
    while (!glfwWindowShouldClose(window_) && !stopAsked) {
      if (iconified_) {
        glfwWaitEventsTimeout(0.25);  // a stop asked by a signal is seen within a quarter second
        last = Clock::now();          // no jump in game time after a pause
        continue;
      }
      glfwPollEvents();
      const auto now = Clock::now();
      const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
      last = now;
      Step(dt);
    }
    host_.Quit();
    return 0;
  }

  // Opens the game, clicks the start button if it is offered, taps a car through the pointer
  // path and checks that the car drives out of its place.
  int Autotest() {
    RunSeconds(2.0);
    // Menu, level map, confirmation, then the start hint: whichever is offered next, as a player
    // would, until level 1 is on screen and nothing covers it.
    const char* const path[] = {"PlayButton", "LevelButton 1", "Play", "StartGame"};
    for (int round = 0; round < 8; ++round) {
      zv::Button* next = nullptr;
      for (const char* name : path)
        if (zv::Button* b = FindButton(name);
            b && zv::WhyNotClickable(*b, FramebufferSize()) == zv::ClickBlocker::None) {
          next = b;
          break;
        }
      if (!next) break;
      std::cout << "autotest: clicking " << next->gameObject().Name() << "\n";
      const bool toMap = next->gameObject().Name() == "PlayButton";
      ClickAt(zv::ComputeScreenRect(next->gameObject(), FramebufferSize()).Center());
      RunSeconds(1.5);
      // The level map too, beside the level's shot.
      if (toMap) Screenshot((std::filesystem::path(o_.autotestShot).parent_path() / "map.png").string());
    }
    const assembly::BuiltLevel* level = ShownLevel();
    if (!level) return Fail("no level is shown");
    zv::GameObject* car = nullptr;
    std::string id;
    for (const std::string& cid : level->carOrder) {
      zv::GameObject* c = level->cars.at(cid).get();
      auto* mover = c ? c->Find<CarMover>() : nullptr;
      if (c && c->ActiveInHierarchy() && mover && !mover->isBlockCar) {
        car = c;
        id = cid;
        break;
      }
    }
    if (!car) return Fail("the level has no car to tap");
    zv::Ref<zv::GameObject> carRef(*car);
    const zv::Vec3 start = car->transform().Position();
    zv::Camera* cam = zv::Camera::Main(host_.World());
    if (!cam) return Fail("no camera");
    const zv::Vec2 at = cam->WorldToScreenPoint(start + zv::Vec3(0, 0.7f, 0), FramebufferSize());
    std::cout << "autotest: tapping car " << id << " at pixel (" << at.x << ", " << at.y << ")\n";
    ClickAt(at);
    RunSeconds(0.6);
    Screenshot(o_.autotestShot);
    RunSeconds(2.4);
    const zv::GameObject* after = carRef.get();
    const float moved = after ? glm::length(after->transform().Position() - start) : 1e9f;
    std::cout << "autotest: car " << id << (after ? " moved " + std::to_string(moved) : std::string(" is gone"))
              << "; frame time mean " << MeanMs() << " ms, worst " << worstMs_ << " ms\n";
    if (moved < 2.0f) return Fail("the tapped car did not leave its place");
    // Esc pauses and resumes through the keys' path, at the window's own size.
    for (const bool shown : {true, false}) {
      Key(zv::UiKey::Back);
      RunSeconds(0.2);
      const zv::GameObject* pause = FindObject("PauseGameScreen");
      if (!pause || zv::IsVisible(*pause) != shown)
        return Fail(shown ? "Esc did not pause the game" : "Esc did not resume the game");
    }
    std::cout << "autotest: Esc paused and resumed\n";
    if (!HouseAdsShot((std::filesystem::path(o_.autotestShot).parent_path() / "ads.png").string()))
      return Fail("the house interstitial did not show");
    host_.Quit();
    std::cout << "autotest: passed\n";
    return 0;
  }

  // The house ads as players see them, straight from the provider (no pacing): the banner and
  // an interstitial over the level, in one shot.
  bool HouseAdsShot(const std::string& path) {
    const DeploymentSettings& settings = app_->Settings();
    auto banner = ads_.CreateBanner(settings.bannerAdUnitId, zv::AdSize::Banner(), zv::AdPosition::Bottom);
    banner->Load({});
    std::unique_ptr<zv::AdInterstitial> ad;
    ads_.LoadInterstitial(settings.interstitialAdUnitId, {},
                          [&](std::unique_ptr<zv::AdInterstitial> a, const zv::AdError*) { ad = std::move(a); });
    RunSeconds(0.5);
    banner->Show();
    if (!ad || !ad->CanShow()) return false;
    ad->Show();
    RunSeconds(0.5);
    Screenshot(path);
    const bool shown = ads_.OnScreen() != nullptr;
    std::cout << "autotest: house ads shot at " << path << "\n";
    return shown;
  }

  // Times the frames of one level.
  int Bench() {
    RunSeconds(1.0);
    frames_ = 0;
    totalMs_ = worstMs_ = logicMs_ = 0;
    RunSeconds(5.0);
    Screenshot(o_.benchShot);
    std::cout << "bench: level " << o_.benchLevel << ", " << frames_ << " frames, mean " << MeanMs()
              << " ms (game logic " << (frames_ ? logicMs_ / frames_ : 0.0) << " ms), worst " << worstMs_ << " ms ("
              << renderer_->SceneVertexCount() << " scene and " << renderer_->UiVertexCount()
              << " interface vertices)\n";
    host_.Quit();
    return 0;
  }

  // Plays into the game scene, where the analytics start-up runs when online, then fails with an
  // error nobody catches: the crash reporter's check.
  [[noreturn]] void CrashCheck() {
    RunSeconds(4.0);
    std::cout << "crash check: throwing an error nobody catches\n" << std::flush;
    throw std::runtime_error("crash check: an error nobody catches");
  }

  int Gallery(const std::string& script) {
    const int status = PlayGallery(*this, script, o_.galleryDir, std::cout, std::cerr);
    host_.Quit();
    return status;
  }

  bool Scripted() const {
    return !o_.autotestShot.empty() || o_.benchLevel > 0 || o_.crashCheck || !o_.galleryScript.empty();
  }

  // What the gallery plays through: the same paths as the autotest's.
  zv::World& GalleryWorld() override { return host_.World(); }
  const assembly::GameApp& GalleryApp() override { return *app_; }
  zv::Vec2 GallerySize() override { return FramebufferSize(); }
  // Only the shots are looked at, and each shot draws its own frame: drawing every frame under a
  // software renderer made the gallery the slowest test by far. The frames between are followed.
  void GalleryFrame() override {
    glfwPollEvents();
    Step(1.0f / 60.0f, false);
  }
  void GalleryClick(zv::Vec2 pixel) override { ClickAt(pixel); }
  void GalleryKey(zv::UiKey key) override { Key(key); }
  bool GalleryShot(const std::string& path) override {
    Screenshot(path);
    return std::filesystem::exists(path);
  }

 private:
  static std::string& lastGlfwError() {
    static std::string e;
    return e;
  }

  zv::Vec2 WholeFramebuffer() const {
    return {static_cast<float>(std::max(framebufferSize_.x, 1)), static_cast<float>(std::max(framebufferSize_.y, 1))};
  }

  // The game's screen: the whole window, or on a window wider than 3:4 a portrait column of
  // that shape centred in it.
  zv::Vec2 FramebufferSize() const {
    const zv::Vec2 fb = WholeFramebuffer();
    return {std::max(1.0f, std::min(fb.x, std::floor(fb.y * 3.0f / 4.0f))), fb.y};
  }
  float ColumnLeft() const { return std::floor((WholeFramebuffer().x - FramebufferSize().x) * 0.5f); }

  // Window coordinates to the game's pixels (they differ on high-density screens).
  zv::Vec2 ToPixels(double x, double y) const {
    const int ww = windowSize_.x, wh = windowSize_.y;
    const zv::Vec2 fb = WholeFramebuffer();
    const float sx = ww > 0 ? fb.x / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? fb.y / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx - ColumnLeft(), static_cast<float>(y) * sy};
  }

  void Pointer(bool down, double x, double y) {
    if (host_.Running()) host_.Pointer(down, ToPixels(x, y));
  }

  // Keys wait for the next frame, where the interface decides what they reach.
  void Key(zv::UiKey key) {
    if (host_.Running() && !iconified_) host_.Key(key);
  }

  void Iconified(bool on) {
    if (iconified_ == on || !host_.Running()) return;
    iconified_ = on;
    if (on) host_.Pause();
    else host_.Resume();
#if ZV_WITH_OPENAL
    sound_.SetPaused(on);
#endif
  }

  void Step(float dt, bool draw = true) {
    const auto t0 = Clock::now();
    const zv::Vec2 fb = FramebufferSize();
    const auto& sounds = host_.Frame(dt, fb);
    const auto t1 = Clock::now();
    logicMs_ += std::chrono::duration<double, std::milli>(t1 - t0).count();
    PlaySounds(sounds);
    if (!draw) {
      renderer_->Follow(host_.World(), static_cast<int>(fb.x), static_cast<int>(fb.y));
      return;
    }
    DrawColumn();
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ++frames_;
    totalMs_ += ms;
    worstMs_ = std::max(worstMs_, ms);
    glfwSwapBuffers(window_);
  }

  // The game in its column; the window's sides beside it stay dark.
  void DrawColumn() {
    const zv::Vec2 fb = FramebufferSize();
    const int left = static_cast<int>(ColumnLeft());
    if (left > 0) {
      glViewport(0, 0, static_cast<int>(WholeFramebuffer().x), static_cast<int>(fb.y));
      glClearColor(0.11f, 0.14f, 0.19f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      glScissor(left, 0, static_cast<int>(fb.x), static_cast<int>(fb.y));
    }
    renderer_->Draw(host_.World(), static_cast<int>(fb.x), static_cast<int>(fb.y), left);
    glDisable(GL_SCISSOR_TEST);
  }

  void PlaySounds(const std::vector<audio::SoundId>& ids) {
#if ZV_WITH_OPENAL
    if (!host_.SoundOn()) sound_.StopAll();
    for (audio::SoundId id : ids) sound_.Play(id);
#else
    (void)ids;
#endif
  }

  void RunSeconds(double seconds) {
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      glfwPollEvents();
      Step(dt);
    }
  }

  // The scripted clicks enter where the mouse's do: window coordinates into the pointer handler.
  void ClickAt(zv::Vec2 pixel) {
    const int ww = windowSize_.x, wh = windowSize_.y;
    const zv::Vec2 fb = WholeFramebuffer();
    const double x = (pixel.x + ColumnLeft()) * ww / fb.x, y = pixel.y * wh / fb.y;
    Pointer(true, x, y);
    Step(1.0f / 60.0f);
    Pointer(false, x, y);
    Step(1.0f / 60.0f);
  }

  zv::Button* FindButton(std::string_view name) const {
    for (zv::Button* b : host_.World().FindActive<zv::Button>())
      if (b->gameObject().Name() == name) return b;
    return nullptr;
  }

  zv::GameObject* FindObject(std::string_view name) const {
    for (zv::RectTransform* r : host_.World().FindActive<zv::RectTransform>())
      if (r->gameObject().Name() == name) return &r->gameObject();
    return nullptr;
  }

  const assembly::BuiltLevel* ShownLevel() const { return host_.Level(); }

  void Screenshot(const std::string& path) {
    if (path.empty()) return;
    const zv::Vec2 fb = WholeFramebuffer();
    const int w = static_cast<int>(fb.x), h = static_cast<int>(fb.y);
    // Read back the frame just drawn, before it is swapped away.
    DrawColumn();
    const auto pixels = renderer_->ReadPixels(w, h);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4))
      std::cerr << "zorvane: cannot write the screenshot " << path << "\n";
    else std::cout << "screenshot: " << path << "\n";
  }

  int Fail(const std::string& why) {
    std::cerr << "autotest: FAILED: " << why << "\n";
    Screenshot(o_.autotestShot);
    host_.Quit();
    return 1;
  }

  double MeanMs() const { return frames_ ? totalMs_ / frames_ : 0.0; }

  const DesktopOptions& o_;
  std::unique_ptr<assembly::GameApp> app_;
  // The services outlive the world, which is declared last and reset first.
  std::unique_ptr<zv::ProgressStore> store_;
  zv::SystemClock clock_;
  zv::SystemNetwork network_;
  zv::FakeNetwork galleryNetwork_{true};
  zv::SystemUrlOpener urls_;
  zv::NullHaptics haptics_;
  zv::HouseAdService ads_;
  zv::LocalAnalyticsService analytics_;
  zv::SeededRandom random_;
  GLFWwindow* window_ = nullptr;
  std::unique_ptr<render::GlRenderer> renderer_;
  audio::SoundBank bank_;
#if ZV_WITH_OPENAL
  audio::OpenAlOutput sound_;
#endif
  host::GameHost host_{*app_};  // declared after the services: its world goes first
  bool iconified_ = false;
  struct Size {
    int x = 0, y = 0;
  };
  Size windowSize_, framebufferSize_;  // screen coordinates, pixels
  long frames_ = 0;
  double totalMs_ = 0, worstMs_ = 0, logicMs_ = 0;
};

// Fills `o` from the command line; an exit status when the program stops there (help, version,
// a mistake).
std::optional<int> Parse(const std::vector<std::string>& args, const std::string& contentDir, DesktopOptions& o) {
  using zv::cli::UsageError;
  o.contentDir = contentDir;
  zv::cli::Parser cli("zorvane", ZV_VERSION, "[options]");
  cli.Option("--content", "DIR", "the content folder", [&](const std::string& v) { o.contentDir = v; })
      .Option("--font", "FILE", "the interface font (default: fonts/DejaVuSans.ttf in the content)",
              [&](const std::string& v) { o.fontPath = v; })
      .Option("--data", "DIR", "where progress is saved (default: $XDG_DATA_HOME/zorvane)",
              [&](const std::string& v) { o.dataDir = v; })
      .Option("--size", "WxH", "window size (default 540x960)",
              [&](const std::string& v) {
                if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64 ||
                    o.width > 8192 || o.height > 8192)
                  throw UsageError{"--size expects WIDTHxHEIGHT, got \"" + v + "\""};
              })
      .Option("--autotest", "SHOT.png", "scripted check: level 1 from the menu, a tap, screenshots",
              [&](const std::string& v) { o.autotestShot = v; })
      .Option("--bench", {"LEVEL", "SHOT.png"}, "frame times of a level, and a screenshot",
              [&](const std::vector<std::string>& v) {
                o.benchLevel = std::atoi(v[0].c_str());
                if (o.benchLevel < 1) throw UsageError{"--bench needs a level number from 1"};
                o.benchShot = v[1];
              })
      .Option("--gallery", {"SCRIPT", "DIR"}, "plays a gallery script, saving its shots into DIR",
              [&](const std::vector<std::string>& v) {
                o.galleryScript = v[0];
                o.galleryDir = v[1];
              })
      .Flag("--crash-check", "plays into the game, then fails with an error nobody catches (a crash report)",
            [&] { o.crashCheck = true; })
      .Epilogue(
          "Keys: Esc goes back (closes the open panel, pauses or resumes play), Enter presses the\n"
          "panel's main button.\n"
          "Exit status: 0 fine, 1 the scripted check failed, 2 bad options or content, 3 no display.");
  if (auto status = cli.Parse(args, std::cout, std::cerr)) return status;
  if (o.fontPath.empty()) o.fontPath = o.contentDir + "/fonts/DejaVuSans.ttf";
  return std::nullopt;
}

}  // namespace

int Run(const std::vector<std::string>& args, const std::string& defaultContentDir) {
  DesktopOptions o;
  if (const auto status = Parse(args, defaultContentDir, o)) return *status;
  std::vector<content::ContentError> errors;
  auto app = assembly::GameApp::Load({o.contentDir, {}}, errors);
  if (!app) {
    for (const auto& e : errors) std::cerr << "zorvane: " << e.ToString() << "\n";
    return 2;
  }
  if (o.benchLevel > static_cast<int>(app->Levels().size())) {
    std::cerr << "zorvane: --bench: there are " << app->Levels().size() << " levels\n";
    return 2;
  }
  std::string dataDir =
      o.dataDir.empty() ? DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : o.dataDir;
  // A bad save file, a folder that cannot be made, no home folder at all or a second copy of the
  // game never stops the game: the store plays on and the notice in the window tells the player.
  auto store = dataDir.empty()
                   ? zv::ProgressStore::InMemory(
                         "there is no folder for saved progress (set HOME or XDG_DATA_HOME, or pass --data DIR)")
                   : zv::ProgressStore::Open(dataDir + "/progress.db");
  if (!store->StartupDetails().empty()) std::cerr << "zorvane: " << store->StartupDetails() << "\n";
  zv::ProgressStore& progress = *store;
  std::string gallery;
  if (!o.galleryScript.empty()) {
    std::ifstream in(o.galleryScript);
    if (!in) {
      std::cerr << "zorvane: --gallery: cannot read " << o.galleryScript << "\n";
      return 2;
    }
    gallery.assign(std::istreambuf_iterator<char>(in), {});
    // Saved progress to start from, as the simulator's --set writes it.
    for (const GallerySetting& s : GallerySettings(gallery)) {
      if (s.value.size() >= 2 && s.value.front() == '"') store->SetString(s.key, s.value.substr(1, s.value.size() - 2));
      else if (s.value.find('.') != std::string::npos) store->SetFloat(s.key, std::strtof(s.value.c_str(), nullptr));
      else store->SetInt(s.key, std::atoi(s.value.c_str()));
    }
  }
  std::string why;
  Desktop desk(o, std::move(app), std::move(store), dataDir);
  if (!desk.OpenWindow(&why)) {
    std::cerr << "zorvane: " << why << "\n"
              << "zorvane: the game needs a desktop session (or run it under a virtual display: xvfb-run -a)\n";
    return 3;
  }
  desk.StartGame();
  if (o.crashCheck) desk.CrashCheck();
  const int status = !o.galleryScript.empty()  ? desk.Gallery(gallery)
                     : !o.autotestShot.empty() ? desk.Autotest()
                     : o.benchLevel > 0        ? desk.Bench()
                                               : desk.Play();
  const std::string unsaved = progress.Close();
  if (!unsaved.empty()) std::cerr << "zorvane: " << unsaved << "\n";
  return status;
}

}  // namespace zorvane::desktop
