/*
 * Runs one flight of a pooled missile from being enabled to its single end. Enabling resets done_
 * and schedules two calls, one to switch the collider on and one to end the flight by age. A
 * contact or that second call leads to explode, which sets done_; the handlers check it first, so
 * the flight ends once. Switching the object off cancels the calls still waiting.
 */
#include "combat/MissileExploder.h"

#include <algorithm>
#include <vector>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/CapsuleCollider.h"
#include "physics/Collision.h"
#include "physics/ForceMode.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {

// Walks up from the object itself, so a hit on a nested part of a car matches too; a null object
// gives false.
bool IsOrIsUnder(const SceneObject* obj, const SceneObject* root) {
  for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

void SetColliderOn(MissileExploder& m, bool on) {
  if (CapsuleCollider* c = m.collider.get()) c->SetEnabled(on);
}

}  // namespace

void MissileExploder::Awake() {
  if (!collider) collider = GetComponent<CapsuleCollider>();
}

void MissileExploder::OnEnable() {
  done_ = false;
  SetColliderOn(*this, false);
  // Calls left from an earlier flight of this pooled missile belong to that flight.
  CancelInvoke();
  Invoke("EnableCollider", 0.1f);
  // A lifetime of 0 or less schedules no end, leaving only a contact to finish the flight.
  if (lifetime > 0) Invoke("Expire", lifetime);
}

void MissileExploder::OnDisable() {
  SetColliderOn(*this, false);
  CancelInvoke();
}

void MissileExploder::EnableCollider() {
  if (!done_) SetColliderOn(*this, true);
}

void MissileExploder::OnCollisionEnter(const Collision& c) {
  if (done_) return;
  if (CarController* shooter = controllerV3.get(); shooter && IsOrIsUnder(c.gameObject, shooter->gameObject()))
    return;  // the shooting car: it flies on
  // The body's object comes first, so a hit on a child collider reports the whole car.
  SceneObject* struck = c.rigidbody ? c.rigidbody->gameObject() : c.gameObject;
  explode(struck, c.contacts.empty() ? transform()->position() : c.contacts.front().point);
}

void MissileExploder::Expire() {
  if (!done_) explode(nullptr, transform()->position());
}

void MissileExploder::explode(SceneObject* struck, Vector3 at) {
  // Set before the listeners and the pool run, so whatever they trigger on this missile finds the
  // flight over.
  done_ = true;
  ObjectPool* pool = ObjectPool::instance;
  if (SceneObject* blast = pool ? pool->GetObjectForType("Explosion", false) : nullptr)
    blast->transform()->SetPosition(at);
  if (struck && MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER && playImpactSound)
    playImpactSound();
  onImpact.Invoke(MissileImpact{this, struck, at});
  SceneObject* self = gameObject();
  if (pool) pool->PoolObject(self);
  // Not a kind the pool keeps: switched off all the same.
  if (self->activeSelf()) self->SetActive(false);
}

void MissileExploder::ApplyForce() {
  const Vector3 centre = transform()->position();
  std::vector<Rigidbody*> bodies;
  // A body with several colliders turns up several times but must be pushed once.
  for (Collider* c : Physics::OverlapSphere(centre, 10))
    if (Rigidbody* b = c ? c->attachedRigidbody() : nullptr; b && std::find(bodies.begin(), bodies.end(), b) == bodies.end())
      bodies.push_back(b);
  for (Rigidbody* b : bodies) b->AddExplosionForce(explosionForce, centre, 10, 1, ForceMode::Impulse);
}

}  // namespace wv
