/*
 * Eases yaw and height towards the target's but sets the distance behind it outright, so the
 * camera lags in swing and rise only.
 */
#include "vehicle/FollowCamera.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"

namespace wv {

void FollowCamera::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  float dt = Time::deltaTime();
  Transform* self = transform();
  // LerpAngle turns the short way round: 350 to 10 degrees is 20, not 340.
  float yaw = Mathf::LerpAngle(self->eulerAngles().y, t->eulerAngles().y, rotationDamping * dt);
  float y = Mathf::Lerp(self->position().y, t->position().y + height, heightDamping * dt);
  Vector3 pos = t->position() - Quaternion::Euler(0, yaw, 0) * Vector3::forward() * distance;
  pos.y = y;
  self->SetPosition(pos);
  self->LookAt(t);
}

}  // namespace wv
