#pragma once
// The engine service that plays the scene's sounds: it gives each sound
// source a voice of the backend, plays one-shots on voices of their own,
// keeps the voices' settings and positions and the listener's pose in step
// with the scene at the end of every frame, applies the master volume and
// pause, and cleans up after sources that are gone.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"
#include "core/Engine.h"
#include "core/Object.h"

namespace wv {

class SoundSource;
class SoundListener;

class AudioSystem : public EngineService {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  // The running engine's audio system, or null.
  static AudioSystem* Current();

  // Null after shutdown.
  AudioBackend* backend() const { return backend_.get(); }
  const std::string& outputDescription() const { return description_; }

  // What the voices are doing, for tests and diagnostics.
  struct VoiceInfo {
    VoiceId id = 0;
    Ref<SoundSource> source;
    std::string clip;
    bool oneShot = false;
    VoiceState state = VoiceState::Stopped;
    VoiceSettings settings;
  };
  std::vector<VoiceInfo> Voices() const;
  // The pose the listener was given at the last frame end.
  const ListenerPose& listenerPose() const { return listener_; }
  // Master volume and pause (the mixer's and the app's) to the backend, now.
  void ApplyMaster();

  // Used by SoundSource.
  void Play(SoundSource& source, float startSeconds);
  void PlayOneShot(SoundSource& source, const AudioClip& clip, float volumeScale);
  void Stop(SoundSource& source);
  void Release(SoundSource& source);
  bool IsPlaying(const SoundSource& source) const;
  bool IsClipPlaying(const SoundSource& source) const;  // its own clip, not one-shots
  float Time(const SoundSource& source) const;
  void Seek(SoundSource& source, float seconds);

  // Used by SoundListener.
  void AddListener(SoundListener* listener);
  void RemoveListener(SoundListener* listener);

  void OnEndOfFrame() override;
  void OnSceneUnloaded(Scene& scene) override;
  void OnShutdown() override;

  // One-shots sounding at once; the oldest gives way to a new one.
  static constexpr size_t kMaxOneShots = 32;

 private:
  struct Voice {
    VoiceId id = 0;
    ObjectId owner;
    bool oneShot = false;
    float volumeScale = 1;
    std::string clip;
    bool heldByPause = false;  // paused by the master pause, resumes with it
  };

  Voice* mainVoice(const SoundSource& source);
  const Voice* mainVoice(const SoundSource& source) const;
  VoiceId takeOneShotVoice();
  void recycle(Voice& voice);
  void start(Voice& voice, SoundSource& source, const AudioClip& clip, float startSeconds);
  bool sounding(const Voice& voice) const;
  void updateListener();
  void removeDeadVoices();

  std::unique_ptr<AudioBackend> backend_;
  std::string description_;
  std::vector<Voice> voices_;         // in start order: the first one-shot is the oldest
  std::vector<VoiceId> spareVoices_;  // stopped one-shot voices kept for reuse
  std::vector<Ref<SoundListener>> listeners_;
  Ref<SceneObject> camera_;
  ListenerPose listener_;
  bool pausedNow_ = false;
  bool warnedNoVoice_ = false;
  bool warnedListeners_ = false;
};

}  // namespace wv
