/*
 * Each LateUpdate picks the car to follow, brings a yaw and a height towards it, builds the
 * camera's position from them and aims at a point above the car. yaw_ and height_ carry over
 * between frames, which is what makes the motion smooth. snap_ is set by SetTarget, Snap or a
 * change of car, and waits until a frame that has a car to take both values at once. Awake enters
 * the camera in VehicleRegistry and OnDestroy takes it out.
 */
#include "vehicle/PlayerCamera.h"

#include <algorithm>

#include "core/Project.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

CarController* PlayerCamera::followed() const {
  if (CarController* t = target.get()) return t;
  return VehicleRegistry::activePlayerVehicle();
}

void PlayerCamera::SetTarget(CarController* car) {
  target = car;
  snap_ = true;
}

void PlayerCamera::Awake() {
  VehicleRegistry::SetActivePlayerCamera(this);
  // Walls and ground hold the camera off; cars, wheels and trigger volumes do not.
  obstacleMask_ = LayerMask::Everything & ~LayerMask::GetMask({"Ignore Raycast", "UI", "Vehicles", "Wheel", "Players",
                                                               "Projectiles", "Powerups", "Trigger"});
}

void PlayerCamera::OnDestroy() {
  // A camera created later has taken the registry's place, and clearing it here would drop that
  // one.
  if (VehicleRegistry::activePlayerCamera() == this) VehicleRegistry::SetActivePlayerCamera(nullptr);
}

void PlayerCamera::LateUpdate() {
  CarController* car = followed();
  if (!car) return;
  if (car != last_.get()) {
    last_ = car;
    snap_ = true;
  }
  Transform* ct = car->transform();
  Vector3 carPos = ct->position();
  float wantYaw = ct->eulerAngles().y + (car->lookBack ? 180.0f : 0.0f);
  float wantHeight = carPos.y + height;
  float dt = Time::deltaTime();
  // Looking back and forth again cuts straight to the view.
  if (snap_ || car->lookBack || lookedBack_) {
    // lookedBack_ is still true in the first frame after look-back ends, so the way back cuts too.
    // Height jumps only on a snap.
    yaw_ = wantYaw;
    if (snap_) height_ = wantHeight;
    snap_ = false;
  } else {
    yaw_ = Mathf::LerpAngle(yaw_, wantYaw, rotationDamping * dt);
  }
  lookedBack_ = car->lookBack;
  height_ = Mathf::Lerp(height_, wantHeight, heightDamping * dt);

  Vector3 pivot = carPos + Vector3::up() * lookAtHeight;
  Vector3 behind = Quaternion::Euler(0, yaw_, 0) * Vector3::forward();
  Vector3 pos = carPos - behind * distance;
  // Replaces the car's own height, so distance counts along the ground only.
  pos.y = height_;
  if (avoidObstacles) {
    Vector3 toCam = pos - pivot;
    float reach = toCam.magnitude();
    RaycastHit hit;
    // The reach test keeps the division away from zero. A hit at 4 m puts the camera 3.7 m from
    // the pivot; one at 0.6 m gives the floor of 0.5 m.
    if (reach > 0.01f &&
        Physics::Raycast(pivot, toCam / reach, hit, reach, obstacleMask_, QueryTriggerInteraction::Ignore))
      pos = pivot + toCam / reach * std::max(0.5f, hit.distance - 0.3f);
  }
  transform()->SetPosition(pos);
  transform()->LookAt(pivot);
  // With the default settings, 80 km/h is halfway and gives 66 degrees.
  if (Camera* cam = GetComponent<Camera>())
    cam->fieldOfView = Mathf::Lerp(minFieldOfView, maxFieldOfView, car->speed() / std::max(1.0f, fieldOfViewAtSpeed));
}

}  // namespace wv
