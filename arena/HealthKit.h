#pragma once
// The single-player health pack: the player's car driving into it adds
// healthToIncrease to the HUD's health (no upper limit), plays the level's
// pick-up sound and returns the pack to the shared pool. It turns slowly so
// it reads as a pick-up from a distance.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Collider;
class SceneObject;

class HealthKit : public Component {
 public:
  float healthToIncrease = 30;
  Ref<SceneObject> objectToPoolBack;
  float spinSpeed = 90;  // degrees per second about the vertical

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
