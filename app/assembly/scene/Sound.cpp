/*
 * Puts an audio source and then SoundManager on one new object, so the source is there first.
 */
#include "app/assembly/scene/Sound.h"

#include "Scripts/SoundManager.h"
#include "platform/presentation/Audio.h"

namespace zorvane::assembly {

void BuildSound(GameSceneParts& p) {
  zv::GameObject& speaker = p.world.CreateObject("Sound");
  speaker.AddComponent<zv::AudioSource>();
  speaker.AddComponent<SoundManager>();
}

}  // namespace zorvane::assembly
