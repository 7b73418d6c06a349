/*
 * Simulates a mixer with a table of voices whose play positions move only in Advance. An id is the
 * slot index plus one, and calls with an unknown id are ignored or answer as a stopped voice
 * would. The caller applies settings and starts a voice, then advances time once a frame, and
 * clips end or wrap there.
 */
#include "audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"

namespace wv {

NullAudioBackend::NullAudioBackend(std::string description) : description_(std::move(description)) {}

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) {
  // Id 3 is slot 2. A destroyed voice's slot and id are given out again, so callers must drop an
  // id once they destroy it.
  if (id == 0 || id > voices_.size() || !voices_[id - 1].live) return nullptr;
  return &voices_[id - 1];
}

const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) const {
  return const_cast<NullAudioBackend*>(this)->find(id);
}

VoiceId NullAudioBackend::CreateVoice() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].live) {
      voices_[i] = Voice{};
      voices_[i].live = true;
      return static_cast<VoiceId>(i + 1);
    }
  if (voices_.size() >= kMaxVoices) return 0;
  voices_.emplace_back().live = true;
  return static_cast<VoiceId>(voices_.size());
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
  if (Voice* v = find(voice)) *v = Voice{};
}

void NullAudioBackend::Apply(VoiceId voice, const VoiceSettings& settings) {
  if (Voice* v = find(voice)) v->settings = settings;
}

bool NullAudioBackend::Start(VoiceId voice, const AudioClip& clip, float offsetSeconds) {
  Voice* v = find(voice);
  if (!v) return false;
  v->length = clip.length();
  v->position = std::clamp(static_cast<double>(offsetSeconds), 0.0, v->length);
  // An offset at or past the end leaves the voice stopped, yet the call returns true because the
  // clip itself was accepted.
  v->state = v->position < v->length ? VoiceState::Playing : VoiceState::Stopped;
  return true;
}

void NullAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = find(voice)) {
    v->state = VoiceState::Stopped;
    v->position = 0;
  }
}

void NullAudioBackend::Pause(VoiceId voice) {
  if (Voice* v = find(voice); v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
  if (Voice* v = find(voice); v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

VoiceState NullAudioBackend::State(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->state : VoiceState::Stopped;
}

float NullAudioBackend::Offset(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && v->state != VoiceState::Stopped ? static_cast<float>(v->position) : 0.0f;
}

void NullAudioBackend::Seek(VoiceId voice, float seconds) {
  // Seeking to the very end leaves the voice playing until the next Advance wraps or stops it.
  if (Voice* v = find(voice); v && v->state != VoiceState::Stopped)
    v->position = std::clamp(static_cast<double>(seconds), 0.0, v->length);
}

const VoiceSettings* NullAudioBackend::settings(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? &v->settings : nullptr;
}

void NullAudioBackend::Advance(double realSeconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(realSeconds > 0)) return;
  for (Voice& v : voices_) {
    if (!v.live || v.state != VoiceState::Playing) continue;
    // Half a second at pitch 2 moves one second through the clip.
    v.position += realSeconds * v.settings.pitch;
    if (v.position < v.length) continue;
    if (v.settings.loop && v.length > 0) {
      // The overshoot carries into the next round: a 2 s clip at 1.9 s advanced by 0.3 s reaches
      // 2.2 and goes on from 0.2. The length test above keeps fmod from dividing by zero.
      v.position = std::fmod(v.position, v.length);
    } else {
      v.state = VoiceState::Stopped;
      v.position = 0;
    }
  }
}

}  // namespace wv
