#pragma once
// A component that plays sounds from its object's position: its own clip
// (Play/Stop, looping or not) and any number of overlapping one-shots. Every
// field may change while it plays; the audio system applies the changes at the
// end of each frame. Without an audio system in the engine it stays silent.
#include <memory>

#include "audio/AudioClip.h"
#include "core/Assets.h"
#include "core/Component.h"

namespace wv {

class SoundSource : public Component {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1;          // 0..1
  float pitch = 1;           // playback speed, >= 0
  bool loop = false;
  bool playOnAwake = true;   // plays the clip each time the component is enabled
  float spatialBlend = 0;    // 0: plain stereo, 1: fully placed in the world
  float minDistance = 1;     // full volume up to here
  float maxDistance = 500;   // the sound fades no further past here
  bool mute = false;         // plays on, unheard

  // Plays the clip from the start (or from the time set while stopped).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Plays `oneShot` once on top of whatever plays, with volume × volumeScale.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.0f) {
    PlayOneShot(oneShot.get(), volumeScale);
  }
  void SetClip(std::shared_ptr<AudioClip> newClip);

  // True while the clip or any one-shot of this source sounds (also while the
  // mixer is paused).
  bool isPlaying() const;
  // Seconds into the clip; a time past its length wraps around.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  bool canPlay() const;
  float startTime_ = 0;  // where the next Play starts
};

}  // namespace wv
