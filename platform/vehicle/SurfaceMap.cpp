/*
 * Finds the surface under a world point by scaling x and z to a place in the picture and reading
 * one pixel there. A collider off the ground layer is answered before the picture is looked at.
 * g_active is the map enabled last, and the static At asks that one.
 */
#include "vehicle/SurfaceMap.h"

#include <algorithm>
#include <cmath>

#include "core/Project.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"

namespace wv {
namespace {
SurfaceMap* g_active = nullptr;
constexpr int kLastSurface = static_cast<int>(GroundSurface::Water);
}  // namespace

void SurfaceMap::OnEnable() { g_active = this; }

void SurfaceMap::OnDisable() {
  // Disabling an older map must not unseat a newer one.
  if (g_active == this) g_active = nullptr;
}

GroundSurface SurfaceMap::SurfaceAt(Vector3 world, const Collider* collider) const {
  if (collider && !groundLayer.empty() && collider->gameObject()->layer() != LayerMask::NameToLayer(groundLayer))
    return GroundSurface::Asphalt;
  const Texture* t = map.get();
  // Written as !(x > 0) so that NaN is refused too.
  if (!t || t->width() <= 0 || t->height() <= 0 || !(size.x > 0) || !(size.y > 0)) return outside;
  float u = (world.x - origin.x) / size.x, v = (world.z - origin.y) / size.y;
  if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return outside;
  int x = std::clamp(static_cast<int>(u * t->width()), 0, t->width() - 1);
  // Row 0 is the picture's top, the +z edge, hence 1 - v.
  int y = std::clamp(static_cast<int>((1 - v) * t->height()), 0, t->height() - 1);
  int red = t->pixels()[(static_cast<size_t>(y) * t->width() + x) * 4];
  // Rounded to the nearest step, so a slightly blurred picture still reads right.
  int s = std::clamp((red + 16) / 32, 0, kLastSurface);
  // Red 70 gives 86 / 32 = 2, Dirt; red 255 gives 8, held to Water's 5.
  return static_cast<GroundSurface>(s);
}

GroundSurface SurfaceMap::At(Vector3 world, const Collider* collider, GroundSurface fallback) {
  return g_active ? g_active->SurfaceAt(world, collider) : fallback;
}

}  // namespace wv
