#pragma once
// Procedural meshes: unit-sized shapes centred on the origin (like the
// builtin assets), planes facing up, and surfaces of revolution such as the
// derby bowl, whose profile is a list of (radius, height) points from the
// centre outwards.
#include <memory>
#include <vector>

#include "math/Vector2.h"
#include "math/Vector3.h"
#include "render/Mesh.h"

namespace wv {

struct MeshPrimitives {
  static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24);
  // width along x, depth along z, facing +y.
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 10);
  // Revolves `profile` (radius, height) around +y; the surface faces up and inwards.
  static std::shared_ptr<Mesh> Revolve(const std::vector<Vector2>& profile, int segments = 48, float uvRepeat = 1);
  // The default arena bowl: a flat floor rising to a rim.
  static std::shared_ptr<Mesh> Bowl(float radius = 60, float rimHeight = 12, int segments = 64);

  // A builtin by name ("box", "sphere", "cylinder", "capsule", "plane", "quad", "bowl"), or null.
  static std::shared_ptr<Mesh> Builtin(const std::string& name);
};

}  // namespace wv
