#pragma once
// The effects a car shows as it is driven and knocked about, from templates
// of particle systems it makes its own when it wakes:
//   dust     thrown up behind each wheel that rolls or slides on dirt, grass
//            or sand (the scene's SurfaceMap says which), more the faster
//   sparks   where the car hits something at `sparkSpeed` or more
//   smoke    from the engine once `damage` reaches `smokeFrom`, thicker and
//            blacker as it rises; flames from `fireFrom`
//   wreck    Wreck(): the wreck effect where the car is (fireball, smoke,
//            sparks, flying debris), the car charred and burning
// The game tells it how hurt the car is through `damage` (0 intact .. 1
// wrecked), e.g. each frame from its health: damage = 1 - health / maxHealth;
// and calls Wreck() (also by name) when the car is wrecked, Repair() when it
// is given a new life. A template left empty leaves that effect out.
// It works on any car: the wheels are the WheelColliders under it, the body
// its Rigidbody, the hits the collisions its object receives.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"
#include "math/Color.h"
#include "math/Vector3.h"

namespace wv {

class Collision;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class WheelCollider;

class CarEffects : public Component {
 public:
  AssetRef<Template> dust;    // one ParticleSystem, emitted from at the wheels
  AssetRef<Template> sparks;  // one ParticleSystem, emitted from at contacts
  AssetRef<Template> smoke;   // a looping ParticleSystem, placed at `engine`
  AssetRef<Template> flames;  // the same, for the flames
  AssetRef<Template> wreck;   // played once where the car is wrecked
  Vector3 engine{0, 0.45f, 1.3f};  // where smoke and flames rise, in the car's space
  float damage = 0;
  float smokeFrom = 0.4f, fireFrom = 0.8f;
  float dustSpeed = 3;     // m/s over the ground before a wheel raises dust
  float dustPerSecond = 20;  // per wheel at full dust (60 km/h and faster, or sliding)
  float sparkSpeed = 4;    // m/s of impact
  Color charred{0.22f, 0.2f, 0.19f, 1};  // a wrecked car's colour multiplier
  float wreckSeconds = 12;  // the wreck effect's life (game seconds)

  void Wreck();
  // Back to an intact car: no damage, its own colours again (a revive).
  void Repair();
  bool wrecked() const { return wrecked_; }
  // What the systems are (null when the template was left out); tests read them.
  ParticleSystem* dustSystem() const;
  ParticleSystem* sparkSystem() const;
  ParticleSystem* smokeSystem() const;
  ParticleSystem* flameSystem() const;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  ParticleSystem* make(const AssetRef<Template>& t, Vector3 local, Ref<ParticleSystem>& slot);
  struct Tint {
    Ref<MeshRenderer> renderer;
    Color color;
    float specular;
  };

  Ref<Rigidbody> body_;
  std::vector<Ref<WheelCollider>> wheels_;
  Ref<ParticleSystem> dust_, sparks_, smoke_, flames_;
  std::vector<Tint> charredFrom_;  // each renderer's colours before the wreck
  float carry_[8] = {};
  bool wrecked_ = false;
};

}  // namespace wv
