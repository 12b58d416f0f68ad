/*
 * Puts the component that frames the opening level's lot on the camera object, and feeds it that
 * level's pose, field of view and view bounds with the interface pieces around it. Those pieces
 * are dereferenced here, so they must exist; just the tutorial overlay may be null.
 */
#include "app/assembly/scene/Framing.h"

#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/UI/Screens/GameButtonScreen.h"
#include "app/assembly/LotFraming.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

void BuildFraming(GameSceneParts& p) {
  // With -1 there is no lot to frame, and the cast below would turn it into a huge index.
  if (p.playing < 0) return;
  LevelManager& lm = *p.levelManager;
  GameButtonScreen& bar = *p.buttonBar;
  auto& framing = p.cameraObject->AddComponent<LotFraming>();
  const BuiltLevel& shown = p.built[static_cast<std::size_t>(p.playing)];
  framing.camera = *p.camera;
  framing.pose = *shown.cameraPose;
  framing.fieldOfView = shown.fieldOfView;
  framing.viewMin = shown.viewMin;
  framing.viewMax = shown.viewMax;
  for (zv::GameObject* o : {p.levelBar, p.coinBar, p.livesBar, lm.settingButton.get(), lm.restartButton.get(),
                            &bar._homeButton->gameObject(), &bar._pauseButton->gameObject()})
    framing.above.emplace_back(*o);
  framing.below.emplace_back(*p.boosters);
  if (p.tutorialOverlay) framing.overlay = *p.tutorialOverlay->Find<zv::RectTransform>();
}

}  // namespace zorvane::assembly
