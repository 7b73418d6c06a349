#pragma once
// The single-player missile pack. The player's car driving into it adds 2 to
// the HUD's missile stock (with the "Missile" pick-up notice); a
// computer-driven car with a turret (AIMissileShooter) driving into it fires
// that turret once at the player. Either way the level's pick-up sound plays
// and the pack goes back to the shared pool (packs placed in a level go into
// the pool too, for the level session to drop again). Cars without a turret
// pass through it, and so do wrecks. It turns slowly so it reads as a pick-up from a distance.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Collider;
class SceneObject;

class MissileKit : public Component {
 public:
  static constexpr int kMissiles = 2;
  Ref<SceneObject> objectToPoolBack;  // its own object when not set
  float spinSpeed = 90;               // degrees per second about the vertical

  void Update() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  void poolBack();
};

}  // namespace wv
