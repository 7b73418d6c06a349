#pragma once
// An extra trigger volume around an enemy car: while the player's car
// (tagged "Player" or "PlayerTrigger") is inside, the car gets `preferAI`;
// 0.25 s after it leaves, this volume clears it again.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SAICSmartAICar;

class AITrigger : public Component {
 public:
  Ref<SAICSmartAICar> aiCar;

  void ResetPreferAI();
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace wv
