#pragma once
// A triangle mesh for fixed level geometry (ground, ramps, the arena bowl).
// The mesh comes from code (SetMesh), from a mesh file named in the scene
// file ("mesh"), or from a procedural shape named there, in that order. A mesh
// collider under a Rigidbody is left out of the world.
#include <memory>

#include "core/Assets.h"
#include "physics/Collider.h"

namespace wv {

enum class MeshShape { None, Plane, Box, Ramp, Bowl };

class MeshCollider : public Collider {
 public:
  AssetRef<MeshData> meshAsset;  // content/meshes/NAME.json
  // Procedural shape, used while no mesh was set from code.
  MeshShape shape = MeshShape::None;
  Vector3 size{10, 1, 10};  // Plane: x by z; Box; Ramp: width, height, length
  int segments = 1;         // Plane grid cells per side; Bowl segments around
  float radius = 50;        // Bowl outer radius
  float floorRadius = 30;   // Bowl flat floor
  float depth = 10;         // Bowl wall height
  int rings = 8;            // Bowl rings up the wall

  void SetMesh(std::shared_ptr<const MeshData> mesh);
  // The mesh in object space (the procedural one is built on first use).
  std::shared_ptr<const MeshData> mesh() const;

  bool Describe(ShapeDesc& out, std::string& why) const override;

 private:
  std::shared_ptr<const MeshData> custom_;
  mutable std::shared_ptr<const MeshData> built_;
  mutable std::string builtKey_;
};

}  // namespace wv
