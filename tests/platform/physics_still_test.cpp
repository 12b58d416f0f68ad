// The physics step keeps the bounds of colliders that did not move and the answers for pairs of
// them: whatever else can change a pair without a transform moving must still count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace zv {
namespace {

class Seen : public Component {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void OnTriggerContact(BoxCollider& other) override {
    if (log) log->push_back(gameObject().Name() + "<" + other.gameObject().Name());
  }
};

struct Lot {
  World world;
  std::vector<std::string> log;

  BoxCollider& Box(const std::string& name, Vec3 pos, bool trigger, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    o.AddComponent<Seen>().log = &log;
    o.AddComponent<RigidBody>().isKinematic = true;
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.isTrigger = trigger;
    return c;
  }
  std::vector<std::string> Steps(int n = 1) {
    log.clear();
    for (int i = 0; i < n; ++i) world.Frame(World::kFixedStep);
    return log;
  }
};

using Log = std::vector<std::string>;

TEST(PhysicsStill, AChangeThatMovesNoTransformStillStartsAContact) {
  struct Case {
    const char* what;
    // Sets up two colliders that do not touch; `change` makes them touch without moving either.
    std::function<void(Lot&, BoxCollider&a, BoxCollider&b)> setUp, change;
  };
  const auto apart = [](Lot&, BoxCollider&, BoxCollider&) {};
  const Case cases[] = {
      {"the box grows", apart,
       [](Lot&, BoxCollider& a, BoxCollider&) {
         a.size = {6, 1, 1};
       }},
      {"the box's centre shifts", apart,
       [](Lot&, BoxCollider& a, BoxCollider&) {
         a.center = {2.5f, 0, 0};
       }},
      {"a solid becomes a trigger",
       [](Lot&, BoxCollider& a, BoxCollider& b) {
         a.center = {2.5f, 0, 0};
         a.isTrigger = b.isTrigger = false;
       },
       [](Lot&, BoxCollider& a, BoxCollider&) { a.isTrigger = true; }},
      {"the box goes to a layer that meets the other's",
       [](Lot& l, BoxCollider& a, BoxCollider&) {
         a.center = {2.5f, 0, 0};
         a.layer = 7;
         l.world.Physics().SetLayerCollision(7, 0, false);
       },
       [](Lot&, BoxCollider& a, BoxCollider&) { a.layer = 3; }},
      {"the two layers are let meet",
       [](Lot& l, BoxCollider& a, BoxCollider&) {
         a.center = {2.5f, 0, 0};
         a.layer = 7;
         l.world.Physics().SetLayerCollision(7, 0, false);
       },
       [](Lot& l, BoxCollider&, BoxCollider&) { l.world.Physics().SetLayerCollision(7, 0, true); }},
  };
  for (const Case& c : cases) {
    Lot lot;
    BoxCollider& a = lot.Box("a", {0, 0, 0}, true);
    BoxCollider& b = lot.Box("b", {3, 0, 0}, true);
    c.setUp(lot, a, b);
    ASSERT_EQ(lot.Steps(5), Log{}) << c.what;
    c.change(lot, a, b);
    EXPECT_EQ(lot.Steps(), (Log{"a<b", "b<a"})) << c.what;
    EXPECT_EQ(lot.Steps(5), Log{}) << c.what << ": reported once";
  }
}

TEST(PhysicsStill, AParentMovingCarriesItsCollidersIntoAndOutOfContact) {
  Lot lot;
  GameObject& carrier = lot.world.CreateObject("carrier");
  lot.Box("a", {0, 0, 0}, true, &carrier);
  lot.Box("b", {3, 0, 0}, false);
  ASSERT_EQ(lot.Steps(3), Log{});
  carrier.transform().SetPosition({2.5f, 0, 0});
  EXPECT_EQ(lot.Steps(), (Log{"a<b", "b<a"}));
  carrier.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(lot.Steps(), Log{});
  carrier.transform().SetPosition({2.5f, 0, 0});
  EXPECT_EQ(lot.Steps(), (Log{"a<b", "b<a"})) << "left, then met again";
}

// Two boxes at rest in contact stay in it while a third drives past both and meets each in turn:
// the resting pair is neither lost nor reported again.
TEST(PhysicsStill, APairAtRestKeepsItsContactWhileAnotherBoxMoves) {
  Lot lot;
  lot.Box("a", {0, 0, 0}, true);
  lot.Box("b", {0.5f, 0, 0}, false);
  GameObject& mover = lot.Box("m", {0.25f, 0, -5}, true).gameObject();
  EXPECT_EQ(lot.Steps(), (Log{"a<b", "b<a"}));
  Log met;
  for (int z = -4; z <= 5; ++z) {
    mover.transform().SetPosition({0.25f, 0, static_cast<float>(z)});
    for (const std::string& s : lot.Steps()) met.push_back(s);
  }
  EXPECT_EQ(met, (Log{"a<m", "m<a", "b<m", "m<b"}));
  // The resting pair is still known: taking b away and back makes it new again.
  lot.world.FindObject("b")->SetActive(false);
  EXPECT_EQ(lot.Steps(), Log{});
  lot.world.FindObject("b")->SetActive(true);
  EXPECT_EQ(lot.Steps(), (Log{"a<b", "b<a"}));
}

// Two boxes driving past each other along a row of resting ones: each meets the other once and
// every resting box once, though only the two of them are tested step by step.
TEST(PhysicsStill, TwoMovingBoxesAmongManyAtRestMeetEachOtherAndEachBoxOnce) {
  Lot lot;
  constexpr int kCount = 12;
  for (int i = 0; i < kCount; ++i) {
    GameObject& s = lot.world.CreateObject("s" + std::to_string(i));
    s.transform().SetPosition({3.0f * static_cast<float>(i), 0, 0});
    s.AddComponent<BoxCollider>().isTrigger = true;
  }
  GameObject& a = lot.Box("a", {-5, 0, 0}, false).gameObject();
  GameObject& b = lot.Box("b", {40, 0, 0}, true).gameObject();
  Log all;
  for (float x = -5; x <= 40; x += 0.5f) {
    a.transform().SetPosition({x, 0, 0});
    b.transform().SetPosition({35 - x, 0, 0});
    for (const std::string& e : lot.Steps()) all.push_back(e);
  }
  const auto count = [&](const std::string& e) { return std::count(all.begin(), all.end(), e); };
  EXPECT_EQ(count("a<b"), 1);
  EXPECT_EQ(count("b<a"), 1);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(count("a<s" + std::to_string(i)), 1) << i;
    EXPECT_EQ(count("b<s" + std::to_string(i)), 1) << i;
  }
  EXPECT_EQ(all.size(), 2u + 2u * kCount);
}

}  // namespace
}  // namespace zv
