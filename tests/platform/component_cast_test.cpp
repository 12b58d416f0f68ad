// Finding components by type keeps each cast's answer per dynamic type: it must give what
// dynamic_cast gives for every pair of types, also when more types than it has slots take turns
// and when one type is asked for as several of its bases.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"

namespace zv {
namespace {

class Shape : public Component {};
class Round : public Shape {};
class Ball : public Round {};
template <int N>
class Plain : public Component {};
template <int N>
class Sharp : public Shape {};

// An interface beside Component: reached only by a cross cast.
class Tagged {
 public:
  virtual ~Tagged() = default;
  int tag = 7;
};
class TaggedShape : public Shape, public Tagged {};

TEST(ComponentCast, AgreesWithDynamicCastAcrossManyTypes) {
  World world;
  GameObject& o = world.CreateObject("things");
  std::vector<Component*> all = {&o.AddComponent<Shape>(),    &o.AddComponent<Round>(),    &o.AddComponent<Ball>(),
                                 &o.AddComponent<Plain<0>>(), &o.AddComponent<Plain<1>>(), &o.AddComponent<Plain<2>>(),
                                 &o.AddComponent<Plain<3>>(), &o.AddComponent<Plain<4>>(), &o.AddComponent<Plain<5>>(),
                                 &o.AddComponent<Sharp<0>>(), &o.AddComponent<Sharp<1>>(), &o.AddComponent<Sharp<2>>(),
                                 &o.AddComponent<Sharp<3>>(), &o.AddComponent<TaggedShape>()};
  // Several rounds, in both orders, so that answers kept from one round meet other types later.
  for (int round = 0; round < 4; ++round) {
    for (std::size_t k = 0; k < all.size(); ++k) {
      Component* c = all[round % 2 ? all.size() - 1 - k : k];
      const char* name = typeid(*c).name();
      EXPECT_EQ(ComponentAs<Shape>(c), dynamic_cast<Shape*>(c)) << name;
      EXPECT_EQ(ComponentAs<Round>(c), dynamic_cast<Round*>(c)) << name;
      EXPECT_EQ(ComponentAs<const Ball>(static_cast<const Component*>(c)), dynamic_cast<const Ball*>(c)) << name;
      EXPECT_EQ(ComponentAs<Plain<3>>(c), dynamic_cast<Plain<3>*>(c)) << name;
      EXPECT_EQ(ComponentAs<Tagged>(c), dynamic_cast<Tagged*>(c)) << name;
    }
  }
  EXPECT_EQ(ComponentAs<Shape>(static_cast<Component*>(nullptr)), nullptr);
  ASSERT_NE(ComponentAs<Tagged>(all.back()), nullptr);
  EXPECT_EQ(ComponentAs<Tagged>(all.back())->tag, 7);
}

TEST(ComponentCast, FindsThroughTheWorldAsBefore) {
  World world;
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Plain<0>>();
  a.AddComponent<Plain<1>>();
  Round& round = a.AddComponent<Round>();
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Plain<2>>();
  Ball& ball = b.AddComponent<Ball>();
  GameObject& off = world.CreateObject("off");
  Shape& hidden = off.AddComponent<Shape>();
  off.SetActive(false);

  EXPECT_EQ(a.Find<Shape>(), &round);
  EXPECT_EQ(b.Find<Round>(), &ball);
  EXPECT_EQ(b.Find<Plain<1>>(), nullptr);
  std::vector<Shape*> active;
  world.FindActive(active);
  EXPECT_EQ(active, (std::vector<Shape*>{&round, &ball}));
  EXPECT_EQ(world.FindAll<Shape>(), (std::vector<Shape*>{&round, &ball, &hidden}));
  EXPECT_EQ(world.FindFirstActive<Ball>(), &ball);
}

}  // namespace
}  // namespace zv
