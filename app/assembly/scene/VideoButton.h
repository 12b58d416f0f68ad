#pragma once
#include <functional>
#include <string>

#include "Source/Scripts/LevelManager.h"
#include "app/assembly/scene/SceneKit.h"

namespace zorvane::assembly {

// Before a button's guard: a tap it turns away (`refused()` true) still asks for the ads, so that
// a later tap finds a video. Add it before the guard's own listener. A template, so the listener
// stays small enough to be copied on a click without allocating.
template <class Refused>
void AskForVideoWhenRefused(zv::Button& button, const std::string& opName, LevelManager& lm, Refused refused) {
  button.AddPersistentListener("AskFor" + opName, [l = zv::Ref<LevelManager>(lm), refused] {
    if (LevelManager* m = l.get(); m && refused()) m->AskForRewardedAd();
  });
}

// A button that plays a rewarded video (a life, the doubled win). Offline or with no video to play
// it looks unavailable and a tap says why in `message`; that tap still asks for the ads, so that a
// later one finds a video. `op` runs only when a video can play.
Availability& GuardVideo(zv::Button& button, const std::string& opName, std::function<void()> op, LevelManager& lm,
                         zv::Ref<zv::Text> message);

}  // namespace zorvane::assembly
