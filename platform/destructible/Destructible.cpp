/*
 * Turns contacts and outside damage into one break event. Both routes end in Break, which uses
 * broken_ to run its body a single time: it frees the pieces, gives them the prop's motion, starts
 * the sound and then removes the prop. The order matters, because whatever must outlive the prop
 * has to be detached or created separately before the prop is switched off.
 */
#include "destructible/Destructible.h"

#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "physics/Collision.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"

namespace wv {

void Destructible::ApplyDamage(float damage) { ApplyDamageAt(damage, transform()->position()); }

void Destructible::ApplyDamageAt(float damage, Vector3 point) {
  if (broken_) return;
  health -= damage;
  if (health <= 0) Break(point);
}

// Continued contacts are tested like new ones, so a push that grows after the first touch can
// still break the prop.
void Destructible::OnCollisionEnter(const Collision& collision) { onContact(collision); }
void Destructible::OnCollisionStay(const Collision& collision) { onContact(collision); }

void Destructible::onContact(const Collision& collision) {
  if (broken_ || collision.contacts.empty()) return;
  // Impulses are not summed and do not lower health: with the default limit of 200, two contacts
  // of 199 leave the prop whole, while one of exactly 200 breaks it.
  if (collision.impulse.magnitude() < breakImpulse) return;
  Break(collision.contacts.front().point);
}

void Destructible::Break(Vector3 point) {
  if (broken_) return;
  // Marked before any other work, so a contact, damage call or second Break that arrives while the
  // pieces are being released returns at once.
  broken_ = true;
  Vector3 velocity, spin;
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    velocity = body->velocity();
    spin = body->angularVelocity();
  }
  float delay = pieceLifetime;
  for (auto& ref : pieces) {
    SceneObject* piece = ref.get();
    if (!piece) continue;
    // A piece must leave the hierarchy before the prop is deactivated below, or it would be
    // switched off along with its parent.
    piece->transform()->SetParent(nullptr, true);
    piece->SetActive(true);
    if (Rigidbody* body = piece->GetComponent<Rigidbody>()) {
      body->SetVelocity(velocity);
      body->SetAngularVelocity(spin);
      body->AddExplosionForce(scatterSpeed, point, scatterRadius, 0.5f, ForceMode::VelocityChange);
    }
    // Pieces go one after another, so a pile does not vanish all at once.
    Destroy(piece, delay);
    // With a lifetime of 6 the pieces go at 6, 6.15 and 6.3 seconds; null entries are skipped
    // without adding to the delay.
    delay += 0.15f;
  }
  if (breakClip) {
    // The sound gets an object of its own, since a source on the prop would be switched off with
    // it.
    SceneObject* sound = SceneObject::Create(gameObject()->name() + "BreakSound");
    sound->transform()->SetPosition(transform()->position());
    auto* source = sound->AddComponent<SoundSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->minDistance = 5;
    source->volume = breakVolume;
    source->clip = breakClip;
    source->Play();
    Destroy(sound, breakClip->length() + 0.1f);
  }
  gameObject()->SetActive(false);
  Destroy(gameObject());
}

void RegisterDestructibleTypes() {
  TypeRegistry::Get()
      .ComponentType<Destructible>("Destructible")
      .field("health", &Destructible::health)
      .field("breakImpulse", &Destructible::breakImpulse)
      .field("pieces", &Destructible::pieces)
      .field("scatterSpeed", &Destructible::scatterSpeed)
      .field("scatterRadius", &Destructible::scatterRadius)
      .field("pieceLifetime", &Destructible::pieceLifetime)
      .field("breakClip", &Destructible::breakClip)
      .field("breakVolume", &Destructible::breakVolume)
      .method("ApplyDamage", &Destructible::ApplyDamage)
      .validate([](const Destructible& d) -> std::string {
        // Reports the first offending piece; null entries pass here, just as Break skips them.
        for (auto& p : d.pieces)
          if (p && !p->transform()->IsChildOf(d.transform())) return "a piece lies outside the prop";
          else if (p && p->activeInHierarchy()) return "a piece is switched on while the prop is whole";
        return {};
      });
}

}  // namespace wv
