#pragma once
#include <functional>
#include <string>

#include "app/assembly/scene/SceneKit.h"

namespace zorvane {
class LevelManager;
}

namespace zorvane::assembly {

// A button that plays a rewarded video (a life, the doubled win). Offline or with no video to play
// it looks unavailable and a tap says why in `message`; that tap still asks for the ads, so that a
// later one finds a video. `op` runs only when a video can play.
Availability& GuardVideo(zv::Button& button, const std::string& opName, std::function<void()> op, LevelManager& lm,
                         zv::Ref<zv::Text> message);

}  // namespace zorvane::assembly
