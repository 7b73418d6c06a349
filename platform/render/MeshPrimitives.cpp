/*
 * Generates the built-in shapes as ordinary meshes. Most shapes are grids of vertices: a small
 * function maps u and v to a position and a normal, and AddGrid joins neighbours into quads.
 * Builders set outward or upward normals and need not care about winding, because Finish turns the
 * triangles to match before it adds tangents and bounds. Revolve sweeps a profile around the
 * vertical axis, and Bowl is a profile fed to it.
 */
#include "render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>

#include "math/Mathf.h"

namespace wv {
namespace {

// Finishes a generated mesh: triangles face along the normals, tangents, bounds.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->OrientTrianglesToNormals();
  m->RecalculateTangents();
  // One call at the end is enough, since neither step above raises the version or touches the
  // bounds.
  m->MarkChanged();
  return m;
}

// The corners must go round the quad in order; it is split along the diagonal from a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
}

// A grid of (cols+1) x (rows+1) vertices from `at(u, v)`, both 0..1.
template <class Fn>
void AddGrid(Mesh& m, int cols, int rows, Fn at) {
  // Indices start after the vertices already there, so Box can add six grids to one mesh.
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
      Vector3 p, n;
      at(u, v, p, n);
      m.vertices.push_back(p);
      m.normals.push_back(n);
      m.uv.push_back({u, v});
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // A row is cols + 1 vertices long. With 4 columns and base 0, row 1 column 2 is vertex 7,
      // and its quad is 7, 8, 13, 12.
      uint32_t i = base + r * (cols + 1) + c;
      AddQuad(m, i, i + 1, i + cols + 2, i + cols + 1);
    }
}

// A disc cap at height y facing `up` (+1) or down (-1).
void AddCap(Mesh& m, float radius, float y, float up, int segments) {
  // Caps get vertices of their own, so their flat normals do not blend with the side's and the rim
  // stays sharp.
  uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({0, y, 0});
  m.normals.push_back({0, up, 0});
  m.uv.push_back({0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = Mathf::PI * 2 * s / segments;
    m.vertices.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
    m.normals.push_back({0, up, 0});
    m.uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  // A fan round the centre. The first rim point was stored again at the end, so the last triangle
  // needs no wrap back to the start.
  for (int s = 0; s < segments; ++s) m.triangles.insert(m.triangles.end(), {centre, centre + 1 + s, centre + 2 + s});
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  Vector3 h = size * 0.5f;
  struct Face { Vector3 n, u, v; };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& f : faces)
    AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& n) {
      // Maps u and v from 0..1 to -1..1, then scales by half the size. For size (2, 4, 6) on the
      // first face, u 0 and v 1 give (1, 1, -1), scaled to (1, 2, -3).
      p = Vector3::Scale(f.n + f.u * (u * 2 - 1) + f.v * (v * 2 - 1), h);
      n = f.n;
    });
  return Finish(m, "box");
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  // The first and last columns share positions but have u 0 and 1, so a texture does not run
  // backwards across the seam. The end rows shrink to the poles.
  AddGrid(*m, segments, rings, [&](float u, float v, Vector3& p, Vector3& n) {
    float theta = v * Mathf::PI, phi = u * Mathf::PI * 2;
    // Theta 0 is the bottom pole, y = -1, and theta PI the top one.
    n = {std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = n * radius;
  });
  return Finish(m, "sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  float h = height * 0.5f;
  AddGrid(*m, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
    float a = u * Mathf::PI * 2;
    n = {std::cos(a), 0, std::sin(a)};
    p = {n.x * radius, -h + v * height, n.z * radius};
  });
  AddCap(*m, radius, h, 1, segments);
  AddCap(*m, radius, -h, -1, segments);
  return Finish(m, "cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  // `height` includes both round ends: height 2 and radius 0.5 leave 0.5 here, so the ends reach y
  // -1 and 1. Too small a height gives a sphere.
  float straight = std::max(0.0f, height * 0.5f - radius);
  int rings = 16;
  // One grid: the lower half sphere, the straight part (a zero-height ring pair
  // when the capsule is a sphere) and the upper half sphere.
  AddGrid(*m, segments, rings + 1, [&](float u, float v, Vector3& p, Vector3& n) {
    // Recovers the row number from v; rounding is needed because the float product may land just
    // below a whole number.
    int r = static_cast<int>(std::lround(v * (rings + 1)));
    float phi = u * Mathf::PI * 2;
    int half = rings / 2;
    // Rows 8 and 9 both get a theta of PI / 2, the equator, one moved down and one up. The quads
    // between them form the straight wall.
    float theta = r <= half ? Mathf::PI * r / rings : Mathf::PI * (r - 1) / rings;
    float yOff = r <= half ? -straight : straight;
    n = {std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = n * radius + Vector3(0, yOff, 0);
  });
  return Finish(m, "capsule");
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(float width, float depth, int subdivisions) {
  auto m = std::make_shared<Mesh>();
  // The upper limit keeps the grid to 257 x 257 vertices.
  subdivisions = std::clamp(subdivisions, 1, 256);
  AddGrid(*m, subdivisions, subdivisions, [&](float u, float v, Vector3& p, Vector3& n) {
    p = {(u - 0.5f) * width, 0, (v - 0.5f) * depth};
    n = Vector3::up();
  });
  return Finish(m, "plane");
}

std::shared_ptr<Mesh> MeshPrimitives::Revolve(const std::vector<Vector2>& profile, int segments, float uvRepeat) {
  auto m = std::make_shared<Mesh>();
  // Too short a profile gives an empty mesh, not null, so callers can still use the pointer.
  if (profile.size() < 2) return Finish(m, "revolve");
  segments = std::clamp(segments, 3, 1024);
  int rows = static_cast<int>(profile.size()) - 1;
  // Length along the profile for the v coordinate.
  std::vector<float> along(profile.size(), 0);
  for (size_t i = 1; i < profile.size(); ++i) along[i] = along[i - 1] + (profile[i] - profile[i - 1]).magnitude();
  // Avoids dividing by zero when the profile points all coincide.
  float total = along.back() > 0 ? along.back() : 1;
  uint32_t base = 0;
  for (int r = 0; r <= rows; ++r) {
    // The profile normal faces up/inwards: the tangent (dr, dh) turned left.
    Vector2 a = profile[std::max(0, r - 1)], b = profile[std::min(rows, r + 1)];
    Vector2 t = (b - a).normalized();
    Vector2 pn{-t.y, t.x};  // (radial, up)
    // A profile running inwards along a floor would give a downward normal, so it is flipped. An
    // upright wall has no up part and keeps its side: drawn upwards it faces the axis, drawn
    // downwards it faces away.
    if (pn.y < 0) pn = -pn;
    for (int s = 0; s <= segments; ++s) {
      float ang = Mathf::PI * 2 * s / segments;
      float c = std::cos(ang), sn = std::sin(ang);
      m->vertices.push_back({c * profile[r].x, profile[r].y, sn * profile[r].x});
      m->normals.push_back(Vector3(c * pn.x, pn.y, sn * pn.x).normalized());
      // With uvRepeat 1, u runs from 0 to 8 around the shape and v from 0 to 4 along the profile,
      // by length and not by point number.
      m->uv.push_back({uvRepeat * s / segments * 8, uvRepeat * along[r] / total * 4});
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i = base + r * (segments + 1) + s;
      AddQuad(*m, i, i + 1, i + segments + 2, i + segments + 1);
    }
  return Finish(m, "revolve");
}

std::shared_ptr<Mesh> MeshPrimitives::Bowl(float radius, float rimHeight, int segments) {
  // The first ring has a small radius because at 0 its vertices would coincide and the inner
  // triangles lose their area.
  std::vector<Vector2> profile = {{0.01f, 0}, {radius * 0.55f, 0}};
  // The wall curves up like a quarter circle from the floor to the rim.
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    float a = Mathf::PI * 0.5f * i / steps;
    // Starts level with the floor and ends upright at (radius, rimHeight). For radius 10 and rim
    // 4, step 4 is at 45 degrees, about (8.68, 1.17).
    profile.push_back({radius * 0.55f + radius * 0.45f * std::sin(a), rimHeight * (1 - std::cos(a))});
  }
  auto m = Revolve(profile, segments);
  // Replaces the name "revolve" that Finish gave it.
  m->name = "bowl";
  return m;
}

std::shared_ptr<Mesh> MeshPrimitives::Builtin(const std::string& name) {
  if (name == "box" || name == "cube") return Box();
  if (name == "sphere") return Sphere();
  if (name == "cylinder") return Cylinder();
  if (name == "capsule") return Capsule();
  if (name == "plane") return Plane();
  if (name == "quad") {
    auto m = Plane(1, 1, 1);
    m->name = "quad";
    return m;
  }
  if (name == "bowl") return Bowl();
  return nullptr;
}

}  // namespace wv
