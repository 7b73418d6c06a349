#include "arena/EnemySelfCreater.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICSmartAICar.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

namespace wv {

void EnemySelfCreater::Start() {
  LevelsManager* levels = LevelsManager::instance;
  if (IsReserve) {
    size_t count = levels ? levels->reserverVehicles.size() : 0;
    if (count == 0) {
      // Nothing to rotate through: this reserve car cannot exist, so it is not counted either.
      Debug::LogWarning("EnemySelfCreater: no reserve car templates; reserve marker '" + gameObject()->path() +
                        "' is skipped");
      return;
    }
    index = static_cast<int>((static_cast<size_t>(index + 1)) % count);
    eneyVehicle = levels->reserverVehicles[static_cast<size_t>(index)];
  }
  if (!eneyVehicle) return;
  Transform* t = transform();
  SceneObject* copy = SceneObject::Instantiate(*eneyVehicle, t->position() + Vector3(0, 1, 0), t->rotation());
  if (!copy) return;
  // Only a car that exists counts, or the level could never be won.
  HudMenuManager::TotalEnemiesToKill += 1;
  created_ = copy;
  if (SAICSmartAICar* car = copy->GetComponent<SAICSmartAICar>()) {
    car->waypointsContainer = waypointsContainer;
    car->isSemiFollowPlayer = isSemiFollowPlayer;
    car->FollowPlayer = FollowPlayer;
  }
  if (IsReserve) {
    if (levels) levels->reserveEnemiesList.emplace_back(copy);
    copy->SetActive(false);
  }
}

}  // namespace wv
