// The per-frame and fixed-step hooks run from lists of live components: these pin that the lists
// behave as a walk over every component in creation order would, also while hooks change them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace zv {
namespace {

class Ticker : public Component {
 public:
  std::string name;
  std::vector<std::string>* log = nullptr;
  std::function<void()> onFrame;  // runs after logging, once

 protected:
  void OnFixedStep() override { log->push_back("fixed " + name); }
  void OnFrame() override {
    log->push_back(name);
    if (auto f = std::move(onFrame)) {
      onFrame = nullptr;
      f();
    }
  }
};

// A type with no hooks of its own: the world learns that and drops it from both lists.
class Quiet : public Component {};

struct Scene {
  World world;
  std::vector<std::string> log;
  std::vector<Ticker*> t;

  explicit Scene(int n) {
    for (int i = 0; i < n; ++i) {
      auto& o = world.CreateObject("o" + std::to_string(i));
      o.AddComponent<Quiet>();
      auto& k = o.AddComponent<Ticker>();
      k.name = std::string(1, static_cast<char>('a' + i));
      k.log = &log;
      t.push_back(&k);
    }
    world.Frame(World::kFixedStep);  // first runs; no time left over for a fixed step
    log.clear();
  }
  std::vector<std::string> FrameLog(float dt = 0) {  // no fixed step unless dt holds one
    log.clear();
    world.Frame(dt);
    return log;
  }
};

using Log = std::vector<std::string>;

TEST(HookLists, ChangesMadeDuringTheWalkActAsOnAWalkOverEveryComponent) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> arrange;  // sets a hook of `a` or `b` to act during the walk
    Log thisFrame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"disabling a later one skips it at once",
       [](Scene& s) { s.t[0]->onFrame = [&s] { s.t[2]->SetEnabled(false); }; },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"disabling an earlier one takes effect next frame",
       [](Scene& s) { s.t[2]->onFrame = [&s] { s.t[0]->SetEnabled(false); }; },
       {"a", "b", "c", "d"},
       {"b", "c", "d"}},
      {"re-enabling a later one reaches it in the same walk",
       [](Scene& s) {
         s.t[3]->SetEnabled(false);
         s.t[1]->onFrame = [&s] { s.t[3]->SetEnabled(true); };
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"an object activated ahead of the walk is reached in creation order",
       [](Scene& s) {
         s.t[2]->gameObject().SetActive(false);
         s.t[0]->onFrame = [&s] { s.t[2]->gameObject().SetActive(true); };
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"a component made during the walk first runs next frame",
       [](Scene& s) {
         s.t[1]->onFrame = [&s] {
           auto& k = s.t[0]->gameObject().AddComponent<Ticker>();
           k.name = "new";
           k.log = &s.log;
         };
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "new"}},
      {"destroying a later object still runs it this frame, as before its removal",
       [](Scene& s) { s.t[0]->onFrame = [&s] { s.world.Destroy(s.t[3]->gameObject()); }; },
       {"a", "b", "c", "d"},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    Scene s(4);
    c.arrange(s);
    EXPECT_EQ(s.FrameLog(), c.thisFrame) << c.what;
    EXPECT_EQ(s.FrameLog(), c.nextFrame) << c.what;
  }
}

TEST(HookLists, ComponentsOffAndOnAgainKeepCreationOrderInBothHooks) {
  Scene s(4);
  s.t[1]->SetEnabled(false);
  s.t[0]->gameObject().SetActive(false);
  s.FrameLog();
  s.t[0]->gameObject().SetActive(true);
  s.t[1]->SetEnabled(true);
  EXPECT_EQ(s.FrameLog(World::kFixedStep), (Log{"fixed a", "fixed b", "fixed c", "fixed d", "a", "b", "c", "d"}));
  // Many frames on, the hookless components were dropped and nothing else changed.
  for (int i = 0; i < 5; ++i) s.FrameLog();
  EXPECT_EQ(s.FrameLog(World::kFixedStep), (Log{"fixed a", "fixed b", "fixed c", "fixed d", "a", "b", "c", "d"}));
}

}  // namespace
}  // namespace zv
