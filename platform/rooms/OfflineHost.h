#pragma once
// The offline simulation: a room service on the device for one player. It
// takes the client's requests and answers with the server messages a server
// would send, using the same room rules (RoomModel), so the client handles
// both alike. Offline, every matchmaking request (random, create, join)
// enters a room of the player's own; there are no other rooms.
#include <memory>
#include <string>
#include <vector>

#include "rooms/Protocol.h"
#include "rooms/RoomModel.h"

namespace wv {

class OfflineHost {
 public:
  OfflineHost(std::string userId, std::string nickName);
  void Handle(const wire::ClientMessage& request, double now, std::vector<wire::ServerMessage>& out);
  bool inRoom() const { return room_ != nullptr; }
  const RoomModel* room() const { return room_.get(); }

  static inline const char* const kDefaultRoomName = "offline room";

 private:
  void enter(wire::CreateRoom options, wire::MatchOp op, std::vector<wire::ServerMessage>& out);
  void refuse(wire::MsgType request, ErrorCode cause, const std::string& detail,
              std::vector<wire::ServerMessage>& out);

  std::string userId_, nick_;
  std::unique_ptr<RoomModel> room_;
  int actor_ = 0;
};

}  // namespace wv
