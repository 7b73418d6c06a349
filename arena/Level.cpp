/*
 * Switches a level's cameras and brings in its hand-placed cars one after another. DeActiveCameras
 * queues one activeCars call per list slot, and the shared index decides which car each call
 * enables.
 */
#include "arena/Level.h"

#include <algorithm>

#include "arena/SAICSmartAICar.h"
#include "core/SceneObject.h"
#include "profile/PlayerDataController.h"

namespace wv {

void Level::OnEnable() {
  // With the profile's default mode the level's enemies come from its spawn markers.
  if (PlayerDataController* store = PlayerDataController::Instance; store && store->playerData.CurrentMode == 1)
    for (const Ref<SAICSmartAICar>& car : smartCarList)
      if (SAICSmartAICar* c = car.get()) c->gameObject()->SetActive(false);
}

void Level::ActiveCamera(int which) {
  for (const Ref<SceneObject>& cam : CamerasList)
    if (SceneObject* o = cam.get()) o->SetActive(false);
  // Cameras are numbered from 1; 0 or a number past the list leaves them all off.
  if (which >= 1 && which <= static_cast<int>(CamerasList.size()))
    if (SceneObject* o = CamerasList[static_cast<size_t>(which - 1)].get()) o->SetActive(true);
}

void Level::DeActiveCameras() {
  for (const Ref<SceneObject>& cam : CamerasList)
    if (SceneObject* o = cam.get()) o->SetActive(false);
  // Three cars are due at 0, 1.5 and 3 seconds.
  for (size_t j = 0; j < smartCarList.size(); ++j) Invoke("activeCars", static_cast<float>(j) * 1.5f);
}

void Level::activeCars() {
  if (index < 0 || index >= static_cast<int>(smartCarList.size())) return;
  if (SAICSmartAICar* c = smartCarList[static_cast<size_t>(index)].get()) c->SetEnabled(true);
  // Moves on even when the slot's car is gone, so later calls reach the cars behind it.
  ++index;
}

void Level::setTimesList() {
  timesList.clear();
  for (const Ref<SAICSmartAICar>& car : smartCarList)
    if (SAICSmartAICar* c = car.get()) timesList.push_back(c->endTime - c->startTime);
  std::sort(timesList.begin(), timesList.end());
}

}  // namespace wv
