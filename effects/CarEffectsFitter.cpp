/*
 * Adds wheel skid reporters and brake glows to cars, through a listener for cars that wake later
 * and a scan for those already present. Both lead to Fit, which checks for parts already there, so
 * a car that comes through both is not fitted twice.
 */
#include "effects/CarEffectsFitter.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "effects/LightsController.h"
#include "effects/SAICWheelSkidmarks.h"
#include "physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleWheel.h"

namespace wv {

void CarEffectsFitter::Awake() {
  // The listener holds a Ref, not a bare pointer, so a call after the fitter is gone does nothing.
  Ref<CarEffectsFitter> self(this);
  listener_ = CarController::onCarAwake().AddListener([self](CarController& car) {
    if (self) self->Fit(car);
  });
  for (CarController* car : VehicleRegistry::FindAll(true)) Fit(*car);
}

void CarEffectsFitter::OnDestroy() {
  if (listener_) CarController::onCarAwake().RemoveListener(listener_);
  listener_ = 0;
}

void CarEffectsFitter::Fit(CarController& car) {
  SceneObject* root = car.gameObject();
  for (VehicleWheel* w : car.wheels()) {
    SceneObject* wheel = w->gameObject();
    if (!wheel->GetComponent<WheelCollider>() || wheel->GetComponent<SAICWheelSkidmarks>()) continue;
    auto* reporter = wheel->AddComponent<SAICWheelSkidmarks>();
    reporter->vehicle = root;
  }
  // An existing LightsController, fitted here or the car's own, means no glows are added.
  if (!brakeGlow || root->GetComponentInChildren<LightsController>(true)) return;
  std::vector<Ref<SceneObject>> glows;
  for (VehicleLight* lamp : root->GetComponentsInChildren<VehicleLight>(true)) {
    if (lamp->kind != VehicleLightKind::Brake) continue;
    SceneObject* glow = SceneObject::Instantiate(*brakeGlow.get(), lamp->transform());
    if (!glow) continue;
    glow->transform()->SetLocalPosition(Vector3(0, 0, -0.5f));  // just behind the lamp's face
    glow->transform()->SetLocalRotation(Quaternion::identity());
    glow->transform()->SetLocalScale(glowScale);
    // Starts dark, since the brake is not yet known to be pressed.
    glow->SetActive(false);
    glows.emplace_back(glow);
  }
  if (glows.empty()) return;
  // Placed under the car's root, where the check above finds it on a second call.
  SceneObject* holder = SceneObject::Create("BrakeGlow", root->transform());
  holder->transform()->SetLocalPosition(Vector3::zero());
  auto* lights = holder->AddComponent<LightsController>();
  lights->Lights = std::move(glows);
}

}  // namespace wv
