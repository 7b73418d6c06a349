#pragma once
// What the ground is made of under a wheel (dust rises from dirt and grass,
// not from asphalt), read from a picture of the scene seen from above: each
// pixel's red channel is a GroundSurface number times 32. `origin` is the
// world x, z of the picture's bottom-left corner (its top row is the +z
// edge) and `size` the metres it covers along x and z. The scene's enabled
// map answers SurfaceMap::At; without one every ground is `Asphalt`. The
// picture is of the ground itself: a wheel on anything else (a ramp, the
// loop, a box), told by its collider's layer not being `groundLayer`, rolls
// on a built surface, `Asphalt`.
#include <string>

#include "core/Assets.h"
#include "core/Component.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "render/Texture.h"

namespace wv {

class Collider;

enum class GroundSurface { Asphalt, Grass, Dirt, Sand, Concrete, Water };

class SurfaceMap : public Component {
 public:
  AssetRef<Texture> map;
  Vector2 origin;
  Vector2 size{1, 1};
  GroundSurface outside = GroundSurface::Asphalt;  // beyond the picture
  std::string groundLayer = "Ground";              // the layer of the ground the picture shows

  // The surface at `world`; on `collider` when given (a wheel's ground hit).
  GroundSurface SurfaceAt(Vector3 world, const Collider* collider = nullptr) const;
  // The same from the enabled map, `fallback` without one.
  static GroundSurface At(Vector3 world, const Collider* collider = nullptr,
                          GroundSurface fallback = GroundSurface::Asphalt);
  // Whether a wheel rolling on it throws up dust.
  static bool Dusty(GroundSurface s) { return s == GroundSurface::Grass || s == GroundSurface::Dirt || s == GroundSurface::Sand; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace wv
