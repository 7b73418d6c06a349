#pragma once
// The identity of a networked object: its id on every peer, whether this peer
// runs it as the server, as a client, owns it (has authority) or holds it as
// its own player object. The layer sets these when it spawns the object; the
// object's NetworkBehaviour components hear the lifecycle hooks through it.
//
// Objects placed in a scene carry a `sceneId` (a stable number, unique in the
// scene file); the server gives them their net ids when the scene loads and
// clients keep them hidden until the server's spawn names them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"

namespace wv {

class NetworkBehaviour;
class NetConnection;

class NetworkIdentity : public Component {
 public:
  uint32_t sceneId = 0;  // set in scene files; 0 for objects made from templates

  uint32_t netId() const { return netId_; }
  bool isServer() const { return isServer_; }
  bool isClient() const { return isClient_; }
  bool isLocalPlayer() const { return isLocalPlayer_; }
  bool hasAuthority() const { return hasAuthority_; }
  bool spawned() const { return netId_ != 0; }
  // The template the object was made from ("" for scene objects).
  const std::string& assetId() const { return assetId_; }
  // Server side: the connection with authority over the object (null when the server keeps it).
  NetConnection* connectionToClient() const;
  int ownerConnectionId() const { return ownerConnection_; }

  // The object's networked components, in component order (their index travels in messages).
  const std::vector<NetworkBehaviour*>& behaviours();
  NetworkBehaviour* behaviour(size_t index);

  void OnDestroy() override;

 private:
  friend class NetLayer;
  friend class NetServer;
  friend class NetClient;
  void collectBehaviours();

  uint32_t netId_ = 0;
  bool isServer_ = false, isClient_ = false, isLocalPlayer_ = false, hasAuthority_ = false;
  bool startedServer_ = false, startedClient_ = false, destroyNotified_ = false;
  int ownerConnection_ = -1;  // server side; -1: no client owns it
  std::string assetId_;
  std::vector<NetworkBehaviour*> behaviours_;
  bool collected_ = false;
  bool dirtyQueued_ = false;
};

}  // namespace wv
