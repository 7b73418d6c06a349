/*
 * Keeps the minimap icons of the cars in step with the game. Update follows the active player car
 * every frame and starts an enemy scan on a half-second timer. Both restyle through one helper
 * that reuses a car's icon, so the icon itself records what has been marked.
 */
#include "arena/MiniMapMarks.h"

#include "arena/SAICSmartAICar.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/TypeRegistry.h"
#include "minimap/MiniMap.h"
#include "minimap/MiniMapIcon.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

namespace {

MiniMapIcon* Mark(SceneObject* o, Color color, MiniMapShape shape, float size, int order, bool clamp) {
  MiniMapIcon* icon = o->GetComponent<MiniMapIcon>();
  if (!icon) icon = o->AddComponent<MiniMapIcon>();
  icon->color = color;
  icon->shape = shape;
  icon->size = size;
  icon->order = order;
  icon->clampToEdge = clamp;
  return icon;
}

}  // namespace

void MiniMapMarks::Update() {
  CarController* car = VehicleRegistry::activePlayerVehicle();
  // Styling runs only when the active car changes; the map's target is set again every frame.
  if (car && player_.get() != car) {
    player_ = car;
    Mark(car->gameObject(), Color(1.0f, 0.62f, 0.1f, 1), MiniMapShape::Arrow, 16, 3, true);
  }
  if (MiniMap* map = miniMap.get(); map && car) map->target = car->transform();
  // Wrecks turn grey: a look twice a second is plenty.
  if (Time::time() >= nextScan_) {
    nextScan_ = Time::time() + 0.5f;
    markEnemies();
  }
}

void MiniMapMarks::markEnemies() {
  for (SAICSmartAICar* car : SAICSmartAICar::All()) {
    MiniMapIcon* icon = car->GetComponent<MiniMapIcon>();
    // The missing icon is tested first, so a car first seen as a wreck is red until the next scan,
    // 0.5 s later.
    if (!icon) {
      Mark(car->gameObject(), Color(0.95f, 0.2f, 0.15f, 1), MiniMapShape::Arrow, 13, 2, true);
    } else if (car->isDead && icon->shape != MiniMapShape::Dot) {
      // A wreck stays where it is, small and grey, and is not pointed to from the rim.
      Mark(car->gameObject(), Color(0.45f, 0.45f, 0.48f, 0.9f), MiniMapShape::Dot, 8, 0, false);
    }
  }
}

}  // namespace wv
