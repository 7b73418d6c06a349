/*
 * Ties a collider's enable, disable and destruction to the current physics world, doing nothing
 * when there is none. It also turns the shape that a subclass reports through Describe into
 * world-space triangles.
 */
#include "physics/Collider.h"

#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace wv {

Collider::~Collider() {
  if (record_)
    if (auto* w = detail::PhysicsWorld::Current()) w->Unregister(this);
}

void Collider::OnEnable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Register(this);
}

void Collider::OnDisable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Unregister(this);
}

bool Collider::inWorld() const {
  // The record is read only after Flush, so the answer reflects the world as that call leaves it.
  if (auto* w = detail::PhysicsWorld::Current()) w->Flush();
  return record_ && (record_->inWorld || (record_->body && record_->childIndex >= 0 && record_->body->inWorld));
}

Rigidbody* Collider::attachedRigidbody() const {
  // The nearest enabled body above (or on) this collider's object.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::AppendWorldTriangles(MeshData& out) const {
  ShapeDesc d;
  std::string why;
  if (!Describe(d, why)) return;
  MeshData local;
  switch (d.kind) {
    case ShapeDesc::Kind::Box: local = MeshData::Box(d.halfExtents * 2.0f); break;
    case ShapeDesc::Kind::Mesh: local = *d.mesh; break;
    case ShapeDesc::Kind::Sphere:
    case ShapeDesc::Kind::Capsule: {
      // A coarse box around it is enough for navigation.
      Vector3 h{d.radius, d.radius, d.radius};
      // Radius 0.5, height 2 and direction 1 give half extents (0.5, 1, 0.5). A height below the
      // diameter still leaves the radius, and a direction outside 0 to 2 leaves a cube.
      if (d.kind == ShapeDesc::Kind::Capsule && d.direction >= 0 && d.direction <= 2)
        h[d.direction] = std::max(d.radius, d.height * 0.5f);
      local = MeshData::Box(h * 2.0f);
      break;
    }
  }
  const Transform* t = transform();
  // Taken before any vertex is added: with 8 vertices already in out, local index 0 becomes 8.
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (const Vector3& v : local.vertices) out.vertices.push_back(t->TransformPoint(v + d.center));
  for (uint32_t i : local.indices) out.indices.push_back(base + i);
}

}  // namespace wv
