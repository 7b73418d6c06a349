/*
 * Answers a component's questions about its network role and hands its outgoing traffic to the
 * NetLayer. Role queries go through the NetworkIdentity on the same object, and without one they
 * give 0, false or null. Commands, calls and list operations look up the layer at each use and are
 * dropped when there is none.
 */
#include "netlayer/NetworkBehaviour.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "netlayer/NetLayer.h"
#include "netlayer/SyncList.h"

namespace wv {

NetworkIdentity* NetworkBehaviour::netIdentity() const { return GetComponent<NetworkIdentity>(); }

uint32_t NetworkBehaviour::netId() const {
  NetworkIdentity* id = netIdentity();
  return id ? id->netId() : 0;
}

bool NetworkBehaviour::isServer() const {
  NetworkIdentity* id = netIdentity();
  return id && id->isServer();
}

bool NetworkBehaviour::isClient() const {
  NetworkIdentity* id = netIdentity();
  return id && id->isClient();
}

bool NetworkBehaviour::isLocalPlayer() const {
  NetworkIdentity* id = netIdentity();
  return id && id->isLocalPlayer();
}

bool NetworkBehaviour::hasAuthority() const {
  NetworkIdentity* id = netIdentity();
  return id && id->hasAuthority();
}

NetConnection* NetworkBehaviour::connectionToClient() const {
  NetworkIdentity* id = netIdentity();
  return id ? id->connectionToClient() : nullptr;
}

void NetworkBehaviour::SetDirtyBit(uint32_t bits) {
  // The bits are recorded even while the object has no net id; only the MarkDirty call needs a
  // layer and a spawned identity.
  dirtyBits_ |= bits;
  NetLayer* layer = NetLayer::Get();
  NetworkIdentity* id = netIdentity();
  if (layer && id && id->spawned()) layer->MarkDirty(id);
}

SyncListBase* NetworkBehaviour::FindList(int32_t id) const {
  // If two lists were bound under one id, the one bound first would be found.
  for (SyncListBase* l : lists_)
    if (l->listId() == id) return l;
  return nullptr;
}

bool NetworkBehaviour::runsHostHooks() const {
  NetLayer* layer = NetLayer::Get();
  // SetSyncVar asks this before running a hook, so a setter runs its hook only on a host and for
  // an object that host serves.
  return layer && layer->isHost() && isServer();
}

bool NetworkBehaviour::RequireServer(const char* operation) const {
  NetLayer* layer = NetLayer::Get();
  if (layer && layer->serverActive()) return true;
  Debug::LogWarning(std::string(operation) + " runs only on the server.");
  return false;
}

bool NetworkBehaviour::RequireClient(const char* operation) const {
  NetLayer* layer = NetLayer::Get();
  if (layer && layer->clientActive()) return true;
  Debug::LogWarning(std::string(operation) + " runs only where a client is active.");
  return false;
}

void NetworkBehaviour::SendCommandBytes(int32_t id, const char* name, const NetWriter& args) {
  NetLayer* layer = NetLayer::Get();
  // Tested before authority, so a peer without an active client gets this error and not the
  // authority warning.
  if (!layer || !layer->clientActive()) {
    Debug::LogError(std::string("Command function ") + name + " called on server.");
    return;
  }
  NetworkIdentity* identity = netIdentity();
  if (!identity || !identity->hasAuthority()) {
    Debug::LogWarning(std::string("Command ") + name + " sent for an object without authority.");
    return;
  }
  layer->SendCommand(*this, id, name, args.bytes());
}

void NetworkBehaviour::SendRpcBytes(int32_t id, const char* name, const NetWriter& args) {
  NetLayer* layer = NetLayer::Get();
  if (!layer || !layer->serverActive()) {
    Debug::LogError(std::string("RPC Function ") + name + " called on client.");
    return;
  }
  // The name serves only the log line above; the id and the argument bytes are what the layer
  // receives.
  layer->SendRpc(*this, id, args.bytes());
}

// ---------------------------------------------------------------- lists

void SyncListBase::Bind(NetworkBehaviour* owner, int32_t id, std::string name, uint32_t bit) {
  owner_ = owner;
  id_ = id;
  name_ = std::move(name);
  bit_ = bit;
  // The owner keeps a raw pointer, so the list must stay at the same address for as long as the
  // owner's lists are used.
  owner->lists_.push_back(this);
}

void SyncListBase::SendOp(NetListOp op, uint32_t index, const NetWriter* item) {
  NetLayer* layer = NetLayer::Get();
  // A list that is not bound yet can still be edited; its operations just stay local.
  if (!owner_ || !layer) return;
  layer->SendListOp(*owner_, id_, static_cast<uint8_t>(op), index, item ? &item->bytes() : nullptr);
}

void SyncListBase::MarkWhole() {
  // A list bound with bit 0 has no change bit, so replacing its contents marks nothing.
  if (owner_ && bit_) owner_->SetDirtyBit(bit_);
}

}  // namespace wv
