#pragma once
// The wreck effect a wrecked car plays: its flames go up, its debris pieces
// are thrown by a blast centred on this component, and after a while flames
// and debris are cleared away. The full wreck (single-player cars) also hides
// the car's own parts in `partsToDeactive`; the online wreck leaves them and
// throws harder. An effect plays once: its pieces are destroyed afterwards.
//
// Content: `particle` and the pieces sit under this object switched off (so
// nothing of them shows or simulates until the wreck); each piece carries a
// Rigidbody and a collider. The pieces copy parts of the car's look, which
// `partsToDeactive` hides as the copies fly.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class ExplosionController : public Component {
 public:
  std::vector<Ref<SceneObject>> partsToDeactive;
  std::vector<Ref<SceneObject>> partsToExplode;
  Ref<SceneObject> particle;

  // The full wreck: flames, debris thrown with (mass x 15) over 20 m with an
  // upward modifier of 20, the car's parts hidden; cleared after 10 s.
  void Explode();
  // The online wreck: flames, debris thrown with (mass x 25), upward modifier
  // 40; nothing of the car hidden; cleared after 5 s.
  void ExplodeButNotParent();
  // Clears the effect: the flames go 0.1 s later, piece i (from 0) i x 0.5 s later.
  void DeactiveteObjects();

  bool exploded() const { return exploded_; }

 private:
  void blast(float strengthPerKg, float upwardsModifier);
  bool exploded_ = false;
};

}  // namespace wv
