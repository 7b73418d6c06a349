#pragma once
// A prop that breaks: a crate, a barrel, a fence panel. It stands whole until
// a single contact pushes it harder than `breakImpulse` (a car ramming it, a
// hard fall) or until damage from outside (ApplyDamage: a blast, a wrecking
// volume) uses up its `health`. Then its pieces break loose: each is a child
// object with its own body, kept switched off until then, that leaves the prop
// where it stands, takes the prop's velocity plus a kick away from the blow,
// and is cleared away `pieceLifetime` seconds later. The whole prop is then
// switched off and removed. Weaker contacts do nothing at all.
#include <vector>

#include "audio/AudioClip.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "math/Vector3.h"

namespace wv {

class Destructible : public Component {
 public:
  float health = 100;           // damage it takes before it breaks
  float breakImpulse = 200;     // newton-seconds: a contact at least this strong breaks it at once
  std::vector<Ref<SceneObject>> pieces;  // what breaks loose (each with a Rigidbody and a collider)
  float scatterSpeed = 4;       // metres per second the blow adds to a piece next to it
  float scatterRadius = 3;      // the kick falls to nothing this far from the blow
  float pieceLifetime = 6;      // seconds the loose pieces lie about
  AssetRef<AudioClip> breakClip;  // played where it breaks, when set
  float breakVolume = 1;

  bool broken() const { return broken_; }
  // Damage from outside; breaks it (at its own position) when health runs out.
  void ApplyDamage(float damage);
  void ApplyDamageAt(float damage, Vector3 point);
  // Breaks it now, the blow coming from `point`.
  void Break(Vector3 point);

  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

 private:
  void onContact(const Collision& collision);
  bool broken_ = false;
};

// Registers the destructible package's component types.
void RegisterDestructibleTypes();

}  // namespace wv
