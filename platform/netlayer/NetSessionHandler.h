#pragma once
// What a session manager hears from the host/client layer. Every method has
// the layer's default handling as its body; a manager that overrides one and
// still wants the default calls the base version.
#include <string>

#include "netlayer/NetProtocol.h"

namespace wv {

class NetConnection;
class NetworkIdentity;

class NetSessionHandler {
 public:
  virtual ~NetSessionHandler() = default;

  // Server side.
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStartHost() {}
  virtual void OnStopHost() {}
  // A client connected. Refuse it with conn.Disconnect(); else it counts as a player from now on.
  virtual void OnServerConnect(NetConnection& /*conn*/) {}
  // A client left (or was dropped): destroys its player object and the objects it owned.
  virtual void OnServerDisconnect(NetConnection& conn);
  // A client's scene is loaded: it gets every object.
  virtual void OnServerReady(NetConnection& conn);
  // A client asks for its player object; the layer itself makes none.
  virtual void OnServerAddPlayer(NetConnection& /*conn*/) {}
  // A player object is going away with its connection: destroys it on all peers.
  virtual void OnServerRemovePlayer(NetConnection& conn, NetworkIdentity* player);
  virtual void OnServerError(NetConnection& /*conn*/, NetError /*error*/) {}
  virtual void OnServerSceneChanged(const std::string& /*sceneName*/) {}

  // Client side.
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  // Connected and accepted: becomes ready and asks for its player object.
  virtual void OnClientConnect(NetConnection& conn);
  // The server went away or dropped us: stops the client.
  virtual void OnClientDisconnect(NetConnection& conn, NetDisconnectCause cause);
  // The connection could not be made: stops the client.
  virtual void OnClientError(NetConnection& conn, NetError error);
  virtual void OnClientNotReady(NetConnection& /*conn*/) {}
  // The server's scene change finished loading here: becomes ready (and asks
  // for a player object if it has none yet).
  virtual void OnClientSceneChanged(NetConnection& conn);
};

}  // namespace wv
