#pragma once
// The mixer behind the audio system: voices that play clips, and one listener.
// Positions and directions are in the engine's frame (x right, y up, z
// forward); a backend converts to its own. The real backend is OpenAL Soft;
// builds without it use NullAudioBackend, which keeps the same state.
#include <cstdint>
#include <string>

#include "math/Vector3.h"

namespace wv {

class AudioClip;

// 0 means "no voice".
using VoiceId = uint32_t;

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceSettings {
  float gain = 1;          // 0..1, mute and volume scale already applied
  float pitch = 1;         // >= 0
  bool loop = false;
  // 0: plain stereo (no position, no attenuation); above 0 the voice sits at
  // `position` and its distance attenuation is scaled by this blend.
  float spatialBlend = 0;
  float minDistance = 1;   // full volume up to here, then gain = min / distance
  float maxDistance = 500; // attenuation stops growing past here
  Vector3 position;
  bool operator==(const VoiceSettings&) const = default;
};

struct ListenerPose {
  Vector3 position;
  Vector3 forward = Vector3::forward();
  Vector3 up = Vector3::up();
  bool operator==(const ListenerPose&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // What plays the sound ("OpenAL Soft, null output" and the like).
  virtual const std::string& description() const = 0;

  // A new stopped voice, or 0 when the mixer has no voice left.
  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  // Only values that changed since the last call reach the mixer.
  virtual void Apply(VoiceId voice, const VoiceSettings& settings) = 0;
  // Plays `clip` on the voice from `offsetSeconds`; false (and a log line) when
  // the clip cannot be given to the mixer.
  virtual bool Start(VoiceId voice, const AudioClip& clip, float offsetSeconds) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual VoiceState State(VoiceId voice) const = 0;
  // Play position in seconds of the clip, 0 when stopped.
  virtual float Offset(VoiceId voice) const = 0;
  virtual void Seek(VoiceId voice, float seconds) = 0;

  virtual void SetListener(const ListenerPose& pose) = 0;
  // The master gain, 0..1.
  virtual void SetMasterGain(float gain) = 0;
  // Called once a frame with the real time that passed.
  virtual void Advance(double realSeconds) = 0;
};

}  // namespace wv
