/*
 * Mirrors the car's brake input onto the lamp objects, switching them only when the state changes;
 * isLightOn remembers what was last shown.
 */
#include "effects/LightsController.h"

#include "core/SceneObject.h"
#include "vehicle/CarController.h"

namespace wv {

void LightsController::Start() {
  carController = gameObject()->GetComponentInParent<CarController>();
  isLightOn = false;
  // Lamps left active in the scene must match isLightOn before the first step.
  show(false);
}

void LightsController::FixedUpdate() {
  if (!carController) return;
  float brake = carController->brakeInput;
  if (brake > 0 && !isLightOn) {
    show(true);
    isLightOn = true;
  } else if (brake == 0 && isLightOn) {
    show(false);
    isLightOn = false;
  }
}

void LightsController::show(bool on) {
  for (auto& l : Lights)
    if (l) l->SetActive(on);
}

}  // namespace wv
