/*
 * Runs a course as a linked chain of checkpoints. Start on the first one hides and counts the
 * rest, and each car entry then reveals the next checkpoint, moves the course's target on and
 * hides the one just passed. At the finish, the entry completes the game and hands the view to
 * another camera.
 */
#include "arena/CheckPoint.h"

#include <set>

#include "arena/CheckPointController.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

namespace {
// Gives null both for an unset link and for an object that is not a checkpoint.
CheckPoint* Next(const CheckPoint& c) {
  SceneObject* n = c.nextPoint.get();
  return n ? n->GetComponent<CheckPoint>() : nullptr;
}
}  // namespace

// Follows the links until a finish, which returns an empty string. The set catches loops: for A to
// B to A, the second visit to A is reported.
std::string CheckPoint::CheckChain() const {
  std::set<const CheckPoint*> seen;
  const CheckPoint* at = this;
  while (at) {
    if (!seen.insert(at).second) return "the checkpoint chain loops back to '" + at->gameObject()->path() + "'";
    if (at->isFinishPoint) return {};
    const CheckPoint* next = Next(*at);
    if (!next)
      return "the checkpoint chain ends at '" + at->gameObject()->path() + "' without a finish checkpoint";
    at = next;
  }
  return {};
}

void CheckPoint::Start() {
  // A finish is left out because its nextPoint is the rig shown on completion, not a checkpoint.
  if (nextPoint && !isFinishPoint) nextPoint->SetActive(false);
  if (!isStartPoint) return;
  CheckPointController* course = CheckPointController::instance;
  // Only the start shows at first, however the checkpoints started: the rest
  // of the chain goes dark, and the chain is counted for the HUD.
  int count = 1;
  // Seeding the set with this checkpoint ends the walk if the chain loops back. A start, one
  // middle point and a finish give a count of 3.
  std::set<const CheckPoint*> seen{this};
  for (CheckPoint* c = isFinishPoint ? nullptr : Next(*this); c && seen.insert(c).second;
       c = c->isFinishPoint ? nullptr : Next(*c)) {
    c->gameObject()->SetActive(false);
    ++count;
  }
  if (!course) return;
  course->totalCheckPoints = count;
  course->checkPointsPassed = 0;
  course->targetCheckPoint = target;
  course->setResetPoint(target.get());
}

void CheckPoint::FixedUpdate() {
  Transform* plane = checkPointPlane.get();
  Camera* cam = Camera::main();
  if (plane && cam) plane->LookAt(cam->transform()->position(), Vector3::up());
}

void CheckPoint::OnTriggerEnter(Collider* other) {
  // passed_ makes a checkpoint count once, even if several colliders of one car enter.
  if (!other || passed_ || !isActiveAndEnabled()) return;
  // The car the collider belongs to (a car parked inside a level is not a scene root).
  CarController* car = other->GetComponentInParent<CarController>();
  if (!car) return;
  Transform* root = car->transform();
  CheckPointController* course = CheckPointController::instance;
  HudMenuManager* hud = HudMenuManager::instance;
  LevelsManager* levels = LevelsManager::instance;
  if (isFinishPoint) {
    // A finish reached after the level was lost (a wreck rolling on, a
    // time-out) changes nothing.
    if (hud && hud->decided()) return;
    if (levels) levels->Target = root;
    if (SceneObject* rig = nextPoint.get()) {
      // Parenting to the car and zeroing the local position puts the rig at the car; it is then
      // detached so it does not follow.
      rig->transform()->SetParent(root, true);
      rig->transform()->SetLocalPosition(Vector3::zero());
      rig->transform()->SetParent(nullptr, true);
      rig->SetActive(true);
    }
    if (hud) hud->GameComplete();
    if (PlayerCamera* cam = VehicleRegistry::activePlayerCamera()) cam->gameObject()->SetActive(false);
  } else {
    if (SceneObject* next = nextPoint.get()) {
      next->SetActive(true);
      if (course)
        if (CheckPoint* c = next->GetComponent<CheckPoint>()) course->targetCheckPoint = c->target;
      if (levels && target) levels->LastResetPoint = target->transform();
    }
    if (course) course->PlayPickSound();
  }
  passed_ = true;
  if (course) {
    ++course->checkPointsPassed;
    if (isResetPoint) course->setResetPoint(target.get());
  }
  gameObject()->SetActive(false);
}

}  // namespace wv
