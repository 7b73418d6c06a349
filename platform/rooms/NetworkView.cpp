/*
 * Connects a networked object to the room client: a view placed in a scene registers itself when
 * it wakes, outgoing calls pass through the client to the room, and calls that arrive are matched
 * by method name against the object's components. client_ is the link the other methods depend on;
 * while it is null, calls are refused and the object counts as controlled by this peer.
 */
#include "rooms/NetworkView.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"
#include "rooms/RoomClient.h"
#include "rooms/RoomClientImpl.h"

namespace wv {

Value MessageInfo::ToValue() const {
  Value v = Value::MakeObject();
  v["sender"] = sender.ToValue();
  v["sentServerTime"] = Value(sentServerTime);
  v["viewId"] = Value(viewId);
  return v;
}

// A missing sender or viewId leaves that field of `out` as it was; a sender that does not parse
// fails the whole read.
bool MessageInfo::FromValue(const Value& v, MessageInfo& out, std::string& error) {
  if (!v.isObject()) {
    error = "expected message information";
    return false;
  }
  if (const Value* s = v.find("sender"))
    if (!RoomPlayer::FromValue(*s, out.sender, error)) return false;
  out.sentServerTime = v.getNumber("sentServerTime");
  if (const Value* id = v.find("viewId"); id && id->isNumber()) out.viewId = id->asInt();
  return true;
}

RoomPlayer NetworkView::owner() const {
  if (ownerActor_ == 0 || !client_) return {};
  RoomPlayer p = client_->GetPlayer(ownerActor_);
  return p;
}

// Without a client or a room this peer controls everything; in a room, owner 0 follows the master,
// while an owner of 3 makes it true only for actor 3.
bool NetworkView::isMine() const {
  if (!client_) return true;
  if (!client_->inRoom()) return true;
  if (ownerActor_ == 0) return client_->isMasterClient();
  return ownerActor_ == client_->localPlayer().actorNumber();
}

std::vector<NetworkStateSync*> NetworkView::stateSyncs() const {
  std::vector<NetworkStateSync*> out;
  // A filled `observed` is final: entries that do not stream are skipped, and if none do the
  // result is empty, not the component list.
  if (!observed.empty()) {
    for (auto& c : observed)
      if (auto* s = dynamic_cast<NetworkStateSync*>(c.get())) out.push_back(s);
    return out;
  }
  for (auto& c : gameObject()->components())
    if (auto* s = dynamic_cast<NetworkStateSync*>(c.get())) out.push_back(s);
  return out;
}

void NetworkView::Awake() {
  if (viewId_ != 0) return;  // made by the room service, which registered it
  if (sceneViewId > 0 && sceneViewId < kSceneViewLimit) {
    viewId_ = sceneViewId;
    ownerActor_ = 0;
    client_ = RoomClient::Main();
    if (client_) client_->impl().RegisterView(this);
  } else if (sceneViewId != 0) {
    Debug::LogWarning("NetworkView on " + gameObject()->path() + ": sceneViewId must be 1..999");
  }
}

void NetworkView::OnDestroy() {
  if (client_) client_->impl().UnregisterView(this);
  client_ = nullptr;
}

bool NetworkView::RPC(const std::string& method, RpcTarget target, std::vector<Value> args) {
  if (!client_) {
    Debug::LogWarning("NetworkView: call \"" + method + "\" on a view outside the room service");
    return false;
  }
  return client_->impl().SendRpc(this, method, target, std::move(args));
}

int NetworkView::Deliver(const std::string& method, const std::vector<Value>& args, const MessageInfo& info) {
  int ran = 0;
  bool matchedName = false;
  // Components may be added or removed by a handler: walk a snapshot.
  std::vector<Ref<Component>> targets;
  for (auto& c : gameObject()->components()) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->typeInfo()) continue;
    const MethodInfo* mi = c->typeInfo()->FindMethod(method);
    if (!mi) continue;
    matchedName = true;
    std::string err;
    if (mi->arity == static_cast<int>(args.size())) {
      err = mi->call(c, args);
    } else if (mi->arity == static_cast<int>(args.size()) + 1) {
      // Copied so that the next component still gets the arguments as sent. With two arguments,
      // arity 2 takes them alone, arity 3 gets the info as its third, and arity 1 or 4 ends in a
      // warning.
      std::vector<Value> withInfo = args;
      withInfo.push_back(info.ToValue());
      err = mi->call(c, withInfo);
    } else {
      err = "takes " + std::to_string(mi->arity) + " argument(s), got " + std::to_string(args.size());
    }
    if (err.empty()) ++ran;
    else Debug::LogWarning("call \"" + method + "\" on " + gameObject()->path() + ": " + err);
  }
  if (!matchedName)
    Debug::LogWarning("call \"" + method + "\": no component of " + gameObject()->path() + " has that method");
  return ran;
}

}  // namespace wv
