#pragma once
// Keeps the rain emitter over the camera: every frame it goes to the
// camera's position, RainHeight above it and RainForwardOffset along its own
// forward axis, turned to the camera's heading only (no pitch or roll), so
// the rain falls round the player wherever the camera looks.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Camera;

class SnowController : public Component {
 public:
  Ref<Camera> Camera_;  // registered as "Camera"
  Ref<SceneObject> RainFallParticleSystem;
  float RainHeight = 25;
  float RainForwardOffset = -7;

  void Update() override;
};

}  // namespace wv
