/*
 * Each LateUpdate turns the object to face target, fully or by a share of the turn that is left.
 */
#include "vehicle/SmoothLookAt.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "math/Quaternion.h"

namespace wv {

void SmoothLookAt::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  Transform* self = transform();
  Vector3 to = t->position() - self->position();
  // Closer than 1 mm there is no usable direction.
  if (to.sqrMagnitude() < 1e-6f) return;
  if (!smooth) {
    self->LookAt(t);
    return;
  }
  Quaternion want = Quaternion::LookRotation(to);
  // At 60 frames a second, damping 6 covers a tenth of the remaining turn.
  self->SetRotation(Quaternion::Slerp(self->rotation(), want, Time::deltaTime() * damping));
}

}  // namespace wv
