#pragma once
// Draws the mesh of the MeshFilter on the same object with a material. The
// material asset is shared; `material()` gives this renderer its own copy to
// change (brake lights, flashing props) without touching the others.
#include <memory>

#include "core/Assets.h"
#include "render/Drawable.h"
#include "render/Material.h"

namespace wv {

class MeshFilter;

class MeshRenderer : public Drawable {
 public:
  AssetRef<Material> sharedMaterial;

  // This renderer's own material (copied from the shared one on first use).
  Material* material();
  // The material used for drawing: the own copy, else the shared one, else the default.
  const Material* drawMaterial() const;
  Mesh* mesh() const;

  bool worldBounds(Bounds& out) const override;
  void Awake() override;

 private:
  std::shared_ptr<Material> instance_;
  mutable Ref<MeshFilter> filter_;
};

}  // namespace wv
