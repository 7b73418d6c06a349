#pragma once
// What a contact callback receives. Everything is seen from the receiving
// side: `collider` is the other collider, `contacts` hold this side first.
// The pointers are valid during the callback only.
#include <vector>

#include "math/Vector3.h"

namespace wv {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
  Vector3 point;            // world position of the contact
  Vector3 normal;           // points from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;     // negative while the shapes overlap
};

class Collision {
 public:
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, or null for fixed geometry
  SceneObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;     // the other body's transform, else the collider's
  // The other side's velocity minus this side's, taken before the step that
  // reported the contact (so an impact shows its full speed).
  Vector3 relativeVelocity;
  Vector3 impulse;  // total impulse the solver applied, towards this side
  std::vector<ContactPoint> contacts;  // empty when the contact ended

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace wv
