/*
 * Answers client requests on the device by applying them to one RoomModel and appending the
 * resulting server messages to `out`. Handle picks a branch by the request's type; the matchmaking
 * requests pass through enter, which makes the room and its sole member, and the in-room requests
 * need that room until LeaveRoom drops it. room_ and actor_ change together: both are set on
 * entering and cleared on leaving. A failed matchmaking request is answered with OpFailed, other
 * failures with a Refusal.
 */
#include "rooms/OfflineHost.h"

#include "rooms/PropertyRules.h"

namespace wv {

using namespace wire;

OfflineHost::OfflineHost(std::string userId, std::string nickName)
    : userId_(std::move(userId)), nick_(PropertyRules::CleanNickName(nickName)) {}

void OfflineHost::refuse(MsgType request, ErrorCode cause, const std::string& detail,
                         std::vector<ServerMessage>& out) {
  out.push_back(Refusal{request, cause, detail});
}

// `options` is taken by value because an empty name is filled in here before the checks see it.
// Nothing is stored until they pass, so a refused request leaves the host outside a room and free
// to try again.
void OfflineHost::enter(CreateRoom options, MatchOp op, std::vector<ServerMessage>& out) {
  if (room_) {
    out.push_back(OpFailed{op, ErrorCode::AlreadyInRoom, "already in a room"});
    return;
  }
  if (options.name.empty()) options.name = kDefaultRoomName;
  std::string detail;
  if (ErrorCode e = RoomModel::CheckCreate(options, PropertyRules::Game(), detail); e != ErrorCode::Ok) {
    out.push_back(OpFailed{op, e, detail});
    return;
  }
  room_ = std::make_unique<RoomModel>(options, PropertyRules::kMaxRoomPlayers);
  // The room hands out the actor number, and the snapshot needs it, so the member is added first.
  actor_ = room_->AddMember(nick_, userId_);
  out.push_back(room_->Snapshot(actor_, true));
}

void OfflineHost::Handle(const ClientMessage& request, double now, std::vector<ServerMessage>& out) {
  std::string detail;
  // `return refuse(...)` ends only this visitor, but nothing follows it in Handle, so the refusal
  // is the last message queued for the request.
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Ping>) {
          out.push_back(Pong{m.clientTime, now});
        } else if constexpr (std::is_same_v<T, JoinLobby>) {
          out.push_back(wire::JoinedLobby{});
          out.push_back(RoomList{true, {}});
        } else if constexpr (std::is_same_v<T, LeaveLobby>) {
          out.push_back(wire::LeftLobby{});
        } else if constexpr (std::is_same_v<T, CreateRoom>) {
          enter(m, MatchOp::Create, out);
        } else if constexpr (std::is_same_v<T, JoinRoom>) {
          CreateRoom o;
          // Only the name is carried over; the other options keep their defaults, and an empty
          // name becomes the default one in enter.
          o.name = m.name;
          enter(o, MatchOp::Join, out);
        } else if constexpr (std::is_same_v<T, JoinRandom>) {
          // The room takes the filter's keys as its own listed properties
          // when they are room keys the rules know.
          CreateRoom o;
          o.maxPlayers = m.expectedMaxPlayers;
          std::string d;
          // Passing atCreation as true lets an empty filter through. One unknown key or bad value
          // drops the whole filter, yet the request still goes on to enter: a filter of gameType 2
          // is kept and listed, gameType 3 is left out.
          if (PropertyRules::Game().CheckRoomChange(m.filter, true, true, d) == ErrorCode::Ok) {
            o.properties = m.filter;
            for (auto& [k, v] : m.filter) o.listedKeys.push_back(k);
          }
          enter(o, MatchOp::Random, out);
        } else if constexpr (std::is_same_v<T, LeaveRoom>) {
          if (!room_) return refuse(MsgType::LeaveRoom, ErrorCode::NotInRoom, "", out);
          room_.reset();
          actor_ = 0;
          out.push_back(wire::Left{});
        } else if constexpr (std::is_same_v<T, FindFriends>) {
          FriendList fl;
          // Each requested id gets an entry in the order asked, with both flags false and no text.
          for (auto& id : m.userIds) fl.friends.push_back(FriendEntry{id, false, false, ""});
          out.push_back(std::move(fl));
        } else if constexpr (std::is_same_v<T, Hello> || std::is_same_v<T, EnterRoom> ||
                             std::is_same_v<T, ChatSend> || std::is_same_v<T, ChatStatus> ||
                             std::is_same_v<T, ChatFriends>) {
          // Not part of an offline session.
        } else {
          // From here on room_ is set, so the branches below use it without a test. A request type
          // without a branch of its own lands here too: refused outside a room, passed over
          // without an answer inside one.
          if (!room_) return refuse(ClientTypeOf<T>(), ErrorCode::NotInRoom, "", out);
          if constexpr (std::is_same_v<T, SetPlayerProps>) {
            PropertyTable changed;
            ErrorCode e = room_->SetPlayerProperties(actor_, m.target, m.properties, changed, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::SetPlayerProps, e, detail, out);
            // An accepted request that leaves `changed` empty is answered with nothing.
            if (!changed.empty()) out.push_back(PlayerPropsChanged{m.target, actor_, changed});
          } else if constexpr (std::is_same_v<T, SetRoomProps>) {
            PropertyTable changed;
            ErrorCode e = room_->SetRoomProperties(actor_, m.properties, changed, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::SetRoomProps, e, detail, out);
            if (!changed.empty()) out.push_back(RoomPropsChanged{actor_, changed});
          } else if constexpr (std::is_same_v<T, AddScore>) {
            PropertyTable changed;
            ErrorCode e = room_->AddScore(actor_, m.target, m.delta, m.basis, changed, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::AddScore, e, detail, out);
            if (!changed.empty()) out.push_back(PlayerPropsChanged{m.target, actor_, changed});
          } else if constexpr (std::is_same_v<T, SetRoomFlags>) {
            bool changed = false;
            ErrorCode e = room_->SetFlags(actor_, m.mask, m.isOpen, m.isVisible, changed);
            if (e != ErrorCode::Ok) return refuse(MsgType::SetRoomFlags, e, "", out);
            if (changed) out.push_back(RoomFlags{room_->isOpen(), room_->isVisible()});
          } else if constexpr (std::is_same_v<T, SetMaster>) {
            bool changed = false;
            ErrorCode e = room_->SetMaster(actor_, m.actor, changed);
            if (e != ErrorCode::Ok) return refuse(MsgType::SetMaster, e, "", out);
            if (changed) out.push_back(MasterChanged{m.actor});
          } else if constexpr (std::is_same_v<T, Rpc>) {
            ErrorCode e = room_->CheckRpc(actor_, m, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::Rpc, e, detail, out);
            // Only these two targets are echoed to the caller; a call for other targets is still
            // checked against the room, then ends without a message.
            if (m.target == RpcTarget::AllViaServer || m.target == RpcTarget::MasterClient)
              out.push_back(RpcCall{actor_, now, m.viewId, m.method, m.args});
          } else if constexpr (std::is_same_v<T, Instantiate>) {
            ErrorCode e = room_->AddObject(actor_, m, now, detail);
            // Success is silent here, as it is for Destroy, State and LoadScene; only a refusal
            // produces a message.
            if (e != ErrorCode::Ok) return refuse(MsgType::Instantiate, e, detail, out);
          } else if constexpr (std::is_same_v<T, wire::Destroy>) {
            ErrorCode e = room_->RemoveObject(actor_, m.viewId, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::Destroy, e, detail, out);
          } else if constexpr (std::is_same_v<T, State>) {
            ErrorCode e = room_->CheckState(actor_, m.viewId, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::State, e, detail, out);
          } else if constexpr (std::is_same_v<T, wire::LoadScene>) {
            ErrorCode e = room_->LoadScene(actor_, m.scene, detail);
            if (e != ErrorCode::Ok) return refuse(MsgType::LoadScene, e, detail, out);
          } else if constexpr (std::is_same_v<T, RaiseEvent>) {
            // Unlike Rpc, the room model is not asked: being in a room is enough.
            if (m.target == RpcTarget::AllViaServer || m.target == RpcTarget::MasterClient)
              out.push_back(wire::Event{actor_, now, m.code, m.data});
          }
        }
      },
      request);
}

}  // namespace wv
