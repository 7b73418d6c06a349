#pragma once
// Base of every collider component. A collider is one shape of its object; the
// colliders of an object with a Rigidbody and of its children (down to any
// child with its own Rigidbody) form that body. A collider without a body in
// its parents is fixed level geometry. A trigger collider only reports what
// enters, stays and leaves it.
#include <memory>
#include <string>

#include "core/Component.h"
#include "math/Vector3.h"
#include "physics/MeshData.h"
#include "physics/PhysicMaterial.h"

namespace wv {

class Rigidbody;
namespace detail {
struct ColliderRecord;
class PhysicsWorld;
class WheelSolver;
}  // namespace detail

// The shape a collider stands for, in its own object's space (before scale).
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                    // sphere, capsule
  float height = 2.0f;                    // capsule, end to end
  int direction = 1;                      // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const MeshData> mesh;   // mesh
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  PhysicMaterial material;

  // The body this collider belongs to, or null for fixed geometry.
  Rigidbody* attachedRigidbody() const;
  // Whether it is part of the physics world now.
  bool inWorld() const;

  // What the physics world builds; false with `why` when the shape cannot be
  // built as it stands (a zero or non-finite size, an empty mesh).
  virtual bool Describe(ShapeDesc& out, std::string& why) const = 0;
  // Its surface in world space, appended to `out` (navigation baking).
  void AppendWorldTriangles(MeshData& out) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  friend class detail::WheelSolver;
  detail::ColliderRecord* record_ = nullptr;
};

}  // namespace wv
