#pragma once
#include "platform/core/World.h"
#include "platform/presentation/Audio.h"

namespace zorvane {

// Plays a clip on the scene's audio source, and keeps every source of the scene in step with
// the player's "Sound" switch.
class SoundManager : public zv::Component {
 public:
  zv::Ref<zv::AudioSource> audioSourece;  // the scene's first active source, found at first run
  zv::AudioClip carCrash;                 // scene: offered to the scene's controls

  // Restarts the source with this clip, cutting off what it played.
  void PlayAudio(const zv::AudioClip& clip);

  // "Sound" reads on when it is exactly 1; a store that has never held it counts as on.
  static bool IsSoundOn(zv::World& world);
  // Mutes or unmutes every audio source in the world, inactive ones included, so a source that
  // turns up later in the scene is already right.
  static void ApplySoundSetting(zv::World& world);

 protected:
  void OnFirstRun() override;
};

}  // namespace zorvane
