/*
 * Gives a button two listeners that share one test, noVideo: the first asks for ads when a tap is
 * refused, and the second, added by Guard, decides whether the operation runs.
 */
#include "app/assembly/scene/VideoButton.h"

#include <utility>

#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/Availability.h"

namespace zorvane::assembly {

Availability& GuardVideo(zv::Button& button, const std::string& opName, std::function<void()> op, LevelManager& lm,
                         zv::Ref<zv::Text> message) {
  auto noVideo = [l = zv::Ref<LevelManager>(lm)]() -> const char* {
    LevelManager* m = l.get();
    // A level manager that is gone counts as no obstacle.
    if (!m || m->CanPlayRewardedAd()) return nullptr;
    return m->isInternetAvailable ? Tr(Ui::NoVideoNow).c_str() : Tr(Ui::NoConnectionForVideo).c_str();
  };
  AskForVideoWhenRefused(button, opName, lm, [noVideo] { return noVideo() != nullptr; });
  return Guard(button, opName, std::move(op), noVideo, message);
}

}  // namespace zorvane::assembly
