/*
 * Keeps a view angle that enabling resets and each physics step advances, clamps and writes to a
 * camera looked up on first use.
 */
#include "effects/FieldOfViewWithTime.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "render/Camera.h"

namespace wv {

Camera* FieldOfViewWithTime::target() {
  if (!camera) camera = gameObject()->GetComponent<Camera>();
  return camera.get();
}

void FieldOfViewWithTime::OnEnable() {
  currentFieldOfView = StartFielOfView;
  if (Camera* c = target()) c->fieldOfView = currentFieldOfView;
}

void FieldOfViewWithTime::FixedUpdate() {
  currentFieldOfView += Time::deltaTime() * 40.0f * static_cast<float>(mutiFactor);
  // Strictly above: a start at exactly 60 with a positive factor first overshoots, is clamped and
  // then turns back.
  if (currentFieldOfView > 60) {
    currentFieldOfView = 60;
    mutiFactor = -mutiFactor;
  }
  if (currentFieldOfView < 20) currentFieldOfView = 20;
  if (Camera* c = target()) c->fieldOfView = currentFieldOfView;
}

}  // namespace wv
