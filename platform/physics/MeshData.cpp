#include "physics/MeshData.h"

#include <algorithm>
#include <cmath>

#include "math/Mathf.h"

namespace wv {

namespace {

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

uint32_t add(MeshData& m, Vector3 v) {
  m.vertices.push_back(v);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad a-b-c-d, clockwise seen from the side it faces.
void quad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  uint32_t ia = add(m, a), ib = add(m, b), ic = add(m, c), id = add(m, d);
  tri(m, ia, ib, ic);
  tri(m, ia, ic, id);
}

}  // namespace

std::string MeshData::Validate() const {
  if (indices.empty() || vertices.empty()) return "it has no triangles";
  if (indices.size() % 3 != 0) return "its index count is not a multiple of 3";
  for (const Vector3& v : vertices)
    if (!finite(v)) return "it has a vertex that is not a finite number";
  bool anyArea = false;
  for (size_t i = 0; i < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
      return "index " + std::to_string(i) + " points past its " + std::to_string(vertices.size()) + " vertices";
    Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() > 1e-12f) anyArea = true;
  }
  if (!anyArea) return "every triangle has zero area";
  return {};
}

void MeshData::Append(const MeshData& other) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData MeshData::Plane(float sizeX, float sizeZ, int segments) {
  MeshData m;
  int n = std::clamp(segments, 1, 256);
  for (int iz = 0; iz <= n; ++iz)
    for (int ix = 0; ix <= n; ++ix)
      add(m, {(static_cast<float>(ix) / n - 0.5f) * sizeX, 0, (static_cast<float>(iz) / n - 0.5f) * sizeZ});
  auto at = [n](int ix, int iz) { return static_cast<uint32_t>(iz * (n + 1) + ix); };
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      // Seen from above: (x, z) -> (x, z+1) -> (x+1, z+1) runs clockwise.
      tri(m, at(ix, iz), at(ix, iz + 1), at(ix + 1, iz + 1));
      tri(m, at(ix, iz), at(ix + 1, iz + 1), at(ix + 1, iz));
    }
  return m;
}

MeshData MeshData::Box(Vector3 size) {
  MeshData m;
  Vector3 h = size * 0.5f;
  Vector3 c[8];
  for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  // Corner bits: 1 = +x, 2 = +y, 4 = +z.
  quad(m, c[2], c[6], c[7], c[3]);  // top (+y)
  quad(m, c[0], c[1], c[5], c[4]);  // bottom (-y)
  quad(m, c[1], c[3], c[7], c[5]);  // +x
  quad(m, c[0], c[4], c[6], c[2]);  // -x
  quad(m, c[4], c[5], c[7], c[6]);  // +z
  quad(m, c[0], c[2], c[3], c[1]);  // -z
  return m;
}

MeshData MeshData::Ramp(Vector3 size) {
  MeshData m;
  float hx = size.x * 0.5f, hz = size.z * 0.5f, top = size.y;
  Vector3 lb{-hx, 0, -hz}, rb{hx, 0, -hz};   // low edge, on the ground
  Vector3 lf{-hx, 0, hz}, rf{hx, 0, hz};     // back foot
  Vector3 lt{-hx, top, hz}, rt{hx, top, hz};  // high edge
  quad(m, lb, lt, rt, rb);  // slope, facing up and back (-z)
  quad(m, lb, rb, rf, lf);  // bottom
  quad(m, lf, rf, rt, lt);  // back wall (+z)
  uint32_t a = add(m, lb), b = add(m, lf), c = add(m, lt);
  tri(m, a, b, c);  // left side (-x)
  a = add(m, rb), b = add(m, rt), c = add(m, rf);
  tri(m, a, b, c);  // right side (+x)
  return m;
}

MeshData MeshData::Bowl(float radius, float floorRadius, float depth, int segments, int rings) {
  MeshData m;
  if (!(radius > 0) || !std::isfinite(radius)) return m;  // no bowl: the empty mesh is refused where it is used
  int ns = std::clamp(segments, 3, 256), nr = std::clamp(rings, 1, 64);
  floorRadius = std::isfinite(floorRadius) ? std::clamp(floorRadius, 0.0f, radius) : 0.0f;
  uint32_t centre = add(m, {0, 0, 0});
  // Ring 0 is the floor's edge; ring nr is the rim.
  for (int r = 0; r <= nr; ++r) {
    float t = static_cast<float>(r) / nr;
    float rad = floorRadius + (radius - floorRadius) * t;
    float y = depth * t * t;
    for (int s = 0; s < ns; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / ns;
      add(m, {std::sin(a) * rad, y, std::cos(a) * rad});
    }
  }
  auto at = [ns](int r, int s) { return static_cast<uint32_t>(1 + r * ns + (s % ns)); };
  // Angle grows clockwise seen from above (+z towards +x), so centre -> s -> s+1 faces up.
  for (int s = 0; s < ns; ++s) tri(m, centre, at(0, s), at(0, s + 1));
  for (int r = 0; r < nr; ++r)
    for (int s = 0; s < ns; ++s) {
      tri(m, at(r, s), at(r + 1, s), at(r + 1, s + 1));
      tri(m, at(r, s), at(r + 1, s + 1), at(r, s + 1));
    }
  return m;
}

}  // namespace wv
