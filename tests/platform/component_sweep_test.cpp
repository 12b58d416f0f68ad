// A component destroyed on its own leaves its object's list at the end of the frame, whatever
// else the frame destroyed, and in every later frame in which it happens again.
#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace zv {
namespace {

class Part : public Component {};

TEST(ComponentSweep, AComponentDestroyedAloneLeavesItsObjectsList) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  Part& a1 = a.AddComponent<Part>();
  Part& a2 = a.AddComponent<Part>();
  b.AddComponent<Part>();
  GameObject& doomed = world.CreateObject("doomed");
  doomed.AddComponent<Part>();
  world.Frame();

  world.Destroy(a1);
  world.Destroy(doomed);  // an object destroyed whole in the same frame
  world.Frame();
  ASSERT_EQ(a.Components().size(), 1u);
  EXPECT_EQ(a.Components()[0].get(), &a2);
  EXPECT_EQ(b.Components().size(), 1u);
  EXPECT_EQ(world.FindObject("doomed"), nullptr);

  // Again, a later frame and another object.
  world.Destroy(*b.Find<Part>());
  world.Frame();
  EXPECT_TRUE(b.Components().empty());
  world.Destroy(a2);
  world.Frame();
  EXPECT_TRUE(a.Components().empty());
}

}  // namespace
}  // namespace zv
