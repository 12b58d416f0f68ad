// Wiring mistakes are loud: required scene fields left unset are named after the scene is built,
// and, in builds with checks on, going through an empty reference or building a scene with an
// unset required field stops with how to fix it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/RunState.h"
#include "platform/core/Wiring.h"
#include "platform/testing/TestWorld.h"

namespace zv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Gauge : public Component {
 public:
  Ref<GameObject> needle;
  Ref<GameObject> glass;  // may be absent: not required
  std::vector<Ref<GameObject>> marks;
  void DeclareRequiredFields(RequiredFields& f) const override { f.Need("needle", needle).Need("marks", marks); }
};

TEST(Wiring, UnsetRequiredFieldsAreNamedWithTheirObjectAndComponent) {
  testing::TestWorld t;
  Gauge* g = nullptr;
  GameObject* mark = nullptr;
  t.Build([&] {
    GameObject& hidden = t.world.CreateObject("Dashboard");
    g = &t.world.CreateObject("Speed", &hidden).AddComponent<Gauge>();
    hidden.SetActive(false);  // inactive subtrees are checked too
    mark = &t.world.CreateObject("Mark");
  });
  EXPECT_THAT(UnsetSceneFields(t.world), ElementsAre("Speed: Gauge.needle", "Speed: Gauge.marks"));

  g->needle = t.world.CreateObject("Needle");
  g->marks = {Ref<GameObject>(*mark)};
  EXPECT_THAT(UnsetSceneFields(t.world), IsEmpty());
  // A list with an entry gone counts as unset.
  t.world.Destroy(*mark);
  t.Step();
  EXPECT_THAT(UnsetSceneFields(t.world), ElementsAre("Speed: Gauge.marks"));
}

#if ZV_CHECKS_ON
TEST(WiringDeathTest, AnEmptyReferenceUsedStopsWithHowToFixIt) {
  Ref<Gauge> none;
  EXPECT_DEATH((void)none->needle, "wiring mistake.*never set this field.*RequiredFields");
}

TEST(WiringDeathTest, ASceneBuiltWithAnUnsetFieldStopsAndNamesIt) {
  testing::TestWorld t;
  t.world.RegisterScene(3, "Dials", [](World& w) { w.CreateObject("Speed").AddComponent<Gauge>(); });
  t.world.LoadScene(3);
  t.Step();
  EXPECT_DEATH(AssertSceneWired(UnsetSceneFields(t.world), "dials"),
               "dials scene was built with required fields unset:\\s+Speed: Gauge.needle");
}

TEST(WiringDeathTest, CreatingUnderADestroyedParentStops) {
  testing::TestWorld t;
  GameObject& parent = t.world.CreateObject("Parent");
  t.world.Destroy(parent);
  EXPECT_DEATH(t.world.CreateObject("Child", &parent), "CreateObject under a parent that is destroyed");
}
#endif

}  // namespace
}  // namespace zv
