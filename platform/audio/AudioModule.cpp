/*
 * Connects the audio layer to the engine: one call makes the component types and the clip loader
 * known, the other picks a backend and hands it to a new audio system service. OpenAL is tried
 * first and a silent backend takes its place on failure, so the system gets a backend either way.
 */
#include "audio/AudioModule.h"

#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "audio/OpenAlBackend.h"
#include "audio/SoundListener.h"
#include "audio/SoundSource.h"
#include "core/Log.h"
#include "core/TypeRegistry.h"

namespace wv {

void RegisterAudioTypes() {
  RegisterAudioClipLoader();
  auto& types = TypeRegistry::Get();
  types.ComponentType<SoundSource>("SoundSource")
      .field("clip", &SoundSource::clip)
      .field("volume", &SoundSource::volume)
      .field("pitch", &SoundSource::pitch)
      .field("loop", &SoundSource::loop)
      .field("playOnAwake", &SoundSource::playOnAwake)
      .field("spatialBlend", &SoundSource::spatialBlend)
      .field("minDistance", &SoundSource::minDistance)
      .field("maxDistance", &SoundSource::maxDistance)
      .field("mute", &SoundSource::mute)
      .method("Play", &SoundSource::Play)
      .method("Stop", &SoundSource::Stop);
  types.ComponentType<SoundListener>("SoundListener");
}

void InstallAudio(Engine& engine, bool headless) {
  InstallAudio(engine, AudioOutputOptions{headless ? AudioOutput::Silent : AudioOutput::Device, {}});
}

void InstallAudio(Engine& engine, const AudioOutputOptions& options) {
  // A second install keeps the running system, since its voices belong to its own backend.
  if (engine.GetService<AudioSystem>()) {
    Debug::LogWarning("audio: the engine already has an audio system");
    return;
  }
  std::string error;
  std::unique_ptr<AudioBackend> backend = CreateOpenAlBackend(options, error);
  if (!backend) {
    Debug::LogWarning("audio: " + error + "; the game runs without sound");
    // The reason becomes part of the description, which the audio system logs and reports as its
    // output.
    backend = std::make_unique<NullAudioBackend>("no sound output (" + error + ")");
  }
  engine.AddService(std::make_unique<AudioSystem>(std::move(backend)));
}

}  // namespace wv
