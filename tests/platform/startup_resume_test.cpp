#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace zv {
namespace {

std::vector<std::string>* gLog = nullptr;

class Listener : public Component {
 protected:
  void OnFirstRun() override { gLog->push_back(gameObject().Name() + ":first"); }
  void OnAppPause(bool p) override { gLog->push_back(gameObject().Name() + (p ? ":pause" : ":resume")); }
};

// A start-up that spans scene loads: the resume waits for its end, then reaches the scene built in
// that frame, after its first runs, and never comes twice.
TEST(StartupResume, AHeldResumeReachesWhatExistsWhenStartUpEnds) {
  std::vector<std::string> log;
  gLog = &log;
  {
    World world;
    world.RegisterScene(0, "Loading", [](World& w) { w.CreateObject("loading").AddComponent<Listener>(); });
    world.RegisterScene(1, "Game", [](World& w) {
      w.CreateObject("game").AddComponent<Listener>();
      w.EndStartup();
    });
    world.HoldStartupResume();
    world.LoadScene(0);
    world.Frame();
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"loading:first"})) << "no resume while start-up runs";
    log.clear();
    world.LoadScene(1);
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"game:first", "game:resume"}));
    log.clear();
    world.LoadScene(1);
    world.Frame();
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"game:first"})) << "once per launch";
  }
  gLog = nullptr;
}

}  // namespace
}  // namespace zv
