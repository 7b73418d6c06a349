/*
 * Forwards playback requests to the current audio system, passing the source itself along. The
 * only playback state kept here is startTime_, which SetTime fills while the clip is not playing
 * and the next Play uses up. Enabling may start the clip, and disabling goes through Stop, which
 * also forgets a pending start time.
 */
#include "audio/SoundSource.h"

#include <cmath>

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace wv {

bool SoundSource::canPlay() const {
  if (isActiveAndEnabled()) return true;
  Debug::LogWarning("Can not play a disabled sound source: " + gameObject()->path());
  return false;
}

void SoundSource::Play() {
  if (!canPlay()) return;
  float start = startTime_;
  // Cleared even without an audio system, so a set time serves one Play only.
  startTime_ = 0;
  if (AudioSystem* audio = AudioSystem::Current()) audio->Play(*this, start);
}

void SoundSource::Stop() {
  startTime_ = 0;
  if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(*this);
}

void SoundSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !canPlay()) return;
  if (AudioSystem* audio = AudioSystem::Current()) audio->PlayOneShot(*this, *oneShot, volumeScale);
}

void SoundSource::SetClip(std::shared_ptr<AudioClip> newClip) {
  std::string name = newClip ? newClip->name() : std::string();
  clip = AssetRef<AudioClip>(std::move(name), std::move(newClip));
}

bool SoundSource::isPlaying() const {
  AudioSystem* audio = AudioSystem::Current();
  return audio && audio->IsPlaying(*this);
}

float SoundSource::time() const {
  AudioSystem* audio = AudioSystem::Current();
  if (audio && audio->IsClipPlaying(*this)) return audio->Time(*this);
  return startTime_;
}

void SoundSource::SetTime(float seconds) {
  float length = clip ? clip->length() : 0.0f;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // With a 10-second clip, 23 becomes 3. The length test keeps fmod from dividing by zero, which
  // would give NaN.
  seconds = length > 0 ? std::fmod(seconds, length) : 0.0f;
  AudioSystem* audio = AudioSystem::Current();
  if (audio && audio->IsClipPlaying(*this)) {
    audio->Seek(*this, seconds);
  } else {
    startTime_ = seconds;
  }
}

void SoundSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void SoundSource::OnDisable() { Stop(); }

void SoundSource::OnDestroy() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->Release(*this);
}

}  // namespace wv
