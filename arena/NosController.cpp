/*
 * Swaps two effect objects from the car's boost input at each physics step, calling SetActive only
 * on a change and skipping a reference that is not set.
 */
#include "arena/NosController.h"

#include "core/SceneObject.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
  SceneObject* obj = o.get();
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}
}  // namespace

void NosController::FixedUpdate() {
  CarController* car = carController.get();
  if (!car) return;
  bool burning = car->boostInput() > 1;
  Show(nosParticles, burning);
  Show(defaultParticles, !burning);
}

}  // namespace wv
