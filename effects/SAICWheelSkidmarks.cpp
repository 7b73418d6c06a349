/*
 * Works out the wheel, body, vehicle and mark manager at start, then lets
 * SAICSkidmarks::ReportWheel do each physics step, with the strip's last section number kept here
 * between steps.
 */
#include "effects/SAICWheelSkidmarks.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "effects/SAICSkidmarks.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace wv {

void SAICWheelSkidmarks::Start() {
  if (!wheel_col) wheel_col = gameObject()->GetComponent<WheelCollider>();
  // A set vehicle decides the body, even over a vehicleRigid already assigned; if it has no
  // Rigidbody, the wheel's body is used.
  if (vehicle) vehicleRigid = vehicle->GetComponent<Rigidbody>();
  if (!vehicleRigid && wheel_col) vehicleRigid = wheel_col->attachedRigidbody();
  if (!vehicle && vehicleRigid) vehicle = vehicleRigid->gameObject();
  if (!skidmarks) skidmarks = SAICSkidmarks::current();
  if (!skidmarks)
    Debug::Log("No SAICSkidmarks in the scene: skid marks of '" + gameObject()->path() + "' will not be drawn");
}

void SAICWheelSkidmarks::FixedUpdate() {
  if (!skidmarks) return;
  SAICSkidmarks::ReportWheel(skidmarks.get(), wheel_col.get(), vehicleRigid.get(), startSlipValue, lastSkidmark,
                             wheelSlipAmountSideways, wheelSlipAmountForward);
}

}  // namespace wv
