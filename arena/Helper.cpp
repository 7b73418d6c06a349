/*
 * Each frame takes the course's current checkpoint target afresh and turns the arrow to it.
 */
#include "arena/Helper.h"

#include "arena/CheckPointController.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "math/Quaternion.h"
#include "profile/MConstants.h"
#include "render/MeshRenderer.h"

namespace wv {

void Helper::showMesh(bool on) {
  // Avoids walking the child renderers every frame; the initial -1 equals neither state, so the
  // first call takes effect.
  if (shown_ == static_cast<int>(on)) return;
  shown_ = on;
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(on);
}

void Helper::Update() {
  CheckPointController* course = CheckPointController::instance;
  if (!course) {
    gameObject()->SetActive(false);
    return;
  }
  if (MConstants::isGameOver || MConstants::CurrentGameMode != MConstants::GAME_MODES::LEVEL) {
    gameObject()->SetActive(false);
    return;
  }
  Target = course->targetCheckPoint;
  Transform* self = transform();
  // Drops the tilt left by the last LookAt, so the arrow lies level while no target is set.
  self->SetRotation(Quaternion::Euler(0, self->eulerAngles().y, 0));
  SceneObject* target = Target.get();
  if (!target) return;
  Vector3 at = target->transform()->position();
  if (Vector3::Distance(self->position(), at) <= DistanceToHide) {
    // Only the mesh goes off: the object stays active, so Update can show it again.
    showMesh(false);
  } else {
    showMesh(true);
    self->LookAt(at);
  }
}

}  // namespace wv
