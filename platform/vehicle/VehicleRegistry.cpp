/*
 * Keeps one process-wide record of the player's car and camera, and creates cars from templates.
 * Both Spawn overloads end in the same path: the name is resolved to a template, the template is
 * instantiated and checked for a CarController, and the car then goes through
 * RegisterPlayerVehicle or gets its control and engine set directly. The getters can return null,
 * so callers must check.
 */
#include "vehicle/VehicleRegistry.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerCamera.h"

namespace wv {

namespace {
struct State {
  Ref<CarController> vehicle;
  Ref<PlayerCamera> camera;
};
// Built on first use, so it is ready even for a call made during static initialisation.
State& state() {
  static State s;
  return s;
}
}  // namespace

CarController* VehicleRegistry::activePlayerVehicle() { return state().vehicle.get(); }
PlayerCamera* VehicleRegistry::activePlayerCamera() { return state().camera.get(); }

void VehicleRegistry::RegisterPlayerVehicle(CarController* car, bool canControl, bool engineRunning) {
  CarController* previous = state().vehicle.get();
  // Registering the same car again skips this, and its control is simply set anew below.
  if (previous && previous != car) previous->canControl = false;
  state().vehicle = car;
  // A null car leaves no active vehicle, after the previous one has lost control.
  if (!car) return;
  car->canControl = canControl;
  if (engineRunning) car->StartEngine();
  else car->KillEngine();
  // The camera is aimed only if one is active by now.
  if (PlayerCamera* cam = state().camera.get()) cam->SetTarget(car);
}

void VehicleRegistry::DeRegisterPlayerVehicle() {
  if (CarController* car = state().vehicle.get()) car->canControl = false;
  state().vehicle.reset();
}

void VehicleRegistry::SetActivePlayerCamera(PlayerCamera* camera) { state().camera = camera; }

CarController* VehicleRegistry::Spawn(const Template& car, Vector3 position, Quaternion rotation,
                                      bool registerAsPlayer, bool canControl, bool engineRunning) {
  SceneObject* obj = SceneObject::Instantiate(car, position, rotation);
  if (!obj) {
    Debug::LogError("VehicleRegistry: template '" + car.name() + "' could not be instantiated");
    return nullptr;
  }
  auto* controller = obj->GetComponent<CarController>();
  if (!controller) {
    Debug::LogError("VehicleRegistry: template '" + car.name() + "' has no CarController on its root; nothing spawned");
    // The object is already in the scene, so it must be removed before reporting failure.
    DestroyImmediate(obj);
    return nullptr;
  }
  if (registerAsPlayer) {
    RegisterPlayerVehicle(controller, canControl, engineRunning);
  } else {
    // Here a false engineRunning leaves the engine as instantiated, whereas registering as player
    // calls KillEngine.
    controller->canControl = canControl;
    if (engineRunning) controller->StartEngine();
  }
  return controller;
}

CarController* VehicleRegistry::Spawn(const std::string& templateName, Vector3 position, Quaternion rotation,
                                      bool registerAsPlayer, bool canControl, bool engineRunning) {
  std::string error;
  auto tmpl = Assets::Load<Template>(templateName, &error);
  if (!tmpl) {
    Debug::LogError("VehicleRegistry: no car template '" + templateName + "'" + (error.empty() ? "" : ": " + error));
    return nullptr;
  }
  return Spawn(*tmpl, position, rotation, registerAsPlayer, canControl, engineRunning);
}

std::vector<CarController*> VehicleRegistry::FindAll(bool includeInactive) {
  return FindObjectsOfType<CarController>(includeInactive);
}

}  // namespace wv
