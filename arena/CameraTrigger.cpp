/*
 * Records the entering car as the level's target, then moves the story camera to it; with no
 * camera set, the target is still recorded.
 */
#include "arena/CameraTrigger.h"

#include "arena/LevelsManager.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Collider.h"
#include "profile/MConstants.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/SmoothLookAt.h"

namespace wv {

void CameraTrigger::OnTriggerEnter(Collider* other) {
  if (!other || MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER) return;
  CarController* car = other->GetComponentInParent<CarController>();
  if (!car) return;
  Transform* root = car->transform();
  Debug::Log("temp  " + car->gameObject()->name());
  if (LevelsManager* levels = LevelsManager::instance) levels->Target = root;
  SceneObject* story = StoryCamera.get();
  if (!story) return;
  Transform* t = story->transform();
  // With the car as parent, zero position and identity rotation mean the car's own pose. Detaching
  // leaves the camera standing there instead of riding along.
  t->SetParent(root, true);
  t->SetLocalPosition(Vector3::zero());
  t->SetLocalRotation(Quaternion::identity());
  t->SetParent(nullptr, true);
  // Targets are set before the camera is switched on, so it starts on this car.
  for (SmoothLookAt* look : story->GetComponentsInChildren<SmoothLookAt>(true)) look->SetTarget(root);
  for (FollowCamera* follow : story->GetComponentsInChildren<FollowCamera>(true)) follow->SetTarget(root);
  story->SetActive(true);
}

}  // namespace wv
