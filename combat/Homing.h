#pragma once
// A missile's flight. With a target it turns toward it by at most
// `rocketTurnSpeed` degrees a second and flies along its own nose at
// `rocketSpeed` x 2 x `lag` (90 m/s at the defaults); without one it flies
// straight at `drivespeed` x `lag` (40 m/s) and, once tracking is on (0.05 s
// after launch), sweeps ahead of itself for a computer-driven car each frame.
// It moves by setting its position, not by a physics velocity.
//
// A target that is destroyed or switched off is dropped: the missile flies
// straight on and searches again.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class Homing : public Component {
 public:
  Ref<SceneObject> target;
  float drivespeed = 40;  // without a target
  float lag = 1;          // speed factor; visual copies raise it to catch up with network delay
  bool isTrackingEnabled = false;
  float rocketTurnSpeed = 50;  // degrees per second; set when the component starts
  float rocketSpeed = 45;      // set when the component starts
  float randomOffset = 0;      // radius of the aim jitter; set when the component starts

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void EnbaleTracking();
  // The missile's own sweep along its nose; the result becomes `target`.
  void RayCast();
  // One flight step of `dt` seconds (Update runs it with the frame's time).
  void Fly(float dt);
};

}  // namespace wv
