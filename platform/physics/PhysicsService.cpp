/*
 * Connects the physics world to the engine. The service owns one PhysicsWorld and forwards the
 * engine's step, after-step and scene-unload callbacks to it. A separate function describes the
 * physics enums, structs and components to the type registry, passing a validator for some of the
 * size and offset fields; a validator returns an empty string to accept a value and a readable
 * reason to reject it. InstallPhysics adds the service once, then registers the components that
 * were enabled earlier.
 */
#include "physics/PhysicsService.h"

#include <cmath>

#include "core/Text.h"
#include "core/TypeRegistry.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/MeshCollider.h"
#include "physics/MeshDataLoader.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "physics/WheelCollider.h"

namespace wv {

PhysicsService::PhysicsService() : world_(std::make_unique<detail::PhysicsWorld>()) {}
// Defined here, where PhysicsWorld is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
PhysicsService::~PhysicsService() = default;

void PhysicsService::OnPhysicsStep(float dt) { world_->Step(dt); }
// Step ends by gathering the contacts; sending them waits for this callback, so no handler is
// called from inside the simulation.
void PhysicsService::OnAfterPhysicsStep() { world_->DispatchEvents(); }
// The scene argument is not looked at: any unload rebuilds the Bullet side. Components still
// registered keep their records and are built again at the next Flush.
void PhysicsService::OnSceneUnloaded(Scene&) { world_->ResetWorld(); }

namespace {

// Shapes from scene files: sizes that would drop the collider from the world (zero,
// negative, not finite) or swamp it (near the float limit) fail the load instead.
constexpr float kMaxShapeSize = 100000;  // metres: 100 km

std::string lengthText(float v) { return ToText(v); }

// An empty result means accepted. isfinite turns away NaN and infinity, and the upper limit is
// inclusive, so 100000 passes. A value of 0 passes only with zeroAllowed.
std::string checkLength(float v, bool zeroAllowed) {
  bool ok = std::isfinite(v) && (zeroAllowed ? v >= 0 : v > 0) && v <= kMaxShapeSize;
  if (ok) return {};
  return lengthText(v) + " is not a length " + (zeroAllowed ? "from 0" : "above 0") + " to " +
         lengthText(kMaxShapeSize) + " m";
}
std::string PositiveLength(const float& v) { return checkLength(v, false); }
std::string LengthOrZero(const float& v) { return checkLength(v, true); }

// Uses checkLength for the verdict on each axis but drops its text, so the message can show the
// whole vector. With zeroAllowed false, (1, 0, 2) stops at y and reports all three numbers.
std::string checkSize(const Vector3& s, bool zeroAllowed) {
  for (float v : {s.x, s.y, s.z})
    if (!checkLength(v, zeroAllowed).empty())
      return "(" + lengthText(s.x) + ", " + lengthText(s.y) + ", " + lengthText(s.z) + ") needs every axis " +
             (zeroAllowed ? "from 0" : "above 0") + " to " + lengthText(kMaxShapeSize) + " m";
  return {};
}
std::string PositiveSize(const Vector3& s) { return checkSize(s, false); }
std::string SizeOrZero(const Vector3& s) { return checkSize(s, true); }

// Signed, unlike the sizes: -5 is a valid offset. The comparison is negated so that NaN, for which
// every comparison is false, is rejected too.
std::string Offset(const Vector3& c) {
  for (float v : {c.x, c.y, c.z})
    if (!(std::fabs(v) <= kMaxShapeSize))
      return "(" + lengthText(c.x) + ", " + lengthText(c.y) + ", " + lengthText(c.z) + ") needs every axis within " +
             lengthText(kMaxShapeSize) + " m";
  return {};
}

// Takes negative values as well; NaN fails the comparison and falls through to the message.
std::string FiniteHeight(const float& v) {
  if (std::fabs(v) <= kMaxShapeSize) return {};
  return lengthText(v) + " needs to be within " + lengthText(kMaxShapeSize) + " m";
}

}  // namespace

// The third argument of field() is the validator. Fields without one get no range check here, so
// the code that uses them has to cope with odd values.
void RegisterPhysicsTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  r.EnumType<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                      {"Acceleration", ForceMode::Acceleration},
                                      {"Impulse", ForceMode::Impulse},
                                      {"VelocityChange", ForceMode::VelocityChange}});
  r.EnumType<PhysicMaterialCombine>("PhysicMaterialCombine", {{"Average", PhysicMaterialCombine::Average},
                                                              {"Minimum", PhysicMaterialCombine::Minimum},
                                                              {"Multiply", PhysicMaterialCombine::Multiply},
                                                              {"Maximum", PhysicMaterialCombine::Maximum}});
  // These values are bits to be combined: applyBodySettings tests each axis with &, so several can
  // be set at once.
  r.EnumType<RigidbodyConstraints>("RigidbodyConstraints", {{"None", RigidbodyConstraints::None},
                                                            {"FreezePositionX", FreezePositionX},
                                                            {"FreezePositionY", FreezePositionY},
                                                            {"FreezePositionZ", FreezePositionZ},
                                                            {"FreezeRotationX", FreezeRotationX},
                                                            {"FreezeRotationY", FreezeRotationY},
                                                            {"FreezeRotationZ", FreezeRotationZ},
                                                            {"FreezePosition", FreezePosition},
                                                            {"FreezeRotation", FreezeRotation},
                                                            {"FreezeAll", FreezeAll}});
  r.EnumType<MeshShape>("MeshShape", {{"None", MeshShape::None},
                                      {"Plane", MeshShape::Plane},
                                      {"Box", MeshShape::Box},
                                      {"Ramp", MeshShape::Ramp},
                                      {"Bowl", MeshShape::Bowl}});
  r.StructType<PhysicMaterial>("PhysicMaterial")
      .field("friction", &PhysicMaterial::friction)
      .field("bounciness", &PhysicMaterial::bounciness)
      .field("frictionCombine", &PhysicMaterial::frictionCombine)
      .field("bounceCombine", &PhysicMaterial::bounceCombine);
  r.StructType<JointSpring>("JointSpring")
      .field("spring", &JointSpring::spring)
      .field("damper", &JointSpring::damper)
      .field("targetPosition", &JointSpring::targetPosition);
  r.StructType<WheelFrictionCurve>("WheelFrictionCurve")
      .field("extremumSlip", &WheelFrictionCurve::extremumSlip)
      .field("extremumValue", &WheelFrictionCurve::extremumValue)
      .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
      .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
      .field("stiffness", &WheelFrictionCurve::stiffness);

  r.ComponentType<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("material", &Collider::material);
  // The validator sees the size before scaling. buildShape tests again afterwards, since a scale
  // of 0 makes a valid size vanish.
  r.ComponentType<BoxCollider>("BoxCollider")
      .base<Collider>()
      .field("center", &BoxCollider::center, Offset)
      .field("size", &BoxCollider::size, PositiveSize);
  r.ComponentType<SphereCollider>("SphereCollider")
      .base<Collider>()
      .field("center", &SphereCollider::center, Offset)
      .field("radius", &SphereCollider::radius, PositiveLength);
  // Height may be 0 because buildShape clamps the cylinder part: height 0 with radius 0.5 gives
  // max(0, 0 - 1) = 0, a plain sphere. Direction is unchecked here, and buildShape refuses
  // anything but 0, 1 or 2.
  r.ComponentType<CapsuleCollider>("CapsuleCollider")
      .base<Collider>()
      .field("center", &CapsuleCollider::center, Offset)
      .field("radius", &CapsuleCollider::radius, PositiveLength)
      .field("height", &CapsuleCollider::height, LengthOrZero)
      .field("direction", &CapsuleCollider::direction);
  RegisterMeshDataLoader();
  r.ComponentType<MeshCollider>("MeshCollider")
      .base<Collider>()
      .field("mesh", &MeshCollider::meshAsset)
      .field("shape", &MeshCollider::shape)
      .field("size", &MeshCollider::size, SizeOrZero)
      .field("segments", &MeshCollider::segments)
      .field("radius", &MeshCollider::radius, PositiveLength)
      .field("floorRadius", &MeshCollider::floorRadius, LengthOrZero)
      .field("depth", &MeshCollider::depth, FiniteHeight)
      .field("rings", &MeshCollider::rings);
  // Bad numbers are handled at run time: rebuildBody replaces an unusable mass with 1, and Step
  // skips a drag that is not finite and positive. Mass, gravity and constraints apply without a
  // rebuild, while isKinematic and the centre of mass need one.
  r.ComponentType<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("constraints", &Rigidbody::constraints)
      .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
      .field("centerOfMass", &Rigidbody::centerOfMass)
      .method("WakeUp", &Rigidbody::WakeUp)
      .method("Sleep", &Rigidbody::Sleep)
      .method("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
  r.ComponentType<WheelCollider>("WheelCollider")
      .field("radius", &WheelCollider::radius, PositiveLength)
      .field("suspensionDistance", &WheelCollider::suspensionDistance, LengthOrZero)
      .field("suspensionSpring", &WheelCollider::suspensionSpring)
      .field("center", &WheelCollider::center, Offset)
      .field("mass", &WheelCollider::mass)
      .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle);
}

void InstallPhysics(Engine& engine) {
  // A second call stops here, so the world and its registrations stay as they are.
  if (engine.GetService<PhysicsService>()) return;
  engine.AddService(std::make_unique<PhysicsService>());
  // Components enabled before the service existed join now.
  detail::PhysicsWorld& world = engine.GetService<PhysicsService>()->world();
  // Register creates records and leaves the Bullet objects to the next Flush. The scan may
  // therefore meet a collider before the Rigidbody above it.
  engine.ForEachObject([&](SceneObject* o) {
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* col = dynamic_cast<Collider*>(c.get())) world.Register(col);
      else if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) world.Register(rb);
      else if (auto* w = dynamic_cast<WheelCollider*>(c.get())) world.Register(w);
    }
  });
}

}  // namespace wv
