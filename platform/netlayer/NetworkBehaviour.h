#pragma once
// Base of every networked component. It sees its object's NetworkIdentity
// flags, hears the lifecycle hooks, keeps one change mask for its replicated
// fields (full state and deltas come from OnSerialize / OnDeserialize, in the
// component's own fixed order and encodings), owns replicated lists bound
// under fixed ids, and sends commands (client to server, by the owner; run in
// place on a host) and calls (server to every client) by their fixed ids.
// Handlers are registered once per type with NetCalls.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "netlayer/NetCodec.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetWriter.h"
#include "netlayer/NetworkIdentity.h"

namespace wv {

class SyncListBase;
class NetConnection;

class NetworkBehaviour : public Component {
 public:
  NetworkIdentity* netIdentity() const;
  uint32_t netId() const;
  bool isServer() const;
  bool isClient() const;
  bool isLocalPlayer() const;
  bool hasAuthority() const;
  NetConnection* connectionToClient() const;

  // Lifecycle, called by the layer.
  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void OnStartAuthority() {}
  virtual void OnStopAuthority() {}
  virtual void OnNetworkDestroy() {}

  // Replicated state. `initialState`: the whole state for a peer that first
  // sees the object; otherwise a delta of the fields whose bits are set.
  // Return false when nothing was written worth sending.
  virtual bool OnSerialize(NetWriter& /*writer*/, bool /*initialState*/) { return false; }
  // Reads what OnSerialize wrote. Implementations decode every field first
  // and apply them only when reader.Finish() holds; false rejects the bytes.
  virtual bool OnDeserialize(NetReader& /*reader*/, bool /*initialState*/) { return true; }

  uint32_t syncVarDirtyBits() const { return dirtyBits_; }
  void SetDirtyBit(uint32_t bits);
  void ClearAllDirtyBits() { dirtyBits_ = 0; }
  bool syncVarHookGuard() const { return hookGuard_; }

  const std::vector<SyncListBase*>& lists() const { return lists_; }
  SyncListBase* FindList(int32_t id) const;

 protected:
  // Sends a command to the server (or runs it in place on a host).
  template <class... A>
  void SendCommand(int32_t id, const char* name, const A&... args) {
    NetWriter w;
    (NetCodec<std::decay_t<A>>::Write(w, args), ...);
    SendCommandBytes(id, name, w);
  }
  // Sends a call from the server to every client's copy of this object.
  template <class... A>
  void SendRpc(int32_t id, const char* name, const A&... args) {
    NetWriter w;
    (NetCodec<std::decay_t<A>>::Write(w, args), ...);
    SendRpcBytes(id, name, w);
  }
  // Sets a replicated field on the server: marks its bit when the value
  // changes, and on a host runs its hook first (the hook sets the field).
  template <class T, class Self>
  void SetSyncVar(T& field, const T& value, uint32_t bit, void (Self::*hook)(T) = nullptr) {
    T old = field;
    if (hook && runsHostHooks() && !hookGuard_) {
      hookGuard_ = true;
      (static_cast<Self*>(this)->*hook)(value);
      hookGuard_ = false;
    }
    field = value;
    if (!(old == value)) SetDirtyBit(bit);
  }
  template <class T>
  void SetSyncVar(T& field, const T& value, uint32_t bit) {
    if (!(field == value)) {
      field = value;
      SetDirtyBit(bit);
    }
  }
  // True on the server only; otherwise logs a warning naming the operation.
  bool RequireServer(const char* operation) const;
  // True where a client is active; otherwise logs a warning naming the operation.
  bool RequireClient(const char* operation) const;

 private:
  friend class SyncListBase;
  void SendCommandBytes(int32_t id, const char* name, const NetWriter& args);
  void SendRpcBytes(int32_t id, const char* name, const NetWriter& args);
  bool runsHostHooks() const;

  uint32_t dirtyBits_ = 0;
  bool hookGuard_ = false;
  std::vector<SyncListBase*> lists_;
};

}  // namespace wv
