#pragma once
// Triangle data for mesh colliders and navigation baking: vertices and, three
// per triangle, indices into them. A triangle (a, b, c) faces the side from
// which a, b, c run clockwise, so a floor's normal cross(b - a, c - a) points
// up. The builders make the procedural shapes that scene files name.
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vector3.h"

namespace wv {

struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
  // "" when usable, else why not: no triangles, indices out of range,
  // non-finite vertices, or every triangle degenerate.
  std::string Validate() const;
  void Append(const MeshData& other);

  // A flat grid on y = 0 of size.x by size.z, centred on the origin, facing up.
  static MeshData Plane(float sizeX, float sizeZ, int segments = 1);
  // A closed box of the given size, centred on the origin, facing out.
  static MeshData Box(Vector3 size);
  // A wedge on y = 0: its top rises from height 0 at z = -size.z/2 to size.y
  // at z = +size.z/2; closed on every side.
  static MeshData Ramp(Vector3 size);
  // A round dish facing up: a flat floor of floorRadius on y = 0, then a wall
  // whose height grows with the square of the distance, reaching depth at
  // radius. segments around, rings up the wall.
  static MeshData Bowl(float radius, float floorRadius, float depth, int segments = 32, int rings = 8);
};

}  // namespace wv
