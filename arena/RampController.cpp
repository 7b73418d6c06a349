/*
 * Turns a trigger entry into a timed camera change. OnTriggerEnter picks the car to show;
 * SwitchCamera sets the isCameraSwitched latch, swaps the cameras and books ResetCamera, which
 * ends the swap and opens the latch again. RampTrigger calls SwitchCamera directly, so that path
 * skips the speed check, the car switch, the win flag and the trick text.
 */
#include "arena/RampController.h"

#include "arena/HudMenuManager.h"
#include "arena/PlayerCarSpawner.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "math/Random.h"
#include "physics/Collider.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/SmoothLookAt.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

namespace {

void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

void ShowPlayerCamera(bool on) {
  if (PlayerCamera* cam = VehicleRegistry::activePlayerCamera()) cam->gameObject()->SetActive(on);
}

}  // namespace

std::string RampController::TrickName(MConstants::TRICKS trick) {
  using T = MConstants::TRICKS;
  switch (trick) {
    case T::JUMP: return "JUMP";
    case T::LOOP: return "LOOP";
    case T::CIRCLE: return "CIRCLE";
    case T::BUCKET: return "BUCKET";
    case T::FLIP: return "FLIP";
    case T::NONE: break;
  }
  return "";
}

void RampController::Start() {
  Show(camera, false);
  Show(otherCameraTrigger, false);
}

void RampController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // The car the collider belongs to (a car parked inside the scene is not a root).
  CarController* car = other->GetComponentInParent<CarController>();
  // Exactly 50 is still too slow. Testing the latch here as well as in SwitchCamera keeps a second
  // collider of the same car from drawing another car or repeating the trick text.
  if (!car || car->speed() <= 50 || isCameraSwitched) return;
  Transform* root = car->transform();
  std::vector<CarController*> choices;
  if (isVehicleSwitcher)
    for (const Ref<CarController>& c : currentCarController)
      if (c) choices.push_back(c.get());
  // A switcher whose list holds no live car falls back to showing the car that came in.
  if (!choices.empty()) {
    CarController* next = choices[static_cast<size_t>(Random::Range(0, static_cast<int>(choices.size())))];
    Target = next->gameObject();
    SwitchCamera(next->transform());
    if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->switchVehicle(next);
  } else {
    SwitchCamera(root);
  }
  if (isFinishPoint) MConstants::isPlayerWin = true;
  if (currentTrick != MConstants::TRICKS::NONE && MConstants::CurrentGameMode == MConstants::GAME_MODES::TRICKS)
    if (HudMenuManager* hud = HudMenuManager::instance) hud->showTrickText(TrickName(currentTrick) + " Trick");
}

void RampController::SwitchCamera(Transform* other) {
  if (isCameraSwitched) return;
  Show(otherCamera, false);
  Show(otherCameraTrigger, true);
  isCameraSwitched = true;
  Time::SetTimeScale(0.75f);
  Show(camera, true);
  SmoothLookAt* look = smooth.get();
  if (look) look->SetTarget(other);
  ShowPlayerCamera(false);
  if (look) look->SetEnabled(true);
  // Four seconds of game time at scale 0.75 last about 5.3 s for the person playing (4 / 0.75).
  Invoke("ResetCamera", 4);
}

void RampController::ResetCamera() {
  isCameraSwitched = false;
  Time::SetTimeScale(1);
  Show(camera, false);
  if (SmoothLookAt* look = smooth.get()) look->SetEnabled(false);
  ShowPlayerCamera(true);
}

}  // namespace wv
