#include "vehicle/CarEffects.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "physics/WheelHit.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "vehicle/SurfaceMap.h"

namespace wv {
namespace {

// The dust's colour and thickness on each kind of ground.
struct Dust {
  Color tint;
  float amount;
};
Dust DustOf(GroundSurface s) {
  switch (s) {
    case GroundSurface::Dirt: return {{0.76f, 0.64f, 0.5f, 1}, 1.0f};
    case GroundSurface::Sand: return {{0.86f, 0.78f, 0.6f, 1}, 0.9f};
    case GroundSurface::Grass: return {{0.5f, 0.52f, 0.4f, 0.8f}, 0.45f};
    default: return {Color::white(), 0};
  }
}

}  // namespace

ParticleSystem* CarEffects::make(const AssetRef<Template>& t, Vector3 local, Ref<ParticleSystem>& slot) {
  const Template* tmpl = t.get();
  if (!tmpl) return nullptr;
  SceneObject* o = SceneObject::Instantiate(*tmpl, transform());
  o->transform()->SetLocalPosition(local);
  ParticleSystem* ps = o->GetComponentInChildren<ParticleSystem>();
  slot = ps;
  return ps;
}

void CarEffects::Awake() {
  body_ = GetComponent<Rigidbody>();
  // Front wheels first, so the rear ones throw the last dust of each step.
  std::vector<WheelCollider*> wheels = gameObject()->GetComponentsInChildren<WheelCollider>(true);
  Transform* self = transform();
  std::stable_sort(wheels.begin(), wheels.end(), [self](WheelCollider* a, WheelCollider* b) {
    return self->InverseTransformPoint(a->transform()->position()).z >
           self->InverseTransformPoint(b->transform()->position()).z;
  });
  for (WheelCollider* w : wheels) wheels_.emplace_back(w);
  make(dust, Vector3::zero(), dust_);
  make(sparks, Vector3::zero(), sparks_);
  for (auto* ps : {make(smoke, engine, smoke_), make(flames, engine, flames_)})
    if (ps) {
      ps->emissionEnabled = false;
      ps->Play();
    }
}


ParticleSystem* CarEffects::dustSystem() const { return dust_.get(); }
ParticleSystem* CarEffects::sparkSystem() const { return sparks_.get(); }
ParticleSystem* CarEffects::smokeSystem() const { return smoke_.get(); }
ParticleSystem* CarEffects::flameSystem() const { return flames_.get(); }

void CarEffects::OnCollisionEnter(const Collision& c) {
  ParticleSystem* ps = sparks_.get();
  if (!ps || c.contacts.empty()) return;
  float impact = c.relativeVelocity.magnitude();
  if (impact < sparkSpeed) return;
  const ContactPoint& p = c.contacts[0];
  // Sparks skid off along the surface and bounce off it a little.
  Vector3 along = Vector3::ProjectOnPlane(-c.relativeVelocity, p.normal) * 0.35f;
  int count = std::clamp(static_cast<int>(impact * 2.5f), 6, 48);
  ps->EmitAt(p.point, along + p.normal * 2.5f, count, Color::white(), 3.5f + impact * 0.15f);
}

void CarEffects::FixedUpdate() {
  ParticleSystem* ps = dust_.get();
  Rigidbody* body = body_.get();
  if (!ps || wrecked_) return;
  float dt = Time::fixedDeltaTime();
  for (size_t i = 0; i < wheels_.size() && i < 8; ++i) {
    WheelCollider* w = wheels_[i].get();
    WheelHit hit;
    if (!w || !w->GetGroundHit(hit)) continue;
    Dust d = DustOf(SurfaceMap::At(hit.point, hit.collider));
    if (d.amount <= 0) continue;
    // The ground's speed under the tyre and how much it slides make the dust.
    Vector3 v = body ? body->GetPointVelocity(hit.point) : Vector3::zero();
    float speed = v.magnitude();
    float slide = std::min(1.0f, std::fabs(hit.sidewaysSlip) + std::max(0.0f, std::fabs(hit.forwardSlip) - 0.2f));
    float share = std::clamp((speed - dustSpeed) / 14.0f, 0.0f, 1.0f);
    share = std::max(share, speed > 1 ? slide : 0.0f);
    carry_[i] += dustPerSecond * share * d.amount * dt;
    int n = static_cast<int>(carry_[i]);
    if (n <= 0) continue;
    carry_[i] -= static_cast<float>(n);
    // Thrown back and up from the contact, slower than the car.
    Vector3 throwBack = -v * 0.15f + hit.normal * (0.8f + share);
    ps->EmitAt(hit.point + hit.normal * 0.15f, throwBack, n, d.tint, 0.8f);
  }
}

void CarEffects::Update() {
  float d = wrecked_ ? 1.0f : std::clamp(damage, 0.0f, 1.0f);
  if (ParticleSystem* s = smoke_.get()) {
    bool on = d >= smokeFrom;
    s->emissionEnabled = on;
    if (on) {
      float t = (d - smokeFrom) / std::max(0.01f, 1 - smokeFrom);
      s->emissionRate = 6 + 24 * t;
      // Grey when the engine is only hurt, black when it is burning.
      float grey = 0.62f - 0.5f * t;
      s->color = Color(grey, grey, grey, 0.55f + 0.35f * t);
    }
  }
  if (ParticleSystem* f = flames_.get()) f->emissionEnabled = d >= fireFrom;
}

void CarEffects::Wreck() {
  if (wrecked_) return;
  wrecked_ = true;
  damage = 1;
  if (const Template* t = wreck.get()) {
    // It stays where the car was wrecked and clears itself away when it has played.
    SceneObject* fx = SceneObject::Instantiate(*t, transform()->position(), transform()->rotation());
    Destroy(fx, wreckSeconds);
  }
  // The body and wheels burn black; the lamps go out with them.
  charredFrom_.clear();
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
    if (Material* m = r->ownMaterial()) {
      charredFrom_.push_back({Ref<MeshRenderer>(r), m->color, m->specular});
      m->color = m->color * charred;
      m->specular *= 0.2f;
    }
  }
  Update();
}

void CarEffects::Repair() {
  for (const Tint& t : charredFrom_)
    if (MeshRenderer* r = t.renderer.get())
      if (Material* m = r->ownMaterial()) {
        m->color = t.color;
        m->specular = t.specular;
      }
  charredFrom_.clear();
  wrecked_ = false;
  damage = 0;
  Update();
}

}  // namespace wv
