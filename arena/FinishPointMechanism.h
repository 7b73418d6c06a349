#pragma once
// A volume of a race's finish: the finish line itself, or the guard before
// it (`isfinishLineCorectChecker`). The player's car must pass the guard
// before a crossing of the line counts as a lap; a crossing that counts more
// laps than the race has ends the race for the player, won when no racer
// finished before. A computer racer counts a lap at a crossing of the line
// once it has driven half its circuit since the last one (so one crossing
// counts once, whatever the number of its colliders); past the last lap it is
// finished: counted once among the cars ahead of the player, it brakes to a
// stop and counts nothing more.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class FinishPointMechanism : public Component {
 public:
  bool isfinishLineCorectChecker = false;
  Ref<SceneObject> hurdle;  // a barrier the guard removes

  void OnTriggerEnter(Collider* other) override;

 private:
  void playerCrossed();
};

}  // namespace wv
