/*
 * Wraps a Fader so that a caller can start the cover, poll until it is complete and lift it later;
 * with no fader it reports ready and idle, so nobody waits for it.
 */
#include "netmatch/LoadingModal.h"

#include "core/SceneObject.h"
#include "netmatch/Fader.h"

namespace wv {

void LoadingModal::Awake() {
  if (!fader) fader = GetComponent<Fader>();
  if (!s_Instance) s_Instance = this;
}

void LoadingModal::OnDestroy() {
  // A second modal never took the slot, so its end must leave the first one's entry alone.
  if (s_Instance == this) s_Instance = nullptr;
}

bool LoadingModal::readyToTransition() const { return !fader || fader->isFadedIn(); }
bool LoadingModal::faderIdle() const { return !fader || !fader->fading(); }

void LoadingModal::FadeIn() {
  if (fader) fader->FadeIn(fader->fadeInDuration);
}

void LoadingModal::FadeOutOverlay() {
  if (fader && !fader->isClear()) fader->FadeOut(fader->fadeOutDuration);
}

}  // namespace wv
