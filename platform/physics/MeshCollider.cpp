/*
 * Chooses the collider's mesh, building and caching a procedural one when neither code nor an
 * asset supplies it, and validates the choice each time Describe runs.
 */
#include "physics/MeshCollider.h"

#include "core/Text.h"

namespace wv {

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  // Null is accepted and makes mesh() fall back to the asset, then to the procedural shape.
  custom_ = std::move(mesh);
  built_.reset();
  builtKey_.clear();
}

std::shared_ptr<const MeshData> MeshCollider::mesh() const {
  if (custom_) return custom_;
  if (meshAsset) return meshAsset.shared();
  if (shape == MeshShape::None) return nullptr;
  // Rebuilt only when the shape's fields change.
  std::string key = std::to_string(static_cast<int>(shape)) + "|" + ToText(size.x) + "|" + ToText(size.y) + "|" +
                    ToText(size.z) + "|" + std::to_string(segments) + "|" + ToText(radius) + "|" +
                    ToText(floorRadius) + "|" + ToText(depth) + "|" + std::to_string(rings);
  // A changed field makes a new mesh object; holders of the old pointer keep the old triangles,
  // since built_ is replaced and never edited.
  if (built_ && key == builtKey_) return built_;
  MeshData m;
  switch (shape) {
    case MeshShape::Plane: m = MeshData::Plane(size.x, size.z, segments); break;
    case MeshShape::Box: m = MeshData::Box(size); break;
    case MeshShape::Ramp: m = MeshData::Ramp(size); break;
    case MeshShape::Bowl: m = MeshData::Bowl(radius, floorRadius, depth, segments, rings); break;
    case MeshShape::None: break;
  }
  built_ = std::make_shared<const MeshData>(std::move(m));
  builtKey_ = key;
  return built_;
}

bool MeshCollider::Describe(ShapeDesc& out, std::string& why) const {
  out.kind = ShapeDesc::Kind::Mesh;
  out.mesh = mesh();
  if (!out.mesh) {
    why = "it has no mesh (set one from code, name a mesh file or name a shape)";
    return false;
  }
  // This also catches procedural failures: a Bowl of radius 0 is built and cached as an empty
  // mesh, then refused here.
  std::string bad = out.mesh->Validate();
  if (!bad.empty()) {
    why = "its mesh is unusable: " + bad;
    return false;
  }
  return true;
}

}  // namespace wv
