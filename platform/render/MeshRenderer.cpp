/*
 * Resolves what a draw needs for one object: its mesh, its material and its world bounds. The mesh
 * comes from the MeshHolder beside it, found in Awake or on the first query that finds the
 * reference empty. Culling goes through worldBounds, which transforms the mesh's box again only
 * after a change.
 */
#include "render/MeshRenderer.h"

#include <cstring>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/MeshHolder.h"

namespace wv {
namespace {
const Material& DefaultMaterial() {
  static const Material m = [] {
    Material d;
    d.name = "builtin/default";
    return d;
  }();
  return m;
}
}  // namespace

void MeshRenderer::Awake() { filter_ = gameObject()->GetComponent<MeshHolder>(); }

Mesh* MeshRenderer::mesh() const {
  if (!filter_) filter_ = gameObject()->GetComponent<MeshHolder>();
  MeshHolder* f = filter_.get();
  return f ? f->sharedMesh() : nullptr;
}

Mesh* MeshRenderer::meshAt(float distance) const {
  if (!filter_) filter_ = gameObject()->GetComponent<MeshHolder>();
  MeshHolder* f = filter_.get();
  return f ? f->meshAt(distance) : nullptr;
}

Material* MeshRenderer::ownMaterial() {
  if (!instance_) {
    // With no shared material the built-in default is cloned, so the static one that other
    // renderers use is never edited.
    instance_ = materialAsset ? materialAsset->Clone() : DefaultMaterial().Clone();
    instance_->name += " (Instance)";
  }
  return instance_.get();
}

const Material* MeshRenderer::drawMaterial() const {
  if (instance_) return instance_.get();
  if (materialAsset) return materialAsset.get();
  return &DefaultMaterial();
}

bool MeshRenderer::worldBounds(Bounds& out) const {
  Mesh* m = mesh();
  if (!m || m->vertices.empty()) return false;
  const Transform* t = transform();
  const Bounds& local = m->bounds();
  // The comparison is bytewise: a difference in bytes alone merely costs a recomputation.
  if (!boundsKnown_ || boundsVersion_ != t->version() || std::memcmp(&localBounds_, &local, sizeof local) != 0) {
    worldBounds_ = TransformBounds(local, t->localToWorldMatrix());
    localBounds_ = local;
    boundsVersion_ = t->version();
    boundsKnown_ = true;
  }
  out = worldBounds_;
  return true;
}

}  // namespace wv
