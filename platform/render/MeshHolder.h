#pragma once
// Holds the mesh its object draws (with a MeshRenderer beside it). The mesh
// is an asset ("builtin/box", "arena/bowl") or one made in code, such as a
// strip mesh a component rebuilds each frame.
#include <memory>

#include "core/Assets.h"
#include "core/Component.h"
#include "render/Mesh.h"

namespace wv {

class MeshHolder : public Component {
 public:
  AssetRef<Mesh> mesh;

  Mesh* sharedMesh() const { return mesh.get(); }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = AssetRef<Mesh>(m ? m->name : std::string(), std::move(m)); }
};

}  // namespace wv
