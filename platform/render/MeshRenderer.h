#pragma once
// Draws the mesh of the MeshHolder on the same object with a material. The
// material asset is shared; `ownMaterial()` gives this renderer its own copy to
// change (brake lights, flashing props) without touching the others.
#include <memory>

#include "core/Assets.h"
#include "render/Drawable.h"
#include "render/Material.h"

namespace wv {

class MeshHolder;

class MeshRenderer : public Drawable {
 public:
  AssetRef<Material> materialAsset;

  // This renderer's own material (copied from the shared one on first use).
  Material* ownMaterial();
  // The material used for drawing: the own copy, else the shared one, else the default.
  const Material* drawMaterial() const;
  Mesh* mesh() const;
  // The mesh drawn at `distance` metres from the camera (the holder's far mesh past its LOD distance).
  Mesh* meshAt(float distance) const;

  bool worldBounds(Bounds& out) const override;
  void Awake() override;

 private:
  std::shared_ptr<Material> instance_;
  mutable Ref<MeshHolder> filter_;
  // The last world bounds, kept while the mesh's bounds and the transform stay
  // as they were (every camera culls every renderer every frame).
  mutable Bounds localBounds_, worldBounds_;
  mutable uint64_t boundsVersion_ = 0;
  mutable bool boundsKnown_ = false;
};

}  // namespace wv
