/*
 * Shifts the listed points at start; empty entries are skipped, and one listed twice moves twice.
 */
#include "arena/SAICWaypointsContainer.h"

#include "core/Transform.h"

namespace wv {

void SAICWaypointsContainer::Start() {
  for (auto& w : waypoints)
    if (Transform* t = w.get()) t->SetPosition(t->position() - Vector3(8, 0, 0));
}

}  // namespace wv
