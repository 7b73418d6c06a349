/*
 * Enabling starts a countdown and disabling cancels it; when it ends, the object is pooled if
 * flagged and a pool exists, else deactivated.
 */
#include "profile/SelfDeactivator.h"

#include "core/SceneObject.h"
#include "profile/ObjectPool.h"

namespace wv {

void SelfDeactivator::OnEnable() { Invoke("DeactiveSelf", timeToDecative); }

void SelfDeactivator::OnDisable() { CancelInvoke("DeactiveSelf"); }

void SelfDeactivator::DeactiveSelf() {
  if (isDeactiveByPooling && ObjectPool::instance)
    ObjectPool::instance->PoolObject(gameObject());
  else
    gameObject()->SetActive(false);
}

}  // namespace wv
