// One physics step: transforms and settings into Bullet, drag and wheels,
// the simulation, poses back into transforms, then the contacts of the step.
#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/WheelSolver.h"

namespace wv::detail {

// Runs in passes: mark what needs rebuilding, build it, copy poses into what stands, then build
// again for scale changes found while copying. The first Flush has to precede the copying, which
// works on finished Bullet objects.
void PhysicsWorld::SyncTransforms() {
  // Settings that need a rebuild, and layer or trigger changes.
  for (auto& b : bodies_) {
    Rigidbody* rb = b->rb;
    if (!rb || b->dirty) continue;
    // The custom centre is compared only while the automatic one is off, so editing it in
    // automatic mode costs no rebuild.
    if (rb->isKinematic != b->kinematic || rb->automaticCenterOfMass != b->automaticCom ||
        (!rb->automaticCenterOfMass && !(rb->centerOfMass == b->customCom))) {
      b->dirty = true;
      dirty_ = true;
    }
  }
  for (auto& c : colliders_) {
    Collider* col = c->collider;
    if (!col) continue;
    if (col->gameObject()->layer() != c->layer || col->isTrigger != c->trigger) {
      c->layer = col->gameObject()->layer();
      // Set besides calling refresh, which marks just the body when there is one. Flush reassigns
      // only colliders whose own flag is set, and that pass moves a collider between the body's
      // solid and trigger lists.
      c->dirty = true;
      refresh(c.get());
    } else if (!c->inWorld && !c->body && !c->dirty && col->transform()->version() != c->syncedVersion) {
      c->dirty = true;  // refused before: try again with the new pose
      dirty_ = true;
    }
  }
  Flush();
  for (auto& b : bodies_)
    if (b->rb && b->inWorld) syncBody(b.get());
  for (auto& c : colliders_)
    if (c->collider && c->inWorld) syncStandalone(c.get());
  Flush();  // scale changes found above
}

// Updates a built body in place: settings first, then a changed transform, then a pending
// MovePosition or MoveRotation. Transform versions stand in for comparing poses, so an untouched
// body skips the copying.
void PhysicsWorld::syncBody(BodyRecord* body) {
  Rigidbody* rb = body->rb;
  btRigidBody* b = body->body.get();
  if (rb->mass != body->mass || rb->useGravity != body->gravity || rb->constraints != body->constraints)
    applyBodySettings(body);

  Transform* t = rb->transform();
  bool moved = t->version() != body->syncedVersion;
  bool childMoved = false;
  for (ColliderRecord* c : body->children) {
    if (!c->collider || c->collider->transform()->version() == c->syncedVersion) continue;
    if (!(c->collider->transform()->lossyScale() == c->builtScale)) {
      // Leaving early loses nothing: the second Flush in SyncTransforms rebuilds the body from its
      // transform and records the versions.
      body->dirty = true;  // a new size: rebuild the compound
      dirty_ = true;
      return;
    }
    childMoved = true;
  }
  if (moved || childMoved) {
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    if (!IsFinite(pos) || !IsFinite(rot)) {
      if (!body->badPoseLogged)
        Debug::LogError("Physics: the Rigidbody on '" + rb->gameObject()->path() +
                        "' was given a pose that is not finite; it keeps its last pose");
      body->badPoseLogged = true;
      // The versions are noted even for a rejected pose, so it is not tried again until the
      // transform changes.
      noteChildVersions(body);
      return;
    }
    body->badPoseLogged = false;
    rot = rot.normalized();
    if (childMoved) {
      // Colliders moved within the body (or with it): place them again.
      Quaternion inv = Quaternion::Inverse(rot);
      for (ColliderRecord* c : body->children) {
        if (!c->collider || c->childIndex < 0) continue;
        ShapeDesc d;
        std::string why;
        c->collider->Describe(d, why);
        Transform* ct = c->collider->transform();
        Vector3 wc = ct->TransformPoint(d.center);
        Quaternion wr = ct->rotation();
        if (!IsFinite(wc) || !IsFinite(wr)) continue;
        // Bullet places a body by its centre of mass, so the child's offset in the body's frame is
        // reduced by com. With an unrotated body at x = 10, a child centre at x = 12 and com x =
        // 0.5, the local x is 1.5.
        btTransform local(ToBt((inv * wr).normalized()), ToBt(inv * (wc - pos) - body->com));
        // Passing false puts off the bounds update, which is done once after the loop.
        body->compound->updateChildTransform(c->childIndex, local, false);
      }
      body->compound->recalculateLocalAabb();
    }
    if (moved) {
      // Position plus rotated com gives Bullet's origin: position y = 1 with com y = 0.5 and no
      // rotation gives 1.5. writeBack does the reverse.
      btTransform xf(ToBt(rot), ToBt(pos + rot * body->com));
      b->setWorldTransform(xf);
      b->setInterpolationWorldTransform(xf);
      // The target jumps along with the body, so Step measures no distance between them and a
      // teleport yields no velocity.
      if (body->motion) body->motion->target = xf;
    }
    world_->updateSingleAabb(b);
    b->activate(true);
    noteChildVersions(body);
  }
  if (body->hasMovePosition || body->hasMoveRotation) {
    btTransform xf = body->motion ? body->motion->target : b->getWorldTransform();
    Quaternion rot = body->hasMoveRotation ? body->moveRotation.normalized() : FromBt(xf.getRotation());
    // Recovers the object's own position from the centre of mass. A rotation without a move then
    // turns the body about its transform, not about com.
    Vector3 objPos = FromBt(xf.getOrigin()) - FromBt(xf.getRotation()) * body->com;
    if (body->hasMovePosition) objPos = body->movePosition;
    btTransform target(ToBt(rot), ToBt(objPos + rot * body->com));
    if (body->motion) {
      body->motion->target = target;  // swept during the step
    } else {
      b->setWorldTransform(target);
      b->setInterpolationWorldTransform(target);
      world_->updateSingleAabb(b);
      b->activate(true);
      // A simulated body has already jumped, so the request is done. A kinematic one keeps its
      // flags until Step has swept it and written the pose back.
      body->hasMovePosition = body->hasMoveRotation = false;
    }
  }
}

void PhysicsWorld::syncStandalone(ColliderRecord* rec) {
  Transform* t = rec->collider->transform();
  if (t->version() == rec->syncedVersion) return;
  // Recorded before the checks, so a rejected pose is not tried again until the transform changes.
  rec->syncedVersion = t->version();
  if (!(t->lossyScale() == rec->builtScale)) {
    rec->dirty = true;
    dirty_ = true;
    return;
  }
  ShapeDesc d;
  std::string why;
  rec->collider->Describe(d, why);
  // A mesh uses the transform's position without a centre offset. buildStandalone follows the same
  // rule, and the two must agree.
  Vector3 pos = d.kind == ShapeDesc::Kind::Mesh ? t->position() : t->TransformPoint(d.center);
  Quaternion rot = t->rotation();
  if (!IsFinite(pos) || !IsFinite(rot)) {
    if (!rec->badPoseLogged)
      Debug::LogError("Physics: the collider on '" + rec->collider->gameObject()->path() +
                      "' was given a pose that is not finite; it keeps its last pose");
    rec->badPoseLogged = true;
    return;
  }
  rec->badPoseLogged = false;
  rec->object->setWorldTransform(btTransform(ToBt(rot.normalized()), ToBt(pos)));
  world_->updateSingleAabb(rec->object.get());
}

// Turns the simulated centre of mass back into a transform pose. Noting the versions afterwards
// keeps the next sync from taking this write for a move made by the game.
void PhysicsWorld::writeBack(BodyRecord* body) {
  btRigidBody* b = body->body.get();
  Rigidbody* rb = body->rb;
  Transform* t = rb->transform();
  btTransform xf = b->getWorldTransform();
  Quaternion rot = FromBt(xf.getRotation());
  Vector3 pos = FromBt(xf.getOrigin()) - rot * body->com;
  if (!IsFinite(pos) || !IsFinite(rot) || !IsFinite(FromBt(b->getLinearVelocity())) ||
      !IsFinite(FromBt(b->getAngularVelocity()))) {
    // Put it back where its transform still is, at rest.
    Debug::LogError("Physics: the Rigidbody on '" + rb->gameObject()->path() +
                    "' left the finite numbers during the step; it is put back at rest");
    // The transform still holds the pose from before the step. Clearing both speeds matters as
    // well, or the bad numbers would return in the next step.
    Vector3 p = t->position();
    Quaternion r = t->rotation().normalized();
    btTransform back(ToBt(r), ToBt(p + r * body->com));
    b->setWorldTransform(back);
    b->setInterpolationWorldTransform(back);
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    return;
  }
  t->SetPositionAndRotation(pos, rot);
  noteChildVersions(body);
}

void PhysicsWorld::Step(float dt) {
  lastDt_ = dt;
  SyncTransforms();
  for (auto& body : bodies_) {
    BodyRecord* rec = body.get();
    if (!rec->rb || !rec->inWorld) continue;
    btRigidBody* b = rec->body.get();
    if (rec->kinematic) {
      btVector3 d = rec->motion->target.getOrigin() - b->getWorldTransform().getOrigin();
      // Moving 0.1 m in a step of 0.02 s gives 5 m/s; a dt of 0 gives no velocity instead of a
      // division by zero.
      rec->stepVelocity = dt > 0 ? FromBt(d) / dt : Vector3();
      if (!rec->wheels.empty()) wheelSolver_->Solve(*rec, dt);  // ground contact only
      continue;
    }
    if (b->isActive()) {
      // Drag, as v / (1 + drag * dt) each step.
      float drag = rec->rb->drag, angularDrag = rec->rb->angularDrag;
      // Dividing never reverses the motion, however large the drag: 10 m/s with drag 2 and dt 0.02
      // becomes 10 / 1.04, about 9.6.
      if (drag > 0 && std::isfinite(drag)) b->setLinearVelocity(b->getLinearVelocity() / (1.0f + drag * dt));
      if (angularDrag > 0 && std::isfinite(angularDrag))
        b->setAngularVelocity(b->getAngularVelocity() / (1.0f + angularDrag * dt));
    }
    // Taken after drag but before the wheels and the solver act on the body.
    rec->stepVelocity = FromBt(b->getLinearVelocity());
    if (!rec->wheels.empty()) wheelSolver_->Solve(*rec, dt);
  }

  // With 0 as the substep limit, Bullet advances by dt in one piece instead of cutting it into
  // fixed steps.
  world_->stepSimulation(dt, 0);

  for (auto& body : bodies_) {
    BodyRecord* rec = body.get();
    if (!rec->rb || !rec->inWorld) continue;
    btRigidBody* b = rec->body.get();
    if (rec->kinematic) {
      // Without a move request the transform is the source of a kinematic pose, so there is
      // nothing to write back.
      if (rec->hasMovePosition || rec->hasMoveRotation) {
        rec->hasMovePosition = rec->hasMoveRotation = false;
        writeBack(rec);
      }
      continue;
    }
    if (!b->isActive()) continue;
    float maxW = rec->rb->maxAngularVelocity;
    if (maxW >= 0 && std::isfinite(maxW)) {
      btVector3 w = b->getAngularVelocity();
      float len = w.length();
      // Scales the whole vector, which keeps the spin axis: a speed of 10 with a limit of 7 is
      // multiplied by 0.7.
      if (len > maxW) b->setAngularVelocity(w * (maxW / len));
    }
    writeBack(rec);
  }
  gatherContacts();
}

}  // namespace wv::detail
