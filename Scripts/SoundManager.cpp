#include "Scripts/SoundManager.h"
#include "Scripts/ProgressKeys.h"

#include "platform/store/Store.h"

namespace zorvane {

void SoundManager::OnFirstRun() {
  audioSourece = world().FindFirstActive<zv::AudioSource>();
  ApplySoundSetting(world());
}

void SoundManager::PlayAudio(const zv::AudioClip& clip) {
  zv::AudioSource* source = audioSourece.get();
  if (!source) return;
  source->Stop();
  source->clip = clip;
  source->Play();
}

bool SoundManager::IsSoundOn(zv::World& world) { return world.Store().GetInt(keys::kSound, 1) == 1; }

void SoundManager::ApplySoundSetting(zv::World& world) {
  const bool mute = !IsSoundOn(world);
  // A looping clip keeps its place: the back end silences it while muted.
  for (zv::AudioSource* source : world.FindAll<zv::AudioSource>()) source->mute = mute;
}

}  // namespace zorvane
