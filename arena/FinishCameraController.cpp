/*
 * Two chains of named Invoke calls start in OnEnable: ActiveNextCamera queues itself until index
 * passes the list, and FreezVehicle ends the show.
 */
#include "arena/FinishCameraController.h"

#include "arena/LevelsManager.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/SmoothLookAt.h"

namespace wv {

void FinishCameraController::OnEnable() {
  Time::SetTimeScale(0.5f);
  index = 0;
  ActiveNextCamera();
  // The delay counts game time, so at half speed these 5 s last about 10 real seconds.
  Invoke("FreezVehicle", 5);
}

void FinishCameraController::ActiveNextCamera() {
  Transform* car = LevelsManager::instance ? LevelsManager::instance->Target.get() : nullptr;
  if (FollowCamera* follow = smoothFollow.get()) follow->SetTarget(car);
  if (index >= static_cast<int>(CamerasList.size())) return;
  for (size_t i = 0; i < CamerasList.size(); ++i) {
    SmoothLookAt* cam = CamerasList[i].get();
    if (!cam) continue;
    cam->SetTarget(car);
    cam->gameObject()->SetActive(static_cast<int>(i) == index);
  }
  // Raised after the loop: three cameras use 0, 1 and 2, and the fourth call, finding 3, returns
  // without queuing another.
  ++index;
  Invoke("ActiveNextCamera", 1);
}

void FinishCameraController::FreezVehicle() {
  Time::SetTimeScale(1);
  for (const Ref<SmoothLookAt>& cam : CamerasList)
    if (SmoothLookAt* c = cam.get()) c->gameObject()->SetActive(false);
  transform()->SetParent(nullptr, true);
}

}  // namespace wv
