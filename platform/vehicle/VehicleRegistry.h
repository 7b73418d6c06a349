#pragma once
// The package's registry: the player's active vehicle and the active player
// camera (each possibly absent), spawning a car from a template, and finding
// every car controller. Registering a new player vehicle takes control from
// the one before; destroying the previous car is the caller's business.
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv {

class CarController;
class PlayerCamera;
class Template;

struct VehicleRegistry {
  static CarController* activePlayerVehicle();
  static PlayerCamera* activePlayerCamera();

  // Makes `car` the player's vehicle, with control and engine as given; the
  // player camera follows it.
  static void RegisterPlayerVehicle(CarController* car, bool canControl = true, bool engineRunning = true);
  static void DeRegisterPlayerVehicle();
  static void SetActivePlayerCamera(PlayerCamera* camera);

  // Creates a car from `car` (whose root carries a CarController) at the pose.
  // Null, with a log line, when the template has no car controller.
  static CarController* Spawn(const Template& car, Vector3 position, Quaternion rotation, bool registerAsPlayer,
                              bool canControl, bool engineRunning);
  // The same by template name; null with a log line when it cannot be loaded.
  static CarController* Spawn(const std::string& templateName, Vector3 position, Quaternion rotation,
                              bool registerAsPlayer, bool canControl, bool engineRunning);

  // Every car controller of the loaded scenes, in creation order.
  static std::vector<CarController*> FindAll(bool includeInactive = false);
};

}  // namespace wv
