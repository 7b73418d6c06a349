#pragma once
// Triangle mesh data (positions, normals, tangents, colours, uvs, indices)
// kept on the CPU; the GL backend uploads it on first use and after each
// change (version()). Procedural shapes come from MeshPrimitives.h or the
// asset names "builtin/box", "builtin/sphere" ….
#include <cstdint>
#include <string>
#include <vector>

#include "math/Color.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace wv {

struct Bounds {
  Vector3 center, extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool operator==(const Bounds&) const = default;
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  // Copies take the data, never the GPU copy (each mesh owns its own).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;    // empty or one per vertex
  std::vector<Vector4> tangents;   // empty or one per vertex
  std::vector<Color32> colors;     // empty or one per vertex
  std::vector<Vector2> uv;         // empty or one per vertex
  std::vector<uint32_t> triangles; // three per triangle

  void Clear();
  void RecalculateNormals();
  void RecalculateBounds();
  // Tangents from the uv layout (needs normals and uvs).
  void RecalculateTangents();
  // Turns every triangle so its front side faces the way its vertex normals point.
  void OrientTrianglesToNormals();
  // Call after changing the arrays: bumps the version the backend uploads by.
  void MarkChanged();
  // The same, for a mesh that keeps the lowest and highest coordinates of its
  // vertices as it changes them (each component taken alone, not-a-number
  // values passed over): the bounds are those RecalculateBounds would find.
  void MarkChanged(Vector3 lowest, Vector3 highest);
  // Checks the arrays agree (sizes, indices in range); "" when fine.
  std::string Validate() const;

  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }

  // Backend-owned GPU copy.
  uint32_t backendVao = 0, backendVbo = 0, backendIbo = 0;
  uint64_t uploadedVersion = 0;
  uint32_t uploadedIndexCount = 0;
  uint32_t backendContext = 0;  // which GL context the handles belong to

 private:
  void releaseGpu();
  void setBounds(Vector3 lowest, Vector3 highest);
  Bounds bounds_;
  uint64_t version_ = 1;
};

}  // namespace wv
