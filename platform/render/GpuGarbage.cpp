/*
 * Frees and copies the CPU side of textures and meshes, and hands their GPU names to one shared
 * GpuGarbage queue. A name is queued when the context it was made in is still the current one.
 */
#include "render/GpuGarbage.h"

#include "render/Mesh.h"
#include "render/Texture.h"

namespace wv {

GpuGarbage& GpuGarbage::Get() {
  static GpuGarbage g;
  return g;
}

Texture::~Texture() {
  auto& g = GpuGarbage::Get();
  if (backendHandle && backendContext == g.context) g.textures.push_back(backendHandle);
}

Mesh::~Mesh() { releaseGpu(); }

Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), tangents(o.tangents), colors(o.colors), uv(o.uv),
      triangles(o.triangles), bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  tangents = o.tangents;
  colors = o.colors;
  uv = o.uv;
  triangles = o.triangles;
  bounds_ = o.bounds_;
  // The version goes up instead of being copied, so the GPU copy made from the old arrays counts
  // as out of date.
  ++version_;
  return *this;
}

void Mesh::releaseGpu() {
  auto& g = GpuGarbage::Get();
  // The same numbers may name other objects in the newer context, so stale ones are forgotten, not
  // queued.
  if (backendContext != g.context) backendVao = backendVbo = backendIbo = 0;
  if (backendVbo) g.buffers.push_back(backendVbo);
  if (backendIbo) g.buffers.push_back(backendIbo);
  if (backendVao) g.vertexArrays.push_back(backendVao);
  backendVao = backendVbo = backendIbo = 0;
  uploadedVersion = 0;
}

}  // namespace wv
