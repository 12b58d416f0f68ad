// The physics step keeps each collider's body between steps; adding a body, or moving a collider
// under one, must still count from the next step on.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace zv {
namespace {

// Counts contact calls on its own object, so a test can tell one contact from several.
class Contacts : public Component {
 public:
  int count = 0;

 protected:
  void OnTriggerContact(BoxCollider&) override { ++count; }
};

// Both ways give the box a body through an ancestor, never on the box itself, and only after steps
// have run without one. An answer of "no body" kept from those steps would leave the count at 0.
TEST(BodyLookup, ABodyGainedAfterStepsStartsContacts) {
  struct Case {
    const char* what;
    std::function<void(World&, GameObject& holder, GameObject& box)> gainBody;
  };
  const Case cases[] = {
      {"a body added to the box's parent",
       [](World&, GameObject& holder, GameObject&) { holder.AddComponent<RigidBody>().isKinematic = true; }},
      {"the box moved under an object with a body",
       [](World& w, GameObject&, GameObject& box) {
         // The holder stays without a body here, so the contact can come only from the new parent.
         GameObject& carrier = w.CreateObject("carrier");
         carrier.AddComponent<RigidBody>().isKinematic = true;
         box.transform().SetParent(&carrier);
       }},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& holder = world.CreateObject("holder");
    GameObject& box = world.CreateObject("box", &holder);
    box.AddComponent<BoxCollider>().isTrigger = true;
    auto& seen = box.AddComponent<Contacts>();
    GameObject& wall = world.CreateObject("wall");
    wall.AddComponent<BoxCollider>().isTrigger = true;
    // The two triggers are never moved and overlap from the start; what is lacking for a contact
    // is a body.
    for (int i = 0; i < 5; ++i) world.Frame(World::kFixedStep);
    ASSERT_EQ(seen.count, 0) << "no body on either side: no contact";
    c.gainBody(world, holder, box);
    world.Frame(World::kFixedStep);
    // One step since the change, so exactly one call.
    EXPECT_EQ(seen.count, 1) << c.what;
  }
}

}  // namespace
}  // namespace zv
