/*
 * Plays voices through OpenAL: each voice is a slot that holds one source, and each clip is
 * uploaded once into a buffer that its later starts share. Opening configures the output, then
 * opens a device or, failing that, a loopback device that mixes only when Advance asks it to.
 * Slots, listener and master gain remember what was last sent, so unchanged values cost no call.
 * Error checks clear OpenAL's error flag first, because it holds an old error until it is read.
 * Builds without OpenAL get only a factory that fails, which leaves the choice of another backend
 * to the caller.
 */
#include "audio/OpenAlBackend.h"

#if WV_HAVE_OPENAL

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/OpenAlConfig.h"
#include "core/Log.h"

namespace wv {
namespace {

// OpenAL's frame is right-handed (-z forward); ours has z forward.
void ToAl(Vector3 v, ALfloat out[3]) {
  // Both frames have x right and y up, so only z flips: (1, 2, 3) becomes (1, 2, -3).
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Both the rate asked of the loopback context and the one that turns seconds into frames in
// Advance; the two must agree or voices would run at the wrong speed.
constexpr ALCint kLoopbackFrequency = 44100;

class OpenAlBackend final : public AudioBackend {
 public:
  ~OpenAlBackend() override;
  bool Open(const AudioOutputOptions& options, std::string& error);

  const std::string& description() const override { return description_; }
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void Apply(VoiceId voice, const VoiceSettings& settings) override;
  bool Start(VoiceId voice, const AudioClip& clip, float offsetSeconds) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  float Offset(VoiceId voice) const override;
  void Seek(VoiceId voice, float seconds) override;
  void SetListener(const ListenerPose& pose) override;
  void SetMasterGain(float gain) override;
  void Advance(double realSeconds) override;

 private:
  // One voice: its OpenAL source and a copy of the settings last sent to it, which Apply compares
  // with the new ones.
  struct Slot {
    ALuint source = 0;
    bool live = false;
    bool fresh = true;  // nothing applied yet: the next Apply sends every value
    VoiceSettings applied;
  };
  const Slot* find(VoiceId id) const {
    return id == 0 || id > slots_.size() || !slots_[id - 1].live ? nullptr : &slots_[id - 1];
  }
  Slot* find(VoiceId id) { return const_cast<Slot*>(std::as_const(*this).find(id)); }
  ALuint bufferFor(const AudioClip& clip);
  bool openLoopback(std::string& error);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;  // set for the loopback device
  std::vector<float> scratch_;
  double pendingFrames_ = 0;
  std::string description_;
  std::vector<Slot> slots_;
  std::unordered_map<uint64_t, ALuint> buffers_;  // by clip serial
  ListenerPose listener_;
  bool listenerFresh_ = true;
  // No valid gain is negative, so the first SetMasterGain differs from this and is sent.
  float masterGain_ = -1;
};

bool OpenAlBackend::openLoopback(std::string& error) {
  // These functions belong to an extension, so they are looked up at run time and may be absent.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !renderSamples_) {
    error = "OpenAL has no loopback device";
    return false;
  }
  device_ = open(nullptr);
  if (!device_) {
    error = "OpenAL could not open a loopback device";
    return false;
  }
  // Stereo floats must match the scratch buffer that Advance hands over. The final 0 ends the
  // list.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, kLoopbackFrequency, 0};
  // A null context is not caught here; Open tests it for both kinds of device.
  context_ = alcCreateContext(device_, attrs);
  return true;
}

bool OpenAlBackend::Open(const AudioOutputOptions& requested, std::string& error) {
  std::string note;
  // The output has to be chosen before the device is opened. A locked configuration only warns and
  // goes on, while a failed one ends the attempt.
  switch (ConfigureOpenAlOutput(requested, note)) {
    case OpenAlConfigResult::Ready: break;
    case OpenAlConfigResult::Locked: Debug::LogWarning("audio: " + note); break;
    case OpenAlConfigResult::Failed: error = note; return false;
  }
  // The description and the fallback below follow the output reported as in force, which need not
  // be the requested one.
  const AudioOutputOptions options = OpenAlOutputInForce();
  device_ = alcOpenDevice(nullptr);
  if (device_) {
    context_ = alcCreateContext(device_, nullptr);
    switch (options.output) {
      case AudioOutput::Silent: description_ = "OpenAL Soft, null output"; break;
      case AudioOutput::WaveFile: description_ = "OpenAL Soft, wave file " + options.waveFile; break;
      case AudioOutput::Device: {
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        description_ = std::string("OpenAL Soft, ") + (name ? name : "default device");
        break;
      }
    }
  } else if (options.output == AudioOutput::WaveFile) {
    // No loopback stands in for a recording, since the caller would then wait for a file that is
    // not written.
    error = "OpenAL could not open the wave file " + options.waveFile;
    return false;
  } else {
    if (!openLoopback(error)) return false;
    description_ = "OpenAL Soft, loopback (no sound device)";
    Debug::LogWarning("audio: no sound device could be opened; sound is mixed but not heard");
  }
  // An early return may leave a device or context open; the destructor closes them when the
  // factory drops the object.
  if (!context_ || !alcMakeContextCurrent(context_)) {
    error = "OpenAL could not create a context";
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Reading the error clears it, so a later check does not blame its own call for something left
  // from the setup.
  alGetError();
  return true;
}

// Also runs after a failed Open, hence the null tests. The order matters: sources let go of their
// buffers before the buffers are deleted, and the context is released before it is destroyed, with
// the device closed last.
OpenAlBackend::~OpenAlBackend() {
  if (context_) {
    for (Slot& s : slots_)
      if (s.live) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
      }
    for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  // Closing the wave writer's device is what completes its file.
  if (device_) alcCloseDevice(device_);
}

VoiceId OpenAlBackend::CreateVoice() {
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) return 0;
  size_t index = 0;
  while (index < slots_.size() && slots_[index].live) ++index;
  if (index == slots_.size()) slots_.emplace_back();
  // A new source has OpenAL's default values, so the slot is marked fresh and the first Apply
  // sends everything, even values equal to the defaults in VoiceSettings.
  slots_[index] = Slot{source, true, true, {}};
  return static_cast<VoiceId>(index + 1);
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
  Slot* s = find(voice);
  if (!s) return;
  alSourceStop(s->source);
  alSourcei(s->source, AL_BUFFER, 0);
  alDeleteSources(1, &s->source);
  *s = Slot{};
}

void OpenAlBackend::Apply(VoiceId voice, const VoiceSettings& v) {
  Slot* s = find(voice);
  if (!s) return;
  // This refers to the stored settings themselves, so they may be overwritten only after the last
  // comparison.
  const VoiceSettings& old = s->applied;
  bool all = s->fresh;
  ALuint src = s->source;
  if (all || v.gain != old.gain) alSourcef(src, AL_GAIN, v.gain);
  if (all || v.pitch != old.pitch) alSourcef(src, AL_PITCH, v.pitch);
  if (all || v.loop != old.loop) alSourcei(src, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  bool spatial = v.spatialBlend > 0;
  bool wasSpatial = old.spatialBlend > 0;
  if (all || spatial != wasSpatial) {
    // A plain voice sits on the listener and does not fade with distance.
    alSourcei(src, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    if (!spatial) {
      alSource3f(src, AL_POSITION, 0, 0, 0);
      alSourcef(src, AL_ROLLOFF_FACTOR, 0);
    }
  }
  if (spatial) {
    // Going plain has reset the position and rolloff in the mixer, so a voice that turns spatial
    // again needs them resent even when the numbers did not change.
    bool changed = all || !wasSpatial;
    // The blend scales how fast the sound fades. With a minimum distance of 1 and the source 4
    // away, blend 1 gives 1 / (1 + 3) = 0.25 and blend 0.5 gives 1 / (1 + 1.5) = 0.4.
    if (changed || v.spatialBlend != old.spatialBlend) alSourcef(src, AL_ROLLOFF_FACTOR, v.spatialBlend);
    if (changed || v.minDistance != old.minDistance) alSourcef(src, AL_REFERENCE_DISTANCE, v.minDistance);
    if (changed || v.maxDistance != old.maxDistance) alSourcef(src, AL_MAX_DISTANCE, v.maxDistance);
    if (changed || !(v.position == old.position)) {
      ALfloat p[3];
      ToAl(v.position, p);
      alSourcefv(src, AL_POSITION, p);
    }
  }
  s->applied = v;
  s->fresh = false;
}

ALuint OpenAlBackend::bufferFor(const AudioClip& clip) {
  // The key is the serial and not the clip's address, because a new clip may land at the address
  // of a freed one.
  auto it = buffers_.find(clip.serial());
  if (it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  const auto& samples = clip.samples();
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    // Nothing is stored for a failed upload, so the next start of the clip tries again.
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[clip.serial()] = buffer;
  return buffer;
}

bool OpenAlBackend::Start(VoiceId voice, const AudioClip& clip, float offsetSeconds) {
  Slot* s = find(voice);
  if (!s) return false;
  ALuint buffer = bufferFor(clip);
  if (!buffer) {
    Debug::LogWarning("audio: the clip '" + clip.name() + "' could not be given to OpenAL");
    return false;
  }
  // OpenAL refuses to change the buffer of a playing or paused source, so the source is stopped
  // first. This also makes a repeated start begin anew.
  alSourceStop(s->source);
  alSourcei(s->source, AL_BUFFER, static_cast<ALint>(buffer));
  if (offsetSeconds > 0) alSourcef(s->source, AL_SEC_OFFSET, offsetSeconds);
  alSourcePlay(s->source);
  alGetError();
  return true;
}

void OpenAlBackend::Stop(VoiceId voice) {
  if (Slot* s = find(voice)) alSourceStop(s->source);
}

void OpenAlBackend::Pause(VoiceId voice) {
  if (Slot* s = find(voice); s && State(voice) == VoiceState::Playing) alSourcePause(s->source);
}

void OpenAlBackend::Resume(VoiceId voice) {
  // Playing a source that is not paused would start it from the beginning, so the state is tested
  // first.
  if (Slot* s = find(voice); s && State(voice) == VoiceState::Paused) alSourcePlay(s->source);
}

VoiceState OpenAlBackend::State(VoiceId voice) const {
  const Slot* s = find(voice);
  if (!s) return VoiceState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(s->source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  // A source that has not been played yet is in OpenAL's initial state and counts as stopped here.
  return VoiceState::Stopped;
}

float OpenAlBackend::Offset(VoiceId voice) const {
  const Slot* s = find(voice);
  if (!s || State(voice) == VoiceState::Stopped) return 0;
  ALfloat seconds = 0;
  alGetSourcef(s->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackend::Seek(VoiceId voice, float seconds) {
  Slot* s = find(voice);
  if (!s || State(voice) == VoiceState::Stopped) return;
  // Negative times go to the start of the clip.
  alSourcef(s->source, AL_SEC_OFFSET, std::max(0.0f, seconds));
  alGetError();  // past the end: OpenAL refuses and the voice plays on
}

void OpenAlBackend::SetListener(const ListenerPose& pose) {
  if (!listenerFresh_ && pose == listener_) return;
  ALfloat p[3];
  ToAl(pose.position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];
  // OpenAL takes the orientation as six floats, the forward vector followed by the up vector.
  ToAl(pose.forward, orientation);
  ToAl(pose.up, orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
  listener_ = pose;
  listenerFresh_ = false;
}

void OpenAlBackend::SetMasterGain(float gain) {
  if (gain == masterGain_) return;
  alListenerf(AL_GAIN, gain);
  masterGain_ = gain;
}

void OpenAlBackend::Advance(double realSeconds) {
  // Other devices are mixed by OpenAL on its own, so there is nothing to do for them. The negated
  // test also turns away NaN.
  if (!renderSamples_ || !(realSeconds > 0)) return;
  // The loopback device only mixes when asked: render the frame's worth of
  // sound (at most a quarter second) so voices move on and finish in time.
  pendingFrames_ += std::min(realSeconds, 0.25) * kLoopbackFrequency;
  // Only whole frames can be rendered, and the fraction waits for the next call. At 144 calls a
  // second each adds 44100 / 144 = 306.25 frames, so about every fourth call renders 307 instead
  // of 306 and no time is lost.
  auto frames = static_cast<ALCsizei>(pendingFrames_);
  if (frames <= 0) return;
  pendingFrames_ -= frames;
  // Two floats per frame, left and right. The rendered samples are not used; the rendering itself
  // is what moves the voices on.
  scratch_.resize(static_cast<size_t>(frames) * 2);
  renderSamples_(device_, scratch_.data(), frames);
}

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenAlBackend(const AudioOutputOptions& options, std::string& error) {
  auto backend = std::make_unique<OpenAlBackend>();
  if (!backend->Open(options, error)) return nullptr;
  return backend;
}

}  // namespace wv

#else  // built without OpenAL

namespace wv {

// Failing with a reason lets InstallAudio log it and fall back to the silent backend, with no
// build check of its own.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const AudioOutputOptions&, std::string& error) {
  error = "this build has no OpenAL";
  return nullptr;
}

}  // namespace wv

#endif
