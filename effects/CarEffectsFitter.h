#pragma once
// Fits the scene's effects to the vehicle package's cars (the player's cars),
// those already there when it wakes and every one created after: a
// SAICWheelSkidmarks on each wheel, and, with `brakeGlow` set, a glow from
// that template over each brake lamp, shown by a LightsController while the
// brake pedal is down. The package's car templates stay free of game types.
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Template.h"
#include "math/Vector3.h"

namespace wv {

class CarController;

class CarEffectsFitter : public Component {
 public:
  AssetRef<Template> brakeGlow;
  Vector3 glowScale{1.6f, 2.2f, 0.6f};  // of the lamp's own size

  // Fits the parts to `car` (once per car).
  void Fit(CarController& car);

  void Awake() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

}  // namespace wv
