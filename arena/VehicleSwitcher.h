#pragma once
// A vehicle switch zone on a course: the player's car that drives in is
// switched off and the player carries on in `currentCarController`, where it
// stands; the HUD's black curtain fades again; the zone then switches itself
// off.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;

class VehicleSwitcher : public Component {
 public:
  Ref<CarController> currentCarController;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
