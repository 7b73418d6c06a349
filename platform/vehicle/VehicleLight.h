#pragma once
// A lamp of a car (a mesh under the car): it glows in onColor while the car's
// state says it is lit and dims to offColor otherwise. Headlights follow the
// low beam, high beams the high beam, brake lights the brake input (a tail
// glow with the low beam), reversing lights the reverse gear, indicators
// blink with their side or the hazard lights.
#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"

namespace wv {

class CarController;
class MeshRenderer;

enum class VehicleLightKind { Headlight, HighBeam, Brake, Reverse, IndicatorLeft, IndicatorRight };

class VehicleLight : public Component {
 public:
  VehicleLightKind kind = VehicleLightKind::Brake;
  Color onColor{1, 0.1f, 0.05f, 1};
  Color offColor{0.3f, 0.04f, 0.03f, 1};
  float blinkRate = 1.5f;  // indicator flashes per second

  bool isOn() const { return on_; }
  // How bright it should be now, 0..1, from its car's state.
  float Brightness() const;

  void Start() override;
  void Update() override;

 private:
  Ref<CarController> car_;
  Ref<MeshRenderer> renderer_;
  bool on_ = false;
  float shown_ = -1;
};

}  // namespace wv
