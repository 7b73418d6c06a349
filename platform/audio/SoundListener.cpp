/*
 * Registers the component with the current audio system while it is enabled, if there is one.
 */
#include "audio/SoundListener.h"

#include "audio/AudioSystem.h"

namespace wv {

void SoundListener::OnEnable() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->AddListener(this);
}

void SoundListener::OnDisable() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->RemoveListener(this);
}

}  // namespace wv
