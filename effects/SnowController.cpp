#include "effects/SnowController.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "math/Quaternion.h"
#include "render/Camera.h"

namespace wv {

void SnowController::Update() {
  if (!RainFallParticleSystem) return;
  wv::Camera* cam = Camera_ ? Camera_.get() : Camera::main();
  if (!cam) return;
  Transform* emitter = RainFallParticleSystem->transform();
  Transform* ct = cam->transform();
  // The offset is taken along the emitter's own axes as they stand, then it turns.
  Vector3 pos = ct->position();
  Quaternion before = emitter->rotation();
  pos += before * Vector3(0, RainHeight, RainForwardOffset);
  Vector3 f = ct->forward();
  float yaw = (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) ? ct->eulerAngles().y
                                                                  : std::atan2(f.x, f.z) * 57.29578f;
  emitter->SetPositionAndRotation(pos, Quaternion::Euler(0, yaw, 0));
}

}  // namespace wv
