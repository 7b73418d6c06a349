#pragma once
// The checkpoint chain of a course: the target of the next checkpoint (where
// the guide arrow points), the pick-up sound and the last reset point set.
// It also counts the checkpoints of its chain and those passed, for the HUD.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;
class SoundSource;

class CheckPointController : public Component {
 public:
  static inline CheckPointController* instance = nullptr;

  Ref<SceneObject> targetCheckPoint;  // the target of the next checkpoint
  Ref<SoundSource> pickAudioSource;
  Ref<SceneObject> resetPoint;        // the last reset point set
  int totalCheckPoints = 0;           // in the chain, the finish included (set by the start checkpoint)
  int checkPointsPassed = 0;

  void Awake() override;
  void OnDestroy() override;

  // `go` becomes the reset point, and the level session's reset point.
  void setResetPoint(SceneObject* go);
  void PlayPickSound();
};

}  // namespace wv
