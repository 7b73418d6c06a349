/*
 * Resolves its references at start, keeping those already set, then passes each physics step to
 * SAICSkidmarks::ReportWheel. That call updates lastSkidmark and both slip amounts in place, which
 * carries the strip from one step to the next.
 */
#include "effects/SAICWheelCollider.h"

#include "arena/SAICSmartAICar.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "effects/SAICSkidmarks.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace wv {

void SAICWheelCollider::Start() {
  if (!carController) carController = transform()->root()->gameObject()->GetComponent<SAICSmartAICar>();
  if (!wheelCollider) wheelCollider = gameObject()->GetComponent<WheelCollider>();
  // Needs carController resolved above; the wheel's attached body is only the fallback when the
  // car gives none.
  if (!carRigid && carController) carRigid = carController->rigid;
  if (!carRigid && wheelCollider) carRigid = wheelCollider->attachedRigidbody();
  if (!skidmarks) skidmarks = SAICSkidmarks::current();
  if (!skidmarks)
    Debug::Log("No SAICSkidmarks in the scene: skid marks of '" + gameObject()->path() + "' will not be drawn");
}

void SAICWheelCollider::FixedUpdate() {
  // Without a manager the slip amounts are not updated either.
  if (!skidmarks) return;
  SAICSkidmarks::ReportWheel(skidmarks.get(), wheelCollider.get(), carRigid.get(), startSlipValue, lastSkidmark,
                             wheelSlipAmountSideways, wheelSlipAmountForward);
}

}  // namespace wv
