/*
 * Runs worlds in frames of 0.02 s and compares body positions, trigger reports and ray hits with
 * expected values. Contact reports travel from the physics step to a logging component, which
 * writes them to the log of the running test through a global pointer. Tests that build their own
 * worlds share that log, so they clear it before the frame they judge. Contacts are found inside a
 * frame, while the ray casts here run without one. The tables of bodies and contacts give each row
 * a fresh world, so no contact or move carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace zv {
namespace {

// The log of the running test, or null between tests, when contact handlers record nothing.
std::vector<std::string>* gLog = nullptr;

// Notes "receiver<other" for every trigger contact its object gets.
class ContactLog : public Component {
 public:
  // Optional extra reaction. It runs after the entry is logged, so a handler that destroys the
  // other object does not lose its name from the log.
  std::function<void(BoxCollider&)> onContact;

 protected:
  void OnTriggerContact(BoxCollider& other) override {
    if (gLog) gLog->push_back(gameObject().Name() + "<" + other.gameObject().Name());
    if (onContact) onContact(other);
  }
};

using Log = std::vector<std::string>;

// The tolerance applies to each axis separately; what names the table row in the failure text.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // The fixture's members die after this call, so the pointer is cleared while the log it names
  // still exists.
  void TearDown() override { gLog = nullptr; }

  // A unit box with a contact log, optionally with a kinematic body on the same object.
  BoxCollider& Box(const std::string& name, Vec3 pos, bool trigger, bool body = true, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    o.AddComponent<ContactLog>();
    // With body false the collider either has no body or uses one on an ancestor, as the shell
    // under the car does below.
    if (body) o.AddComponent<RigidBody>().isKinematic = true;
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.isTrigger = trigger;
    return c;
  }
  // Clears first, so the returned copy holds just the contacts of this one frame.
  Log Step() {
    log.clear();
    world.Frame(0.02f);
    return log;
  }

  Log log;
  World world;
};

// ---- bodies

TEST_F(PhysicsTest, FreezeFlagsHoldAxesOfNonKinematicBodies) {
  struct Case {
    const char* what;
    int constraints;  // raw numbers as level content stores them
    bool kinematic;
    bool byVelocity;  // else MovePosition
    // A zero vector means no parent.
    Vec3 parentAt;
    Vec3 expected;
  };
  const Vec3 start{1, 0, -1};
  const Vec3 target{4, 0, 3};        // a diagonal move
  // 150 * 0.02 = 3 and 200 * 0.02 = 4, which takes (1, -1) in X and Z to (4, 3), the same end as
  // the target.
  const Vec3 velocity{150, 0, 200};  // the same move in one 0.02 s step
  // The flags are bits: 2 holds X and 8 holds Z, so 10 = 2 + 8 holds both, and 14 adds the 4 of Y.
  // 112 = 16 + 32 + 64 has none of these three bits.
  const Case cases[] = {
      {"nothing frozen", 0, false, false, {}, {4, 0, 3}},
      {"X frozen (2)", 2, false, false, {}, {1, 0, 3}},
      {"Z frozen (8)", 8, false, false, {}, {4, 0, -1}},
      {"all position frozen (14)", 14, false, false, {}, start},
      {"rotation locks (112) leave position free", 112, false, false, {}, {4, 0, 3}},
      {"X frozen, by velocity", 2, false, true, {}, {1, 0, 3}},
      {"X and Z frozen (10), by velocity", 10, false, true, {}, start},
      {"kinematic goes exactly where moved", 2, true, false, {}, {4, 0, 3}},
      {"kinematic ignores velocity", 0, true, true, {}, start},
      {"under a parent: X frozen in world space", 2, false, false, {10, 0, 5}, {1, 0, 3}},
  };
  for (const Case& c : cases) {
    World w;
    GameObject* parent = nullptr;
    if (c.parentAt != Vec3(0)) {
      parent = &w.CreateObject("parent");
      parent->transform().SetPosition(c.parentAt);
    }
    GameObject& o = w.CreateObject("car", parent);
    // Set in world space after the parent is placed: under a parent at (10, 0, 5) the local
    // position becomes (-9, 0, -6). A freeze that mixed the two spaces would miss the expected
    // world X of 1.
    o.transform().SetPosition(start);
    RigidBody& rb = o.AddComponent<RigidBody>();
    rb.constraints = c.constraints;
    rb.isKinematic = c.kinematic;
    if (c.byVelocity) rb.velocity = velocity;
    else rb.MovePosition(target);
    // Both ways of moving take effect inside the frame; until then MovePosition has just stored
    // its target.
    w.Frame(0.02f);
    ExpectNear(rb.Position(), c.expected, c.what);
  }
}

TEST_F(PhysicsTest, UnfreezingAnAxisLetsTheNextMoveUseIt) {
  GameObject& car = world.CreateObject("car");
  RigidBody& rb = car.AddComponent<RigidBody>();
  rb.constraints = kFreezePositionX;  // the lane axis starts locked
  rb.MovePosition({3, 0, 4});
  world.Frame(0.02f);
  ExpectNear(rb.Position(), {0, 0, 4}, "X locked");
  // The frozen X part of the move is dropped, not kept for later, although the car did not reach X
  // = 3.
  EXPECT_FALSE(rb.HasPendingMove());

  // The old move was used up: unlocking alone does not move the car.
  rb.constraints = kFreezeNone;
  world.Frame(0.02f);
  ExpectNear(rb.Position(), {0, 0, 4}, "no move pending");

  // The X target refused before is now reached, from (0, 0, 4) to (3, 0, 6) in one frame.
  rb.MovePosition({3, 0, 6});
  world.Frame(0.02f);
  ExpectNear(rb.Position(), {3, 0, 6}, "X unlocked");
}

// ---- trigger contacts

TEST_F(PhysicsTest, ContactIsReportedOnceToBothSidesAndAgainAfterLeaving) {
  Box("a", {0, 0, 0}, true);
  // Unit boxes reach 0.5 from their centres, so these span -0.5 to 0.5 and 4.5 to 5.5 along X and
  // stay apart.
  BoxCollider& b = Box("b", {5, 0, 0}, false);
  EXPECT_EQ(Step(), Log{});

  // Placed by code between steps, like a car on a road path.
  b.transform().SetPosition({0.5f, 0, 0});
  // The solid side is told as well, and a comes first because it was created first.
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"}));
  EXPECT_EQ(Step(), Log{}) << "still overlapping is not a new contact";

  b.transform().SetPosition({5, 0, 0});
  EXPECT_EQ(Step(), Log{});
  // The boxes overlap by 0.1 in Y: b now starts at 0.4 and a ends at 0.5. The step before, with
  // the boxes apart, ended the old contact and lets this one count as new.
  b.transform().SetPosition({0, 0.9f, 0});
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"}));
}

TEST_F(PhysicsTest, ContactsGoOutInCreationOrderAndAlsoToAnAncestorsBody) {
  // Along X the sweep meets them in the reverse of creation order.
  Box("x", {0.2f, 0, 0}, true);
  Box("y", {0, 0, 0}, false);
  // The car has a body and a log but no collider of its own, so what it hears comes from its
  // child's box.
  GameObject& car = world.CreateObject("car");
  car.AddComponent<ContactLog>();
  car.AddComponent<RigidBody>().isKinematic = true;
  BoxCollider& shell = Box("shell", {-0.2f, 0, 0}, true, false, &car);
  EXPECT_EQ(shell.AttachedBody(), car.Find<RigidBody>());

  // Pairs go in the order (x,y), (x,shell), (y,shell). Within a pair the two colliders' objects
  // hear first, then the car, whose report names the other box.
  EXPECT_EQ(Step(), (Log{"x<y", "y<x",                   //
                         "x<shell", "shell<x", "car<x",  //
                         "y<shell", "shell<y", "car<y"}));
}

// A pair counts when at least one side is a trigger, at least one has a body, the two do not share
// a body and their layers may collide. The boxes stay at the origin and overlap fully, so the
// rules alone decide.
TEST_F(PhysicsTest, PairRulesDecideWhatCounts) {
  struct Case {
    const char* what;
    bool aTrigger, aBody, bTrigger, bBody;
    bool shareBody;  // both boxes are children of one body
    int offA, offB;  // a layer pair switched off (-1: none)
    bool expected;
  };
  const Case cases[] = {
      {"trigger and solid, both with bodies", true, true, false, true, false, -1, -1, true},
      {"solid and solid", false, true, false, true, false, -1, -1, false},
      {"two triggers, no body", true, false, true, false, false, -1, -1, false},
      {"trigger without body, solid with body", true, false, false, true, false, -1, -1, true},
      {"colliders of one body", true, false, true, false, true, -1, -1, false},
      {"their layer pair switched off (given the other way round)", true, true, false, true, false, 5, 3, false},
      {"another layer pair switched off", true, true, false, true, false, 3, 4, true},
  };
  for (const Case& c : cases) {
    World w;
    GameObject* parent = nullptr;
    if (c.shareBody) {
      parent = &w.CreateObject("car");
      parent->AddComponent<RigidBody>().isKinematic = true;
    }
    auto make = [&](const char* name, bool trigger, bool body, int layer) {
      GameObject& o = w.CreateObject(name, parent);
      o.AddComponent<ContactLog>();
      if (body) o.AddComponent<RigidBody>().isKinematic = true;
      BoxCollider& col = o.AddComponent<BoxCollider>();
      col.isTrigger = trigger;
      col.layer = layer;
    };
    // With a on layer 3 and b on layer 5, switching off (5, 3) must block this pair whichever way
    // round it is given, while (3, 4) leaves it alone.
    make("a", c.aTrigger, c.aBody, 3);
    make("b", c.bTrigger, c.bBody, 5);
    if (c.offA >= 0) w.Physics().SetLayerCollision(c.offA, c.offB, false);
    // The row's world logs into the fixture's log through gLog, so entries of the row before must
    // go first.
    log.clear();
    w.Frame(0.02f);
    EXPECT_EQ(log, (c.expected ? Log{"a<b", "b<a"} : Log{})) << c.what;
  }
}

TEST_F(PhysicsTest, DisabledOrDeactivatedColliderTakesNoPartAndReportsAgainWhenBack) {
  BoxCollider& a = Box("a", {0, 0, 0}, true);
  BoxCollider& b = Box("b", {0.5f, 0, 0}, false);
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"}));

  a.SetEnabled(false);
  // The collider leaves the count at once, without waiting for a frame.
  EXPECT_EQ(world.Physics().ColliderCount(), 1u);
  EXPECT_EQ(Step(), Log{});
  a.SetEnabled(true);
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"})) << "re-enabled while overlapping";
  // No frame sees the collider gone here. The repeat report therefore needs the old pair to be
  // forgotten on disabling, not by comparing one step's overlaps with the next.
  a.SetEnabled(false);
  a.SetEnabled(true);
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"})) << "off and on again between two steps";

  b.gameObject().SetActive(false);
  EXPECT_EQ(Step(), Log{});
  b.gameObject().SetActive(true);
  EXPECT_EQ(Step(), (Log{"a<b", "b<a"})) << "reactivated while overlapping";
}

// The three boxes overlap at the origin, giving the pairs (a,b), (a,c) and (b,c) in one frame. The
// first report removes b, so the step has to check again that a collider still takes part before
// it makes a later report.
TEST_F(PhysicsTest, HandlerThatRemovesTheOtherSideStopsItsReports) {
  struct Case {
    const char* what;
    std::function<void(BoxCollider&)> act;  // done by a's handler to b's collider
  };
  const Case cases[] = {
      {"destroy its object", [](BoxCollider& c) { c.world().Destroy(c.gameObject()); }},
      {"deactivate its object", [](BoxCollider& c) { c.gameObject().SetActive(false); }},
      {"disable the collider", [](BoxCollider& c) { c.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    World w;
    auto make = [&](const char* name, bool trigger) -> BoxCollider& {
      GameObject& o = w.CreateObject(name);
      o.AddComponent<ContactLog>();
      o.AddComponent<RigidBody>().isKinematic = true;
      BoxCollider& col = o.AddComponent<BoxCollider>();
      col.isTrigger = trigger;
      return col;
    };
    BoxCollider& a = make("a", true);
    BoxCollider& b = make("b", true);
    make("c", false);
    // Here c is the table row, not the box named c. The handler compares addresses, so the later
    // report about box c passes through without acting.
    a.gameObject().Find<ContactLog>()->onContact = [&](BoxCollider& other) {
      if (&other == &b) c.act(b);
    };
    log.clear();
    w.Frame(0.02f);
    // (a,b): b's side is skipped; (a,c) as usual; (b,c) not at all.
    EXPECT_EQ(log, (Log{"a<b", "a<c", "c<a"})) << c.what;
    // a and c still overlap, so their contact is old, and b must not turn up again.
    log.clear();
    w.Frame(0.02f);
    EXPECT_EQ(log, Log{}) << c.what;
  }
}

// ---- oriented boxes

TEST_F(PhysicsTest, ContactsFollowTheRotatedBoxesNotTheirBounds) {
  // Two crossed edges: a box rolled 45 degrees about X (an edge on top) below a box rolled about
  // Z (an edge underneath). Only the cross of the two edges can separate them, and turning the
  // whole pair keeps their bounds overlapping.
  const Quat turn = QuatFromEuler({30, 0, 20});
  // The right-hand rotation acts first, so the box is rolled about its own axis and then turned
  // with the pair.
  const Quat lower = turn * QuatFromEuler({45, 0, 0});
  const Quat upper = turn * QuatFromEuler({0, 0, 45});
  const Quat yaw45 = QuatFromEuler({0, 45, 0});
  struct Case {
    const char* what;
    Quat aRot;
    Vec3 aSize, aScale, aCenter;
    Quat bRot;
    Vec3 bPos, bSize;
    bool expected;
  };
  const Quat none{1, 0, 0, 0};
  const Vec3 one{1};
  // The diagonal of a unit square is 1.41421, so a rolled or yawed box reaches 0.70711 from its
  // centre. In the first row the bounds overlap from 0.5 to 0.70711, but along the diagonal a ends
  // at 0.5 and b starts at 0.70711. Two facing edges need 1.41421 between centres, so 1.6
  // separates them and 1.3 does not. The offset collider centres at 1 * 2 = 2 along the yawed X
  // and reaches 1 around it, so it holds the first small box; the second lies 1.41421 to its side.
  const Case cases[] = {
      {"bounds overlap, boxes do not", yaw45, one, one, {}, none, {1, 0, 1}, one, false},
      {"a rotated long box reaches in", yaw45, {4, 0.2f, 0.2f}, one, {}, none, yaw45 * Vec3(1.5f, 0, 0), one, true},
      {"crossed edges apart", lower, one, one, {}, upper, turn * Vec3(0, 1.6f, 0), one, false},
      {"crossed edges cut in", lower, one, one, {}, upper, turn * Vec3(0, 1.3f, 0), one, true},
      {"scaled, offset collider where it is",
       yaw45,
       one,
       Vec3(2),
       {1, 0, 0},
       none,
       yaw45 * Vec3(2, 0, 0),
       Vec3(0.2f),
       true},
      {"scaled, offset collider not where unrotated",
       yaw45,
       one,
       Vec3(2),
       {1, 0, 0},
       none,
       {2, 0, 0},
       Vec3(0.2f),
       false},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& a = w.CreateObject("a");
    a.transform().SetRotation(c.aRot);
    a.transform().SetLocalScale(c.aScale);
    a.AddComponent<ContactLog>();
    a.AddComponent<RigidBody>().isKinematic = true;
    BoxCollider& ac = a.AddComponent<BoxCollider>();
    ac.isTrigger = true;
    ac.size = c.aSize;
    ac.center = c.aCenter;
    GameObject& b = w.CreateObject("b");
    b.transform().SetRotation(c.bRot);
    b.transform().SetPosition(c.bPos);
    b.AddComponent<RigidBody>().isKinematic = true;
    b.AddComponent<BoxCollider>().size = c.bSize;
    log.clear();
    w.Frame(0.02f);
    // Object b carries no log, so a contact shows as one entry, not two.
    EXPECT_EQ(log, (c.expected ? Log{"a<b"} : Log{})) << c.what;
  }
}

TEST_F(PhysicsTest, BoxSweepingALineOfBoxesMeetsEachOnceInTurn) {
  // Enough boxes to be sorted in one go, then kept sorted as the mover overtakes them; along Z
  // the sweep also has to change axis.
  for (int axis : {0, 2}) {
    World w;
    constexpr int kCount = 40;
    Log expected;
    for (int i = 0; i < kCount; ++i) {
      GameObject& s = w.CreateObject("s" + std::to_string(i));
      Vec3 p(0.0f);
      // Boxes 3 apart and 1 wide leave gaps of 2, so the mover, also 1 wide, leaves one before it
      // meets the next.
      p[axis] = 3.0f * static_cast<float>(i);
      s.transform().SetPosition(p);
      // These have no body; the mover's body is enough to make a pair count.
      s.AddComponent<BoxCollider>().isTrigger = true;
    }
    GameObject& m = w.CreateObject("m");
    m.AddComponent<ContactLog>();
    RigidBody& rb = m.AddComponent<RigidBody>();
    rb.isKinematic = true;
    m.AddComponent<BoxCollider>();
    // One entry per box and pass: down from s39 to s0, then up again. The mover is clear of the
    // line when it turns at -5, so s0 is a new contact the second time.
    for (int i = kCount - 1; i >= 0; --i) expected.push_back("m<s" + std::to_string(i));
    for (int i = 0; i < kCount; ++i) expected.push_back("m<s" + std::to_string(i));
    log.clear();
    // From past the last box to before the first and back: the mover has to overtake every other
    // entry of the sweep both ways.
    auto moveTo = [&](float x) {
      Vec3 p(0.0f);
      p[axis] = x;
      rb.MovePosition(p);
      w.Frame(0.02f);
    };
    const float end = 3.0f * kCount + 5.0f;
    // The mover was created at the origin, on top of s0. The first call takes it to 125 within its
    // first frame, before contacts are looked for, or the log would begin with s0.
    for (float x = end; x > -5.0f; x -= 0.5f) moveTo(x);
    for (float x = -5.0f; x < end; x += 0.5f) moveTo(x);
    EXPECT_EQ(log, expected) << "axis " << axis;
  }
}

// ---- ray casts

TEST_F(PhysicsTest, RaycastFindsTheNearestBoxItMayHit) {
  // The boxes have no body and no frame runs in this test, so rays must find colliders straight
  // after they are placed.
  auto place = [&](const char* name, Vec3 pos, Vec3 euler, Vec3 size, int layer, bool trigger) {
    BoxCollider& c = Box(name, pos, trigger, false);
    c.transform().SetEulerAngles(euler);
    c.size = size;
    c.layer = layer;
    return &c;
  };
  place("trigger", {0, 0, 3}, {}, {1, 1, 0.2f}, 2, true);
  BoxCollider* near = place("near", {0, 0, 5}, {}, Vec3(1), 0, false);
  place("far", {0, 0, 10}, {}, Vec3(1), 1, false);
  place("yawed", {4, 0, 5}, {0, 45, 0}, Vec3(1), 0, false);   // a corner faces the ray
  place("rolled", {8, 0, 5}, {0, 0, 45}, Vec3(1), 0, false);  // a diamond seen along Z

  struct Case {
    const char* what;
    Vec3 origin, dir;
    float maxDistance;
    // Bit n stands for layer n: 1u << 1 leaves the box called far, on layer 1.
    std::uint32_t mask;
    bool triggers;
    const char* hit;  // nullptr: nothing
    float distance;
  };
  // Front faces lie at 3 - 0.1 = 2.9, 5 - 0.5 = 4.5 and 10 - 0.5 = 9.5. A ray starting inside a
  // box skips that box, so from Z = 5 it hits at 9.5, a distance of 4.5. The diamond holds points
  // with |dx| + |dy| up to 0.70711: 0.3 + 0.3 is inside, 0.6 + 0.6 is not. The slanted ray starts
  // 3 from the yawed centre and heads straight for a face 0.5 out, so it travels 2.5.
  const Case cases[] = {
      {"nearest is the trigger", {0, 0, 0}, {0, 0, 1}, 100, ~0u, true, "trigger", 2.9f},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 2}, 100, ~0u, true, "trigger", 2.9f},
      {"triggers skipped", {0, 0, 0}, {0, 0, 1}, 100, ~0u, false, "near", 4.5f},
      {"layer mask", {0, 0, 0}, {0, 0, 1}, 100, 1u << 1, true, "far", 9.5f},
      {"beyond max distance", {0, 0, 0}, {0, 0, 1}, 4.4f, ~0u, false, nullptr, 0},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, ~0u, true, nullptr, 0},
      {"from inside a box, the one behind", {0, 0, 5}, {0, 0, 1}, 100, ~0u, false, "far", 4.5f},
      {"onto a corner", {4, 0, 0}, {0, 0, 1}, 100, ~0u, true, "yawed", 5.0f - 0.70711f},
      {"inside the bounds, outside the diamond", {8.6f, 0.6f, 0}, {0, 0, 1}, 100, ~0u, true, nullptr, 0},
      {"through the diamond", {8.3f, 0.3f, 0}, {0, 0, 1}, 100, ~0u, true, "rolled", 4.5f},
      {"slanted onto a face", {6.12132f, 0, 7.12132f}, {-1, 0, -1}, 100, ~0u, true, "yawed", 2.5f},
  };
  for (const Case& c : cases) {
    const auto hit = world.Physics().Raycast(c.origin, c.dir, c.maxDistance, c.mask, c.triggers);
    if (!c.hit) {
      EXPECT_FALSE(hit.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.what;
    ASSERT_NE(hit->collider, nullptr) << c.what;
    EXPECT_EQ(hit->collider->gameObject().Name(), c.hit) << c.what;
    // Distances are in world units, not in lengths of the given vector, so the expected point
    // needs the unit direction.
    const Vec3 dir = glm::normalize(c.dir);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
    ExpectNear(hit->point, c.origin + dir * hit->distance, c.what);
  }

  // The next ray must see this change although no frame has run.
  near->SetEnabled(false);
  const auto hit = world.Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, ~0u, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().Name(), "far") << "a disabled collider is not hit";
}

}  // namespace
}  // namespace zv
