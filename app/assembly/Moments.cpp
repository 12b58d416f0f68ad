/*
 * Adds display parts to panels and a hand object that the caller has already made, then hands the
 * new labels and picture to LevelManager or Tutorial through their fields. The two panels each get
 * a Moment, which times their effect, and a label. The tutorial hand is laid out from the car's
 * place on the 1080 x 1920 reference screen, so it belongs under the overlay that LotFraming
 * moves.
 */
#include "app/assembly/Moments.h"

#include "Scripts/Tutorial.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/Moment.h"
#include "app/assembly/TutorialCallout.h"
#include "app/assembly/scene/SceneKit.h"

namespace zorvane::assembly {

namespace {
// PlaceCallout and the nodes built from its answer must use these same sizes.
constexpr zv::Vec2 kHandSize{150, 150}, kLineSize{660, 84};
constexpr float kLineFont = 42.0f, kGap = 14.0f;
}  // namespace

void DressWinPanel(UiKit& ui, zv::GameObject& win, LevelManager& lm, zv::Vec2 nameAt) {
  // Setting the kind after adding is enough: OnEnable only stamps the time.
  win.AddComponent<Moment>().kind = Moment::Kind::Confetti;
  zv::Text& name = ui.Label("levelCompleteNameText", win, kCentre, nameAt, {900, 80}, "", 56);
  name.color = kGold;
  lm.levelCompleteNameText = name;
}

void DressFailPanel(UiKit& ui, zv::GameObject& fail, LevelManager& lm, zv::Vec2 reasonAt) {
  fail.AddComponent<Moment>().kind = Moment::Kind::LitLot;
  zv::Text& reason = ui.Label("levelFailReasonText", fail, kCentre, reasonAt, {1000, 80}, "", 50);
  reason.color = kWhite;
  lm.levelFailReasonText = reason;
}

void DressTutorialHand(UiKit& ui, zv::GameObject& hand, Tutorial& tutorial, zv::Vec2 place, const zv::GameObject& car,
                       const zv::GameObject& cameraPose, float fieldOfView) {
  const zv::Rect body = CarOnReferenceScreen(car, cameraPose, fieldOfView);
  const Callout c = PlaceCallout(body, {{0, 0}, {1080, 1920}}, kHandSize, kLineSize, kGap);
  // The hand sits at the car's place; its children keep the callout's offsets from there.
  zv::Image& picture =
      ui.Picture("handPicture", hand, kCentre, c.hand.Center() - place, kHandSize, c.below ? "hand" : "hand-down");
  picture.raycastTarget = false;
  // The pulse grows the hand from its fingertip, which stays on the car's edge.
  if (auto* rt = picture.gameObject().Find<zv::RectTransform>()) {
    rt->pivot = {0.5f, c.below ? 1.0f : 0.0f};
    // The position places the pivot, so it changes along with it: keeping the centre's offset
    // would shift the 150-high picture by 75.
    rt->anchoredPosition = c.fingertip - place;
  }
  tutorial.pulse = picture.gameObject();
  // A sibling of the picture, not its child, so the pulse leaves the text's size alone.
  zv::GameObject& line = ui.Node("tutorialLine", hand, kCentre, c.line.Center() - place, kLineSize);
  auto& bubble = line.AddComponent<zv::Image>();
  bubble.sprite = "bubble";
  bubble.color = {0.08f, 0.10f, 0.16f, 0.88f};
  bubble.raycastTarget = false;
  auto& text = line.AddComponent<zv::Text>();
  text.text = Tr(Ui::TutorialLine);
  text.fontSize = kLineFont;
  text.alignment = zv::TextAlign::Center;
  text.color = kWhite;
  text.raycastTarget = false;
}

}  // namespace zorvane::assembly
