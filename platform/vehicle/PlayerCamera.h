#pragma once
// The package's player camera: it rides behind and above the player's car,
// swings round after it smoothly, looks back while the driver holds look-back,
// widens its view with speed, and pulls in front of walls that would come
// between it and the car. It follows `target`, or while that is empty the
// registry's active player vehicle; it is the registry's active player camera
// from its creation to its destruction (also while switched off).
#include <cstdint>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;

class PlayerCamera : public Component {
 public:
  Ref<CarController> target;
  float distance = 6.5f;     // metres behind the car
  float height = 2.4f;       // metres above it
  float lookAtHeight = 1.0f; // the point above the car it looks at
  float heightDamping = 3;
  float rotationDamping = 3.5f;
  float minFieldOfView = 60;
  float maxFieldOfView = 72;
  float fieldOfViewAtSpeed = 160;  // km/h at which the view is widest
  bool avoidObstacles = true;

  // The car it follows now (target, else the registry's), or null.
  CarController* followed() const;
  // Follows `car` from now on, jumping straight behind it.
  void SetTarget(CarController* car);
  // Jumps behind the car at the next frame instead of swinging round.
  void Snap() { snap_ = true; }

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  Ref<CarController> last_;
  float yaw_ = 0, height_ = 0;
  bool snap_ = true;
  bool lookedBack_ = false;
  uint32_t obstacleMask_ = 0;
};

}  // namespace wv
