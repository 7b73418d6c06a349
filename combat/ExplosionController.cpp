/*
 * Both wreck methods run blast, which detaches and throws the debris, then schedule
 * DeactiveteObjects by name to clear it; references that have gone null are skipped throughout.
 */
#include "combat/ExplosionController.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"

namespace wv {

namespace {
constexpr float kBlastRadius = 20;
}

void ExplosionController::blast(float strengthPerKg, float upwardsModifier) {
  exploded_ = true;
  if (SceneObject* p = particle.get()) {
    p->transform()->SetParent(nullptr, true);
    p->SetActive(true);
  }
  Vector3 centre = transform()->position();
  for (auto& ref : partsToExplode) {
    SceneObject* piece = ref.get();
    if (!piece) continue;
    piece->transform()->SetParent(nullptr, true);
    piece->SetActive(true);
    // The impulse grows with mass, so mass cancels out of the launch speed: from Explode a 10 kg
    // piece gets strength 150 and a 20 kg one 300.
    if (Rigidbody* body = piece->GetComponent<Rigidbody>())
      body->AddExplosionForce(body->mass * strengthPerKg, centre, kBlastRadius, upwardsModifier, ForceMode::Impulse);
  }
}

void ExplosionController::Explode() {
  blast(15, 20);
  for (auto& part : partsToDeactive)
    if (SceneObject* o = part.get()) o->SetActive(false);
  Invoke("DeactiveteObjects", 10);
}

void ExplosionController::ExplodeButNotParent() {
  blast(25, 40);
  Invoke("DeactiveteObjects", 5);
}

void ExplosionController::DeactiveteObjects() {
  if (SceneObject* p = particle.get()) {
    p->SetActive(false);
    Destroy(p, 0.1f);
  }
  for (size_t i = 0; i < partsToExplode.size(); ++i) {
    SceneObject* piece = partsToExplode[i].get();
    if (!piece) continue;
    piece->SetActive(false);
    // Pieces are switched off together in this loop; only their destruction is staggered, piece 4
    // going after 2 s.
    Destroy(piece, static_cast<float>(i) * 0.5f);
  }
}

}  // namespace wv
