/*
 * Derives normals, tangents, bounds and winding from a mesh's public arrays. Edits to those arrays
 * go unnoticed until MarkChanged refreshes the bounds and raises the version. Clear and
 * RecalculateNormals call it themselves; RecalculateTangents and OrientTrianglesToNormals do not,
 * so their caller has to.
 */
#include "render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wv {

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  tangents.clear();
  colors.clear();
  uv.clear();
  triangles.clear();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Clockwise front faces in our left-handed frame: (b-a) x (c-a) points out.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product is twice the triangle's area long, so large triangles weigh more in the
    // normal of a shared vertex.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.normalized();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Plain comparisons (not fmin/fmax calls) in two independent runs, so the
  // loop is not held up by each comparison waiting for the one before: meshes
  // rebuilt every frame pass through here. A vertex that is not a number is
  // passed over, as before.
  const float inf = std::numeric_limits<float>::infinity();
  Vector3 la(inf, inf, inf), ha(-inf, -inf, -inf), lb = la, hb = ha;
  auto take = [](Vector3& l, Vector3& h, const Vector3& v) {
    l.x = v.x < l.x ? v.x : l.x;
    l.y = v.y < l.y ? v.y : l.y;
    l.z = v.z < l.z ? v.z : l.z;
    h.x = v.x > h.x ? v.x : h.x;
    h.y = v.y > h.y ? v.y : h.y;
    h.z = v.z > h.z ? v.z : h.z;
  };
  const size_t n = vertices.size();
  size_t i = 0;
  // Even positions go to one run and odd ones to the other. With five vertices, 0 and 2 then 4 go
  // to `la`/`ha`, 1 and 3 to `lb`/`hb`.
  for (; i + 1 < n; i += 2) {
    take(la, ha, vertices[i]);
    take(lb, hb, vertices[i + 1]);
  }
  if (i < n) take(la, ha, vertices[i]);
  Vector3 lo3(lb.x < la.x ? lb.x : la.x, lb.y < la.y ? lb.y : la.y, lb.z < la.z ? lb.z : la.z);
  Vector3 hi3(hb.x > ha.x ? hb.x : ha.x, hb.y > ha.y ? hb.y : ha.y, hb.z > ha.z ? hb.z : ha.z);
  // An axis without a single usable number still has its infinities the wrong way round, which
  // would give meaningless bounds.
  if (!(lo3.x <= hi3.x && lo3.y <= hi3.y && lo3.z <= hi3.z)) {
    bounds_ = {};
    return;
  }
  // Centre and half size: a range of -1 to 3 gives centre 1 and extent 2.
  bounds_ = {(lo3 + hi3) * 0.5f, (hi3 - lo3) * 0.5f};
}

void Mesh::RecalculateTangents() {
  size_t n = vertices.size();
  // Tangents already present stay as they are in this case.
  if (normals.size() != n || uv.size() != n) return;
  std::vector<Vector3> tan(n, Vector3::zero()), bit(n, Vector3::zero());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    Vector3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
    Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
    float det = d1.x * d2.y - d2.x * d1.y;
    // `det` is twice the triangle's signed area in uv space. Near zero the uvs give no direction
    // and the division would blow up.
    if (std::abs(det) < 1e-12f) continue;
    float r = 1.0f / det;
    Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
    Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t k : {a, b, c}) {
      tan[k] += t;
      bit[k] += bt;
    }
  }
  tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 nn = normals[i];
    Vector3 t = (tan[i] - nn * Vector3::Dot(nn, tan[i])).normalized();
    // With no usable uv direction, take one at right angles to the normal. A nearly vertical
    // normal is crossed with right, since its cross with up would almost vanish.
    if (t.sqrMagnitude() < 0.5f) t = Vector3::Cross(nn, std::abs(nn.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    // The sign records mirrored uvs: the cross of normal and tangent, times w, points to the side
    // of the summed bitangent.
    float w = Vector3::Dot(Vector3::Cross(nn, t), bit[i]) < 0 ? -1.0f : 1.0f;
    tangents[i] = {t.x, t.y, t.z, w};
  }
}

void Mesh::OrientTrianglesToNormals() {
  if (normals.size() != vertices.size()) return;
  size_t n = vertices.size();
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // Swapping two corners reverses the winding; a triangle without area gives 0 and is left
    // alone.
    if (Vector3::Dot(face, normals[a] + normals[b] + normals[c]) < 0) std::swap(triangles[i + 1], triangles[i + 2]);
  }
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

std::string Mesh::Validate() const {
  size_t n = vertices.size();
  auto sized = [n](size_t s) { return s == 0 || s == n; };
  if (!sized(normals.size())) return "normals do not match the vertex count";
  if (!sized(tangents.size())) return "tangents do not match the vertex count";
  if (!sized(colors.size())) return "colours do not match the vertex count";
  if (!sized(uv.size())) return "uvs do not match the vertex count";
  if (triangles.size() % 3) return "the triangle list is not a multiple of three";
  if (std::any_of(triangles.begin(), triangles.end(), [n](uint32_t i) { return i >= n; }))
    return "a triangle index is past the last vertex";
  return "";
}

}  // namespace wv
