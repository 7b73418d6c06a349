/*
 * Keeps a table of voices, each tied to a sound source by object id, and drives the mixer backend
 * from it. A source has at most one voice for its own clip, kept between plays, while one-shots
 * use extra voices that return to a spare pool when they end. Play calls take effect at once; the
 * end of the frame then applies pause and volume, moves the listener, refreshes active voices,
 * drops finished or ownerless ones and lets the backend advance. Shutdown releases the backend,
 * after which playback calls do nothing.
 */
#include "audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"
#include "audio/SoundListener.h"
#include "audio/SoundMixer.h"
#include "audio/SoundSource.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "math/Mathf.h"

namespace wv {
namespace {

// Pitch and the distances have only a lower bound, so without this an infinite value would reach
// the mixer.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The source's fields as the mixer takes them, out-of-range values made safe.
VoiceSettings SettingsFor(const SoundSource& s, bool oneShot, float volumeScale) {
  VoiceSettings v;
  float volume = Mathf::Clamp01(Finite(s.volume, 1));
  // A scale above 1 can lift a quiet source but not past full gain: volume 0.5 with scale 1.5
  // gives 0.75, with scale 3 it is cut to 1.
  v.gain = s.mute ? 0.0f : Mathf::Clamp01(volume * std::max(0.0f, Finite(volumeScale, 1)));
  v.pitch = std::max(0.0f, Finite(s.pitch, 1));
  // A looping one-shot would not reach Stopped by itself, and the frame-end sweep would not take
  // its voice back.
  v.loop = !oneShot && s.loop;
  v.spatialBlend = Mathf::Clamp01(Finite(s.spatialBlend, 0));
  // The gain falls as min / distance, so a minimum of zero would leave nothing to hear; the
  // maximum is then kept at or above it.
  v.minDistance = std::max(0.01f, Finite(s.minDistance, 1));
  v.maxDistance = std::max(v.minDistance, Finite(s.maxDistance, 500));
  v.position = s.transform()->position();
  return v;
}

// The cast is unchecked, so the id must come from a SoundSource. A null result means the source is
// gone, and its voices can be taken back.
SoundSource* Owner(ObjectId id) { return static_cast<SoundSource*>(Object::Resolve(id)); }

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  description_ = backend_->description();
  SoundMixer::Reset();
  backend_->SetMasterGain(1);
  backend_->SetListener(listener_);
  Debug::Log("audio: " + description_);
}

// OnShutdown returns early once the backend is released, so an earlier explicit shutdown does no
// harm.
AudioSystem::~AudioSystem() { OnShutdown(); }

AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<AudioSystem>() : nullptr;
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::Voices() const {
  std::vector<VoiceInfo> out;
  if (!backend_) return out;
  for (const Voice& v : voices_) {
    SoundSource* owner = Owner(v.owner);
    VoiceInfo info;
    info.id = v.id;
    info.source = owner;
    info.clip = v.clip;
    info.oneShot = v.oneShot;
    info.state = backend_->State(v.id);
    if (owner) info.settings = SettingsFor(*owner, v.oneShot, v.volumeScale);
    out.push_back(std::move(info));
  }
  return out;
}

void AudioSystem::ApplyMaster() {
  if (!backend_) return;
  backend_->SetMasterGain(SoundMixer::volume());
  Engine* engine = Engine::Current();
  bool pause = SoundMixer::paused() || (engine && engine->paused());
  // The volume goes out on each call, but voices are touched only when the pause state flips. Only
  // voices playing at that moment are marked as held, so the end of the pause does not wake one
  // that was paused for another reason.
  if (pause == pausedNow_) return;
  pausedNow_ = pause;
  for (Voice& v : voices_) {
    if (pause && backend_->State(v.id) == VoiceState::Playing) {
      backend_->Pause(v.id);
      v.heldByPause = true;
    } else if (!pause && v.heldByPause) {
      backend_->Resume(v.id);
      v.heldByPause = false;
    }
  }
}

AudioSystem::Voice* AudioSystem::mainVoice(const SoundSource& source) {
  for (Voice& v : voices_)
    if (!v.oneShot && v.owner == source.objectId()) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::mainVoice(const SoundSource& source) const {
  return const_cast<AudioSystem*>(this)->mainVoice(source);
}

void AudioSystem::start(Voice& voice, SoundSource& source, const AudioClip& clip, float startSeconds) {
  voice.clip = clip.name();
  voice.heldByPause = false;
  // Settings go in before the start, so the first sound mixed already has the right gain, pitch
  // and position.
  backend_->Apply(voice.id, SettingsFor(source, voice.oneShot, voice.volumeScale));
  if (!backend_->Start(voice.id, clip, startSeconds)) return;
  // A sound started during a master pause is held straight away: it keeps its start offset and is
  // heard once the pause ends.
  if (pausedNow_) {
    backend_->Pause(voice.id);
    voice.heldByPause = true;
  }
}

void AudioSystem::Play(SoundSource& source, float startSeconds) {
  const AudioClip* clip = source.clip.get();
  if (!backend_ || !clip) return;
  // Reusing the source's voice means that a second Play restarts the clip instead of layering it.
  // The pointer leads into voices_ and holds only until that vector changes, which start does not
  // do.
  Voice* voice = mainVoice(source);
  if (!voice) {
    VoiceId id = backend_->CreateVoice();
    if (!id) {
      if (!warnedNoVoice_) Debug::LogWarning("audio: the mixer has no voice left; some sounds are not played");
      warnedNoVoice_ = true;
      return;
    }
    voices_.push_back(Voice{id, source.objectId(), false, 1, {}, false});
    voice = &voices_.back();
  }
  start(*voice, source, *clip, startSeconds);
}

// Finds a voice in three steps: a spare one, a new one from the mixer, then the oldest one-shot's.
// The last step also serves when the mixer runs out below the limit. The returned id is in neither
// list, so the caller must add it to voices_ or it is lost to shutdown as well.
VoiceId AudioSystem::takeOneShotVoice() {
  auto isOneShot = [](const Voice& v) { return v.oneShot; };
  auto oldest = std::find_if(voices_.begin(), voices_.end(), isOneShot);
  auto oneShots = static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), isOneShot));
  VoiceId id = 0;
  if (oneShots < kMaxOneShots) {
    if (!spareVoices_.empty()) {
      id = spareVoices_.back();
      spareVoices_.pop_back();
      return id;
    }
    if ((id = backend_->CreateVoice())) return id;
  }
  if (oldest == voices_.end()) {
    if (!warnedNoVoice_) Debug::LogWarning("audio: the mixer has no voice left; some sounds are not played");
    warnedNoVoice_ = true;
    return 0;
  }
  // The oldest one-shot gives its voice to the new one.
  id = oldest->id;
  backend_->Stop(id);
  voices_.erase(oldest);
  return id;
}

void AudioSystem::PlayOneShot(SoundSource& source, const AudioClip& clip, float volumeScale) {
  if (!backend_) return;
  VoiceId id = takeOneShotVoice();
  if (!id) return;
  voices_.push_back(Voice{id, source.objectId(), true, volumeScale, {}, false});
  start(voices_.back(), source, clip, 0);
}

// Takes back the mixer voice but leaves the table entry to the caller, which erases it. Only
// one-shot voices go to the spare pool, stopped first so that they are silent until reused.
void AudioSystem::recycle(Voice& voice) {
  if (voice.oneShot && spareVoices_.size() < kMaxOneShots) {
    backend_->Stop(voice.id);
    spareVoices_.push_back(voice.id);
  } else {
    backend_->DestroyVoice(voice.id);
  }
  voice.id = 0;
}

void AudioSystem::Stop(SoundSource& source) {
  if (!backend_) return;
  std::erase_if(voices_, [&](Voice& v) {
    if (v.owner != source.objectId()) return false;
    // The source's own voice stays in the table for the next Play. Clearing the hold keeps the end
    // of a master pause from treating it as a voice to resume.
    if (!v.oneShot) {
      backend_->Stop(v.id);
      v.heldByPause = false;
      return false;
    }
    recycle(v);
    return true;
  });
}

void AudioSystem::Release(SoundSource& source) {
  if (!backend_) return;
  std::erase_if(voices_, [&](Voice& v) {
    if (v.owner != source.objectId()) return false;
    recycle(v);
    return true;
  });
}

// A voice held by the master pause still counts as sounding, so game code that waits for a clip to
// end does not go on early.
bool AudioSystem::sounding(const Voice& voice) const {
  VoiceState state = backend_->State(voice.id);
  return state == VoiceState::Playing || (state == VoiceState::Paused && voice.heldByPause);
}

bool AudioSystem::IsPlaying(const SoundSource& source) const {
  if (!backend_) return false;
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.owner == source.objectId() && sounding(v); });
}

bool AudioSystem::IsClipPlaying(const SoundSource& source) const {
  const Voice* v = backend_ ? mainVoice(source) : nullptr;
  return v && sounding(*v);
}

float AudioSystem::Time(const SoundSource& source) const {
  const Voice* v = backend_ ? mainVoice(source) : nullptr;
  return v ? backend_->Offset(v->id) : 0.0f;
}

void AudioSystem::Seek(SoundSource& source, float seconds) {
  if (Voice* v = backend_ ? mainVoice(source) : nullptr) backend_->Seek(v->id, seconds);
}

void AudioSystem::AddListener(SoundListener* listener) {
  for (auto& l : listeners_)
    if (l.get() == listener) return;
  listeners_.emplace_back(listener);
}

void AudioSystem::RemoveListener(SoundListener* listener) {
  std::erase_if(listeners_, [&](const Ref<SoundListener>& l) { return !l || l.get() == listener; });
}

void AudioSystem::updateListener() {
  const Transform* ears = nullptr;
  int enabled = 0;
  for (auto& ref : listeners_) {
    SoundListener* l = ref.get();
    if (!l || !l->isActiveAndEnabled()) continue;
    // The list is in the order of AddListener calls, so the earliest active listener wins.
    if (!ears) ears = l->transform();
    ++enabled;
  }
  if (enabled > 1 && !warnedListeners_) {
    Debug::LogWarning("audio: " + std::to_string(enabled) +
                      " sound listeners are enabled; the first one enabled hears the scene");
    warnedListeners_ = true;
  }
  if (!ears) {
    SceneObject* cam = camera_.get();
    // The camera is remembered between frames and searched for again only when it is gone,
    // inactive or has lost its tag. With no listener and no camera the default pose is sent.
    if (!cam || !cam->activeInHierarchy() || !cam->CompareTag("MainCamera"))
      camera_ = cam = SceneObject::FindWithTag("MainCamera");
    if (cam) ears = cam->transform();
  }
  ListenerPose pose;
  if (ears) {
    pose.position = ears->position();
    pose.forward = ears->forward();
    pose.up = ears->up();
  }
  listener_ = pose;
  backend_->SetListener(pose);
}

void AudioSystem::OnEndOfFrame() {
  if (!backend_) return;
  // Pause, listener and voice settings come before Advance, so a backend that mixes on demand
  // renders with this frame's values.
  ApplyMaster();
  updateListener();
  std::erase_if(voices_, [&](Voice& v) {
    SoundSource* owner = Owner(v.owner);
    VoiceState state = owner ? backend_->State(v.id) : VoiceState::Stopped;
    if (!owner || (v.oneShot && state == VoiceState::Stopped)) {
      recycle(v);
      return true;
    }
    if (state != VoiceState::Stopped) backend_->Apply(v.id, SettingsFor(*owner, v.oneShot, v.volumeScale));
    return false;
  });
  // Unscaled time keeps sounds at their own speed when the game's time scale changes.
  if (Engine* engine = Engine::Current()) backend_->Advance(engine->time().unscaledDeltaTime);
}

void AudioSystem::removeDeadVoices() {
  std::erase_if(voices_, [&](Voice& v) {
    if (Owner(v.owner)) return false;
    recycle(v);
    return true;
  });
}

void AudioSystem::OnSceneUnloaded(Scene&) {
  if (!backend_) return;
  removeDeadVoices();
  std::erase_if(listeners_, [](const Ref<SoundListener>& l) { return !l; });
  camera_.reset();
}

// The voices must be destroyed while the backend still exists, so it is released last.
void AudioSystem::OnShutdown() {
  if (!backend_) return;
  for (Voice& v : voices_) backend_->DestroyVoice(v.id);
  for (VoiceId id : spareVoices_) backend_->DestroyVoice(id);
  voices_.clear();
  spareVoices_.clear();
  listeners_.clear();
  backend_.reset();
}

}  // namespace wv
