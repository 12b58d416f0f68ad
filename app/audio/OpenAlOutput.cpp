/*
 * Loads each sound of the bank into an OpenAL buffer of its own once, then plays them through a
 * fixed pool of sources. Playing, stopping and pausing return at once while there is no context,
 * so callers need not check whether opening worked. Close undoes a finished or half-done Open, and
 * Open calls it first, so opening again starts from nothing.
 */
#include "app/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace zorvane::audio {

OpenAlOutput::~OpenAlOutput() { Close(); }

bool OpenAlOutput::Open(const SoundBank& bank, std::string* why) {
  Close();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (why) *why = "no audio device";
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (why) *why = "the audio device gives no context";
    return false;
  }
  device_ = device;
  context_ = context;
  // Clears any earlier error, so that the check below reports only on the two generate calls.
  alGetError();
  alGenBuffers(kSoundCount, buffers_.data());
  alGenSources(kVoices, sources_.data());
  if (alGetError() != AL_NO_ERROR) {
    if (why) *why = "cannot make audio buffers";
    Close();
    return false;
  }
  for (int i = 0; i < kSoundCount; ++i) {
    const auto& pcm = bank.Samples(static_cast<SoundId>(i));
    alBufferData(buffers_[static_cast<std::size_t>(i)], AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), bank.SampleRate());
  }
  if (alGetError() != AL_NO_ERROR) {
    if (why) *why = "cannot load the sounds";
    Close();
    return false;
  }
  return true;
}

void OpenAlOutput::Close() {
  if (!context_) {
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = nullptr;
    return;
  }
  StopAll();
  // Sources go before buffers: OpenAL refuses to delete a buffer still attached to a source.
  for (unsigned& s : sources_)
    if (s && alIsSource(s)) alDeleteSources(1, &s);
  for (unsigned& b : buffers_)
    if (b && alIsBuffer(b)) alDeleteBuffers(1, &b);
  sources_.fill(0);
  buffers_.fill(0);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = device_ = nullptr;
}

void OpenAlOutput::Play(SoundId id) {
  if (!context_) return;
  // A free voice if there is one, else the one started longest ago.
  std::size_t voice = kVoices;
  std::size_t oldest = 0;
  // Stops at the first free voice, so `oldest` counts only when all are busy and each was
  // compared. With starts 9, 2, 3 to 8, voice 1 is cut. A paused voice counts as busy.
  for (std::size_t i = 0; i < kVoices && voice == kVoices; ++i) {
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) voice = i;
    if (started_[i] < started_[oldest]) oldest = i;
  }
  if (voice == kVoices) voice = oldest;
  started_[voice] = ++plays_;
  const ALuint s = sources_[voice];
  // A playing or paused source rejects a new buffer, so it is stopped first.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(id)]));
  alSourcePlay(s);
}

void OpenAlOutput::StopAll() {
  if (!context_) return;
  // One at a time: the browser's alSourceStopv hands the ids where it wants the sources and
  // throws, which ends the page's main loop.
  for (const ALuint s : sources_) alSourceStop(s);
}

void OpenAlOutput::SetPaused(bool paused) {
  if (!context_) return;
  for (const ALuint s : sources_) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Voices that had already finished are not paused here, so resuming does not replay them.
    if (paused && state == AL_PLAYING) alSourcePause(s);
    if (!paused && state == AL_PAUSED) alSourcePlay(s);
  }
}

}  // namespace zorvane::audio
