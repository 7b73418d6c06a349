/*
 * Builds the outgoing packets of one connection and hands a disconnect request to the server or
 * client that holds it.
 */
#include "netlayer/NetConnection.h"

#include "core/SceneObject.h"

#include "netlayer/NetClient.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetServer.h"
#include "netlayer/NetworkIdentity.h"

namespace wv {

NetworkIdentity* NetConnection::playerObject() const {
  auto* obj = dynamic_cast<SceneObject*>(Object::Resolve(player_));
  // An object already being destroyed counts as no player.
  return obj && !obj->isDestroying() ? obj->GetComponent<NetworkIdentity>() : nullptr;
}

void NetConnection::Disconnect(NetDisconnectCause cause) {
  NetLayer* layer = NetLayer::Get();
  if (!layer || closing_) return;
  if (serverSide_) {
    if (NetServer* s = layer->server()) s->Drop(*this, cause);
  } else if (NetClient* c = layer->client()) {
    c->Drop(cause);
  }
}

void NetConnection::Queue(NetMessage kind, const NetWriter& payload) { Queue(kind, payload.data(), payload.size()); }

void NetConnection::Queue(NetMessage kind, const uint8_t* payload, size_t size) {
  if (local_ || closing_ || size > kNetMaxMessageBytes) return;
  size_t need = 3 + size;
  if (packets_.empty() || packets_.back().size() + need > kNetBatchBytes) {
    packets_.emplace_back();
    // A message too big for a batch gets a packet of its own, sized for need plus the version
    // byte.
    packets_.back().reserve(need + 1 > kNetBatchBytes ? need + 1 : kNetBatchBytes);
    packets_.back().push_back(kNetProtocolVersion);
  }
  auto& p = packets_.back();
  p.push_back(static_cast<uint8_t>(kind));
  // The size goes low byte first, so 300 is sent as 44 and 1.
  p.push_back(static_cast<uint8_t>(size & 0xff));
  p.push_back(static_cast<uint8_t>(size >> 8));
  p.insert(p.end(), payload, payload + size);
  // Message headers count here, but the packet's version byte does not.
  bytesOut_ += need;
}

}  // namespace wv
