/*
 * Keeps the master volume and pause flag in file-level globals, which the setters push to the
 * current audio system.
 */
#include "audio/SoundMixer.h"

#include <cmath>

#include "audio/AudioSystem.h"
#include "math/Mathf.h"

namespace wv {
namespace {

float g_volume = 1;
bool g_paused = false;

void ApplyNow() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->ApplyMaster();
}

}  // namespace

float SoundMixer::volume() { return g_volume; }

void SoundMixer::SetVolume(float volume) {
  // NaN or infinity gives full volume.
  g_volume = std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f;
  ApplyNow();
}

bool SoundMixer::paused() { return g_paused; }

void SoundMixer::SetPaused(bool paused) {
  g_paused = paused;
  ApplyNow();
}

// Stores the defaults without calling ApplyMaster, unlike the setters.
void SoundMixer::Reset() {
  g_volume = 1;
  g_paused = false;
}

}  // namespace wv
