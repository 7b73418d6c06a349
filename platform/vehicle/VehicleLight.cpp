/*
 * Turns the car's state into a brightness from 0 to 1 and blends the lamp's colour between
 * offColor and onColor by it. Start finds the car among the parents and the renderer on the lamp
 * itself, then runs Update once so the lamp starts out in the right state.
 */
#include "vehicle/VehicleLight.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "render/MeshRenderer.h"
#include "vehicle/CarController.h"

namespace wv {

void VehicleLight::Start() {
  car_ = GetComponentInParent<CarController>();
  renderer_ = GetComponent<MeshRenderer>();
  if (MeshRenderer* r = renderer_.get())
    if (Material* m = r->ownMaterial()) m->lit = false;  // a lamp shines by itself
  Update();
}

// Without a car the lamp is dark.
float VehicleLight::Brightness() const {
  const CarController* car = car_.get();
  if (!car) return 0;
  // At 1.5 flashes a second a cycle lasts 0.67 s, lit for its first half. The phase comes from the
  // shared clock, so lamps with equal rates blink together.
  bool blinkPhase = std::fmod(Time::time() * blinkRate, 1.0f) < 0.5f;
  switch (kind) {
    case VehicleLightKind::Headlight:
      return car->lowBeamHeadlightsOn || car->highBeamHeadlightsOn ? 1.0f : 0.0f;
    case VehicleLightKind::HighBeam:
      return car->highBeamHeadlightsOn ? 1.0f : 0.0f;
    case VehicleLightKind::Brake:
      // Braking outranks the tail glow, so it shows at full strength with the low beam on.
      if (car->brakeInput > 0) return 1;
      return car->lowBeamHeadlightsOn ? 0.4f : 0.0f;
    case VehicleLightKind::Reverse:
      return car->direction < 0 ? 1.0f : 0.0f;
    case VehicleLightKind::IndicatorLeft:
      return (car->indicatorsOn == IndicatorMode::Left || car->indicatorsOn == IndicatorMode::All) && blinkPhase ? 1.0f
                                                                                                                 : 0.0f;
    case VehicleLightKind::IndicatorRight:
      return (car->indicatorsOn == IndicatorMode::Right || car->indicatorsOn == IndicatorMode::All) && blinkPhase ? 1.0f
                                                                                                                  : 0.0f;
  }
  return 0;
}

void VehicleLight::Update() {
  float b = Brightness();
  // The 0.4 tail glow counts as on as well.
  on_ = b > 0;
  // shown_ starts at -1, which no brightness equals, so the first Update writes the colour.
  if (b == shown_) return;
  shown_ = b;
  if (MeshRenderer* r = renderer_.get())
    if (Material* m = r->ownMaterial()) m->color = Color::Lerp(offColor, onColor, b);
}

}  // namespace wv
