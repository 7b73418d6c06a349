/*
 * Keeps one shared controller, and passes each reset point on to the level session as a transform.
 */
#include "arena/CheckPointController.h"

#include "arena/LevelsManager.h"
#include "audio/SoundSource.h"
#include "core/SceneObject.h"

namespace wv {

void CheckPointController::Awake() { instance = this; }

void CheckPointController::OnDestroy() {
  // A later controller may already hold the pointer, so only its current holder clears it.
  if (instance == this) instance = nullptr;
}

void CheckPointController::setResetPoint(SceneObject* go) {
  resetPoint = go;
  if (LevelsManager* levels = LevelsManager::instance) levels->LastResetPoint = go ? go->transform() : nullptr;
}

void CheckPointController::PlayPickSound() {
  if (SoundSource* s = pickAudioSource.get()) {
    s->Stop();
    s->Play();
  }
}

}  // namespace wv
