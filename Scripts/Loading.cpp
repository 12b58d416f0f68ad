/*
 * Runs two things side by side: a delayed call that loads the game scene, and a sequence that
 * keeps rewriting the label.
 */
#include "Scripts/Loading.h"
#include "Scripts/UiText.h"

#include "platform/ui/Widgets.h"

namespace zorvane {

void Loading::OnCreate() {
  CallLater(kHandOverSeconds, [this] { HandOver(); });
}

void Loading::OnFirstRun() { StartSequence(AnimateDots()); }

void Loading::HandOver() { world().LoadScene(kGameSceneIndex); }

zv::Sequence Loading::AnimateDots() {
  for (;;) {
    const int count = static_cast<int>(dots.size());
    if (count == 0) co_return;  // nothing to cycle through
    if (currentDotCount < 0 || currentDotCount >= count) currentDotCount = 0;
    if (zv::Text* t = loadingText.get())
      t->text = Tr(Ui::Loading) + dots.substr(0, static_cast<std::size_t>(currentDotCount));
    // With four dots the count goes 0, 1, 2, 3 and back to 0.
    currentDotCount = (currentDotCount + 1) % count;
    co_await zv::WaitSeconds(dotAppearTime);
  }
}

}  // namespace zorvane
