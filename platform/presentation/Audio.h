#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace zv {

// A sound asset, known by name to the audio back end. An empty name is no clip.
struct AudioClip {
  std::string name;
  bool Empty() const { return name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// What the audio back end should do for a source, in the order asked.
struct PlayRequest {
  enum class Kind { Play, OneShot, Stop } kind = Kind::Play;
  AudioClip clip;
  float volume = 1.0f;  // final volume: the source's volume times the one-shot's scale
  bool loop = false;
};

// Holds a source's settings and queues play requests for the back end to drain each frame. The
// back end reads `mute` and `volume` while a looping clip plays.
class AudioSource : public Component {
 public:
  static constexpr std::size_t kMaxQueued = 16;  // the oldest request goes when a frame asks more

  AudioClip clip;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;

  // Queue nothing when muted, at volume 0, without a clip, or inactive.
  void Play();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  void Stop();
  // True after Play of a looping clip until Stop (the back end knows about one-shots).
  bool IsLooping() const { return looping_; }

  std::vector<PlayRequest> TakePlayRequests();
  // Drops what is queued, keeping the room: a back end that reads PendingRequests each frame
  // allocates nothing.
  void ClearPlayRequests() { queue_.clear(); }
  const std::vector<PlayRequest>& PendingRequests() const { return queue_; }

 protected:
  void OnDisable() override;

 private:
  bool Audible() const { return !mute && volume > 0.0f && IsActiveAndEnabled(); }
  void Push(PlayRequest r);

  std::vector<PlayRequest> queue_;
  bool looping_ = false;
};

}  // namespace zv
