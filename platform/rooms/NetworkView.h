#pragma once
// The network identity of a networked object: its view id, its owner (a
// member, or the room for room objects, which the master controls) and the
// template it was made from. Remote calls go by method name through a view to
// the same view on the chosen peers, where every component of the object that
// registered a method of that name (TypeRegistry) runs it. A handler may take
// one more parameter than was sent: a MessageInfo with the sender and the
// server time of the relay, both stamped by the server.
//
// Views on objects made by RoomClient::Instantiate get their id from the
// client. A view placed in a scene file sets sceneViewId (1..999): it belongs
// to the room and is the same object on every peer that loaded the scene.
//
// State streams: the components listed in `observed` (or, when it is empty,
// every component of the object) that implement NetworkStateSync write the
// owner's state at rooms.stateRate and read it on the other peers, in the same
// order; unreliable, the latest state wins, older ones are dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/TypeRegistry.h"
#include "core/Value.h"
#include "rooms/RoomPlayer.h"
#include "rooms/RoomTypes.h"
#include "rooms/StateStream.h"

namespace wv {

class NetworkView;
class RoomClient;

// What a remote-call handler or a state reader learns about the message.
struct MessageInfo {
  RoomPlayer sender;
  double sentServerTime = 0;  // service time (seconds) when the server relayed it
  int64_t viewId = 0;

  Value ToValue() const;
  static bool FromValue(const Value& v, MessageInfo& out, std::string& error);
};

// Implemented by components that stream their object's state.
class NetworkStateSync {
 public:
  virtual ~NetworkStateSync() = default;
  // On the owner, when a state is due.
  virtual void WriteState(StateWriter& out) = 0;
  // On the others, for the newest state that arrived.
  virtual void ReadState(StateReader& in, const MessageInfo& info) = 0;
};

class NetworkView : public Component {
 public:
  static constexpr int kSceneViewLimit = 1000;
  // Editor field: a fixed id for a view placed in a scene (1..999); 0 for
  // views of instantiated objects.
  int sceneViewId = 0;
  // Editor field: components whose state streams (NetworkStateSync); empty:
  // every such component of the object.
  std::vector<Ref<Component>> observed;
  // The components that stream, in order.
  std::vector<NetworkStateSync*> stateSyncs() const;

  int64_t viewId() const { return viewId_; }
  // The owning member; a null handle for room objects.
  RoomPlayer owner() const;
  int ownerActorNumber() const { return ownerActor_; }
  bool isRoomObject() const { return ownerActor_ == 0; }
  // This peer controls the object: it owns it, or it is a room object and
  // this peer is the master (or there is no room: offline scene objects).
  bool isMine() const;
  const std::string& templateName() const { return template_; }
  int group() const { return group_; }
  const Value& instantiationData() const { return data_; }

  // Sends a remote call; false when it could not be sent (no room, no id).
  bool RPC(const std::string& method, RpcTarget target, std::vector<Value> args = {});
  template <class... A>
  bool RPC(const std::string& method, RpcTarget target, const A&... args) {
    return RPC(method, target, std::vector<Value>{ArgValue(args)...});
  }
  // Runs a call that arrived (or a local All call) on this object's components.
  // Returns how many handlers ran.
  int Deliver(const std::string& method, const std::vector<Value>& args, const MessageInfo& info);

  void Awake() override;
  void OnDestroy() override;

  // A remote-call argument from a C++ value (numbers, text, vectors,
  // rotations, room players, lists).
  template <class T>
  static Value ArgValue(const T& v) {
    if constexpr (std::is_same_v<T, Value>) return v;
    else if constexpr (std::is_same_v<T, const char*> || std::is_array_v<T>) return Value(std::string(v));
    else return reflect_detail::Write(v);
  }

 private:
  friend class RoomClientImpl;
  int64_t viewId_ = 0;
  int ownerActor_ = 0;
  std::string template_;
  int group_ = 0;
  Value data_;
  RoomClient* client_ = nullptr;
  // State stream bookkeeping.
  uint16_t stateSeqOut_ = 0, stateSeqIn_ = 0;
  bool haveStateIn_ = false;
  double nextStateAt_ = 0;
  std::vector<uint8_t> lastState_;
  double lastStateSentAt_ = -1e9;
};

}  // namespace wv
