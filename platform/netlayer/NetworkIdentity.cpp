/*
 * Resolves an identity's owning connection, caches the object's networked components and tells the
 * layer when the object goes away.
 */
#include "netlayer/NetworkIdentity.h"

#include "core/SceneObject.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetServer.h"
#include "netlayer/NetworkBehaviour.h"

namespace wv {

NetConnection* NetworkIdentity::connectionToClient() const {
  NetLayer* layer = NetLayer::Get();
  // A negative id means no client owns the object, so no lookup is made.
  return layer && ownerConnection_ >= 0 ? layer->FindConnection(ownerConnection_) : nullptr;
}

void NetworkIdentity::collectBehaviours() {
  behaviours_.clear();
  // Component order fixes the index that behaviour() takes, so peers must hold these components in
  // the same order.
  for (auto& c : gameObject()->components())
    if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get())) behaviours_.push_back(b);
  collected_ = true;
}

const std::vector<NetworkBehaviour*>& NetworkIdentity::behaviours() {
  // Built on first use; components added later are not seen until collectBehaviours runs again.
  if (!collected_) collectBehaviours();
  return behaviours_;
}

NetworkBehaviour* NetworkIdentity::behaviour(size_t index) {
  const auto& list = behaviours();
  return index < list.size() ? list[index] : nullptr;
}

void NetworkIdentity::OnDestroy() {
  NetLayer* layer = NetLayer::Get();
  if (!layer || !spawned()) return;
  // Destroyed on the server outside a scene change: the clients lose it too.
  if (isServer_ && layer->serverActive() && !layer->changingScene()) layer->server()->SendDestroy(netId_);
  // Comes after the destroy message, which is sent while the layer still knows the object.
  layer->Forget(this);
}

}  // namespace wv
