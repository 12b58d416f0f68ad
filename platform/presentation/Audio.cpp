/*
 * Turns play calls into queued requests that carry the clip and volume of that moment, for the
 * back end to drain.
 */
#include "platform/presentation/Audio.h"

namespace zv {

void AudioSource::Push(PlayRequest r) {
  // Dropping from the front means a Stop still gets in when the queue is full.
  if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin());
  queue_.push_back(std::move(r));
}

void AudioSource::Play() {
  if (clip.Empty() || !Audible()) return;
  looping_ = loop;
  Push(PlayRequest{PlayRequest::Kind::Play, clip, volume, loop});
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  const float v = volume * volumeScale;
  if (oneShot.Empty() || !Audible() || !(v > 0.0f)) return;
  Push(PlayRequest{PlayRequest::Kind::OneShot, oneShot, v, false});
}

// Not gated by Audible, so a muted or disabled source can still end its loop.
void AudioSource::Stop() {
  looping_ = false;
  Push(PlayRequest{PlayRequest::Kind::Stop, clip, volume, false});
}

void AudioSource::OnDisable() {
  if (looping_) Stop();
}

std::vector<PlayRequest> AudioSource::TakePlayRequests() {
  std::vector<PlayRequest> out;
  out.swap(queue_);
  return out;
}

}  // namespace zv
