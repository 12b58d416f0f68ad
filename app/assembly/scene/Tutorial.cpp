#include "app/assembly/scene/Tutorial.h"

#include <string>

#include "Scripts/Tutorial.h"
#include "app/assembly/Glue.h"
#include "app/assembly/Moments.h"

namespace zorvane::assembly {

namespace {

constexpr zv::Vec2 kMarkSize{1, 1};  // the tutorial's node and its points only mark places

}  // namespace

void BuildTutorial(GameSceneParts& p) {
  // The hand's places are for the level's own camera on a 1080 x 1920 screen: the hand sits under
  // the tutorial's node, which follows the lot as it is framed.
  if (p.built.empty() || p.levels.front().tutorial.empty()) return;
  UiKit& ui = p.ui;
  zv::GameObject& hud = *p.hud;
  const auto& steps = p.levels.front().tutorial;

  zv::GameObject& tut = ui.Node("Tutorial", hud, kBottomLeft, {0, 0}, kMarkSize);
  tut.Find<zv::RectTransform>()->pivot = {0.0f, 0.0f};
  p.tutorialOverlay = &tut;
  auto& tutorial = tut.AddComponent<Tutorial>();
  // The node the tutorial moves marks the car's place; the picture and the line hang beside it.
  zv::GameObject& hand = ui.Node("hand", tut, kBottomLeft, steps.front().at, kMarkSize);
  tutorial.hand = hand.Find<zv::RectTransform>();
  const auto& lotCars = p.built.front().cars;
  if (const auto first = lotCars.find(steps.front().car); first != lotCars.end() && first->second)
    DressTutorialHand(ui, hand, tutorial, steps.front().at, *first->second, *p.built.front().cameraPose,
                      p.built.front().fieldOfView);
  hand.SetActive(false);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const content::TutorialPointData& place = steps[i];
    tutorial.points.emplace_back(
        *ui.Node("Tutorial point " + std::to_string(i + 1), hud, kBottomLeft, place.at, kMarkSize)
             .Find<zv::RectTransform>());
    const auto car = lotCars.find(place.car);
    tutorial.cars.push_back(car == lotCars.end() ? zv::Ref<zv::GameObject>() : car->second);
  }
  tut.SetActive(false);
  if (zv::GameObject* first = p.built.front().root) first->AddComponent<ShowWhileActive>().target = tut;
}

}  // namespace zorvane::assembly
