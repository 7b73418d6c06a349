/*
 * Binds the combat components' names, fields and methods to their C++ members in the type
 * registry, so that they can be reached by string. Some types also carry a validator, which passes
 * numeric fields to AtLeast and hands back either an empty string or the first complaint. The
 * strings are separate from the C++ names: renaming a member does not change them, and text that
 * names a component, field or method has to match them.
 */
#include "combat/CombatModule.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "combat/AIMissileShooter.h"
#include "combat/Destroyer.h"
#include "combat/ExplosionController.h"
#include "combat/Homing.h"
#include "combat/MissileExploder.h"
#include "combat/MissileShoot.h"
#include "combat/PlayerDamage.h"
#include "combat/TankSeeker.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "physics/CapsuleCollider.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {

// "" when every value is a finite number of at least `least`, else what is wrong.
std::string AtLeast(std::initializer_list<std::pair<const char*, float>> values, float least) {
  // Stops at the first bad value in list order: with lag at -1, Homing's check passes drivespeed,
  // then reports lag and does not look at randomOffset. The isfinite test is needed because a NaN
  // compares false with `least` and would slip through the second test, as would positive
  // infinity.
  for (auto [name, v] : values)
    if (!std::isfinite(v) || v < least) return Str(name, " must be a number of at least ", least, " (it is ", v, ")");
  return {};
}

}  // namespace

void RegisterCombatTypes() {
  auto& r = TypeRegistry::Get();
  r.ComponentType<PlayerDamage>("PlayerDamage")
      .field("damage", &PlayerDamage::damage)
      .field("hitDamage", &PlayerDamage::hitDamage);
  // The spelling of DeactiveteObjects has to match the string ExplosionController.cpp gives to
  // Invoke.
  r.ComponentType<ExplosionController>("ExplosionController")
      .field("partsToDeactive", &ExplosionController::partsToDeactive)
      .field("partsToExplode", &ExplosionController::partsToExplode)
      .field("particle", &ExplosionController::particle)
      .method("Explode", &ExplosionController::Explode)
      .method("ExplodeButNotParent", &ExplosionController::ExplodeButNotParent)
      .method("DeactiveteObjects", &ExplosionController::DeactiveteObjects);
  // Its damage is a compile-time constant, so there is no field to bind.
  r.ComponentType<Destroyer>("Destroyer");

  r.ComponentType<Homing>("Homing")
      .field("target", &Homing::target)
      .field("drivespeed", &Homing::drivespeed)
      .field("lag", &Homing::lag)
      .field("isTrackingEnabled", &Homing::isTrackingEnabled)
      .field("rocketTurnSpeed", &Homing::rocketTurnSpeed)
      .field("rocketSpeed", &Homing::rocketSpeed)
      .field("randomOffset", &Homing::randomOffset)
      .method("EnbaleTracking", &Homing::EnbaleTracking)
      .method("RayCast", &Homing::RayCast)
      .validate([](const Homing& h) {
        return AtLeast({{"drivespeed", h.drivespeed}, {"lag", h.lag}, {"randomOffset", h.randomOffset}}, 0);
      });
  r.ComponentType<MissileExploder>("MissileExploder")
      .field("explosionForce", &MissileExploder::explosionForce)
      .field("killerId", &MissileExploder::killerId)
      .field("controllerV3", &MissileExploder::controllerV3)
      .field("collider", &MissileExploder::collider)
      .field("lifetime", &MissileExploder::lifetime)
      .field("launcher", &MissileExploder::launcher)
      .method("EnableCollider", &MissileExploder::EnableCollider)
      .method("ApplyForce", &MissileExploder::ApplyForce)
      .method("Expire", &MissileExploder::Expire)
      .validate([](const MissileExploder& m) {
        // The bound is inclusive, so a lifetime or force of exactly 0 is accepted.
        return AtLeast({{"lifetime", m.lifetime}, {"explosionForce", m.explosionForce}}, 0);
      });
  r.ComponentType<MissileShoot>("MissileShoot")
      .field("gun", &MissileShoot::gun)
      .field("collider", &MissileShoot::collider)
      .field("missileCheckTime", &MissileShoot::missileCheckTime)
      .field("target", &MissileShoot::target)
      .method("Fire", &MissileShoot::Fire)
      .method("RayCast", &MissileShoot::RayCast);
  // Fire multiplies the gun's forward direction by bulletVelocity, so a negative value would shoot
  // backwards; 0 passes and gives the missile no launch speed.
  r.ComponentType<AIMissileShooter>("AIMissileShooter")
      .field("gun", &AIMissileShooter::gun)
      .field("bulletVelocity", &AIMissileShooter::bulletVelocity)
      .method("Fire", &AIMissileShooter::Fire)
      .validate([](const AIMissileShooter& a) { return AtLeast({{"bulletVelocity", a.bulletVelocity}}, 0); });
  r.ComponentType<TankSeeker>("TankSeeker")
      .field("m_MinMovementRate", &TankSeeker::m_MinMovementRate)
      .field("m_MaxMovementRate", &TankSeeker::m_MaxMovementRate)
      .field("m_MaxAttractionRadius", &TankSeeker::m_MaxAttractionRadius)
      .field("m_CanBeAttracted", &TankSeeker::m_CanBeAttracted)
      .method("SetAttracted", &TankSeeker::SetAttracted)
      .validate([](const TankSeeker& t) {
        // Each value is compared with 0 by itself; the minimum and maximum rates are not compared
        // with each other.
        return AtLeast({{"m_MinMovementRate", t.m_MinMovementRate},
                        {"m_MaxMovementRate", t.m_MaxMovementRate},
                        {"m_MaxAttractionRadius", t.m_MaxAttractionRadius}},
                       0);
      });
}

}  // namespace wv
