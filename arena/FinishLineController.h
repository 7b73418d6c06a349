#pragma once
// The finish line of a race course: whether the guard before the line has
// been passed since the last lap was counted, and a marker that hides once
// the player's car waits in its volume with a valid crossing under way.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class FinishLineController : public Component {
 public:
  static inline FinishLineController* instance = nullptr;

  bool isValidFinishLineCrossing = false;
  int currentRountLaps = 0;  // not read
  Ref<SceneObject> cylinder;
  float enterTime = 0;       // never written at run time

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerStay(Collider* other) override;

  void gameOver();
  void IncreamentRoundLaps() {}
};

}  // namespace wv
