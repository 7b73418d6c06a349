#include "arena/SemiHurdleController.h"

#include "core/SceneObject.h"

namespace wv {

void SemiHurdleController::OnEnable() {
  // Delayed calls outlive a disabling: one cadence only, however often it is enabled.
  CancelInvoke("AlterNate");
  AlterNate();
  InvokeRepeating("AlterNate", 10, 10);
}

void SemiHurdleController::AlterNate() {
  isFirst = !isFirst;
  for (const Ref<SceneObject>& o : List1)
    if (SceneObject* obj = o.get()) obj->SetActive(isFirst);
  for (const Ref<SceneObject>& o : List2)
    if (SceneObject* obj = o.get()) obj->SetActive(!isFirst);
}

}  // namespace wv
