#pragma once
// Holds the mesh its object draws (with a MeshRenderer beside it). The mesh
// is an asset ("builtin/box", "arena/bowl") or one made in code, such as a
// strip mesh a component rebuilds each frame. A detailed mesh may name a
// simpler one (`lodMesh`) drawn instead once it is further than
// `lodDistance` metres from the camera.
#include <memory>

#include "core/Assets.h"
#include "core/Component.h"
#include "render/Mesh.h"

namespace wv {

class MeshHolder : public Component {
 public:
  AssetRef<Mesh> mesh;
  AssetRef<Mesh> lodMesh;
  float lodDistance = 0;  // 0: always the detailed mesh

  Mesh* sharedMesh() const { return mesh.get(); }
  // The mesh to draw at `distance` metres from the camera.
  Mesh* meshAt(float distance) const {
    if (lodDistance > 0 && distance > lodDistance)
      if (Mesh* far = lodMesh.get()) return far;
    return mesh.get();
  }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = AssetRef<Mesh>(m ? m->name : std::string(), std::move(m)); }
};

}  // namespace wv
