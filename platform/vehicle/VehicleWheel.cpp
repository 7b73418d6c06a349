/*
 * Reads ground contact and suspension from the WheelCollider found in Awake and poses the visible
 * wheel from it late in the frame. Without a collider the queries report no contact and the model
 * stays put.
 */
#include "vehicle/VehicleWheel.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/WheelCollider.h"

namespace wv {

void VehicleWheel::Awake() {
  collider_ = GetComponent<WheelCollider>();
  if (!collider_) {
    Debug::LogError("VehicleWheel on '" + gameObject()->path() + "' has no WheelCollider beside it; the wheel does nothing");
    return;
  }
  baseForward_ = collider_->forwardFriction.stiffness;
  baseSideways_ = collider_->sidewaysFriction.stiffness;
}

bool VehicleWheel::isGrounded() const { return collider_ && collider_->isGrounded(); }

// Measures from the wheel centre's top position down to the contact, less the radius. With radius
// 0.35, travel 0.2 and contact 0.45 below, fromTop is 0.1 and the result 0.5.
float VehicleWheel::compression() const {
  WheelHit hit;
  if (!collider_ || !collider_->GetGroundHit(hit)) return 0;
  const Transform* t = transform();
  float sy = std::fabs(t->lossyScale().y);
  float travel = collider_->suspensionDistance * sy;
  // No travel counts as fully in, which also avoids dividing by zero.
  if (!(travel > 0)) return 1;
  float fromTop = Vector3::Dot(t->TransformPoint(collider_->center) - hit.point, t->up()) - collider_->radius * sy;
  return std::clamp(1.0f - fromTop / travel, 0.0f, 1.0f);
}

void VehicleWheel::LateUpdate() { UpdateModel(); }

void VehicleWheel::UpdateModel() {
  Transform* m = model.get();
  if (!collider_ || !m) return;
  Vector3 position;
  Quaternion rotation;
  collider_->GetWorldPose(position, rotation);
  m->SetPositionAndRotation(position, rotation);
}

}  // namespace wv
