/*
 * Passes the player's collider to the linked ramp's SwitchCamera, which ignores it while that
 * camera runs.
 */
#include "arena/RampTrigger.h"

#include "arena/RampController.h"
#include "physics/Collider.h"

namespace wv {

void RampTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("PlayerCollider")) return;
  if (RampController* r = ramp.get()) r->SwitchCamera(other->transform());
}

}  // namespace wv
