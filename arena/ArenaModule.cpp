#include "arena/ArenaModule.h"

#include "arena/ArenaStandIn.h"
#include "core/TypeRegistry.h"
#include "core/Transform.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"

namespace wv {

void RegisterArenaTypes() {
  TypeRegistry::Get()
      .ComponentType<ArenaStandIn>("ArenaStandIn")
      .field("selectableVehicles", &ArenaStandIn::selectableVehicles)
      .field("startPoses", &ArenaStandIn::startPoses)
      .field("multiPlayerStart", &ArenaStandIn::multiPlayerStart)
      .field("modeLabel", &ArenaStandIn::modeLabel)
      .field("hintLabel", &ArenaStandIn::hintLabel)
      .field("speedLabel", &ArenaStandIn::speedLabel)
      .field("selectedVehicleIndex", &ArenaStandIn::selectedVehicleIndex)
      .field("outOfBoundsTag", &ArenaStandIn::outOfBoundsTag)
      .field("menuScene", &ArenaStandIn::menuScene)
      .method("Spawn", &ArenaStandIn::Spawn)
      .method("ResetCar", &ArenaStandIn::ResetCar);
}

}  // namespace wv
