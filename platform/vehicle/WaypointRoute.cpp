/*
 * Answers position, speed and distance questions from the object's current children, so moving or
 * adding a child takes effect at the next call.
 */
#include "vehicle/WaypointRoute.h"

#include "core/SceneObject.h"

namespace wv {

int WaypointRoute::count() const { return transform()->childCount(); }

Vector3 WaypointRoute::point(int index) const {
  int n = count();
  if (n == 0) return transform()->position();
  // With 5 waypoints, 7 becomes 2; -1 stays -1 after the remainder and becomes 4.
  index %= n;
  if (index < 0) index += n;
  return transform()->GetChild(index)->position();
}

float WaypointRoute::SpeedAt(int index) const {
  int n = count();
  if (n > 0) {
    index %= n;
    if (index < 0) index += n;
    if (static_cast<size_t>(index) < speeds.size() && speeds[static_cast<size_t>(index)] > 0)
      return speeds[static_cast<size_t>(index)];
  }
  return speed;
}

int WaypointRoute::Nearest(Vector3 position) const {
  int best = 0;
  // Negative means no candidate yet. Ties keep the lower index, and an empty route gives 0.
  float bestDist = -1;
  for (int i = 0; i < count(); ++i) {
    float d = (point(i) - position).sqrMagnitude();
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

float WaypointRoute::Length() const {
  float total = 0;
  int n = count();
  for (int i = 1; i < n; ++i) total += (point(i) - point(i - 1)).magnitude();
  // A loop also counts the leg from the last waypoint back to the first.
  if (loop && n > 1) total += (point(0) - point(n - 1)).magnitude();
  return total;
}

}  // namespace wv
