/*
 * Turns each room callback into one line of text, appended to `lines` in the order the client
 * reports them. Details that the text leaves out or shortens, such as full room and friend lists
 * and error codes, are kept in the `last...` fields, which hold just the latest value. The
 * recorder registers itself with the client for its whole lifetime, so constructing it before an
 * action is enough to catch the notices that follow.
 */
#pragma once
// Records a room client's notices as text lines ("JoinedRoom",
// "PlayerProps 1 {\"IsPlayerReady\":true}"), so tests can compare sequences
// (online against offline, one peer against another).
#include <string>
#include <vector>

#include "rooms/RoomCallbacks.h"
#include "rooms/RoomClient.h"

namespace wv::test {

// Shared by the room and player property lines, so both show the same table as the same JSON text.
inline std::string PropsText(const PropertyTable& t) {
  Value o = Value::MakeObject();
  for (auto& [k, v] : t) o[k] = v;
  return ToJson(o);
}

class RoomRecorder : public RoomCallbacks {
 public:
  // The client is given this object's address and the destructor takes it back, so the client must
  // outlive the recorder.
  explicit RoomRecorder(RoomClient& client) : client_(client) { client_.AddCallbackTarget(this); }
  ~RoomRecorder() override { client_.RemoveCallbackTarget(this); }

  std::vector<std::string> lines;
  std::vector<RoomInfo> lastRoomList;
  std::vector<FriendInfo> lastFriends;
  // Shared by failed create, join and random join; the line's first word tells which one it was.
  ErrorCode lastFailure = ErrorCode::Ok;
  ErrorCode lastRefusal = ErrorCode::Ok;
  DisconnectCause lastCause = DisconnectCause::None;

  // Needs the whole line to match, unlike Count and With, which compare only its start.
  bool Has(const std::string& line) const {
    for (auto& l : lines)
      if (l == line) return true;
    return false;
  }
  // A prefix can match more than intended: "PlayerLeft 1" also counts "PlayerLeft 12". An empty
  // prefix counts every line.
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Lines starting with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Only the lines go; the `last...` fields keep their values from before.
  void Clear() { lines.clear(); }

  void OnConnected() override { lines.push_back("Connected"); }
  void OnConnectedToMaster() override { lines.push_back("ConnectedToMaster"); }
  void OnDisconnected(DisconnectCause c) override {
    lastCause = c;
    lines.push_back(std::string("Disconnected ") + DisconnectCauseName(c));
  }
  void OnJoinedLobby() override { lines.push_back("JoinedLobby"); }
  void OnLeftLobby() override { lines.push_back("LeftLobby"); }
  // Two rooms give a line such as "RoomList a(1/4) b(0/4,removed)", and an empty update gives just
  // "RoomList". lastRoomList is replaced by each update, not merged.
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    lastRoomList = rooms;
    std::string l = "RoomList";
    for (auto& r : rooms)
      l += " " + r.name + "(" + std::to_string(r.playerCount) + "/" + std::to_string(r.maxPlayers) +
           (r.removedFromList ? ",removed" : "") + ")";
    lines.push_back(l);
  }
  void OnCreatedRoom() override { lines.push_back("CreatedRoom"); }
  // The message text is dropped here and in the other failure notices, so comparisons depend on
  // the code alone.
  void OnCreateRoomFailed(ErrorCode c, const std::string&) override {
    lastFailure = c;
    lines.push_back(std::string("CreateRoomFailed ") + ErrorCodeName(c));
  }
  void OnJoinedRoom() override { lines.push_back("JoinedRoom"); }
  void OnJoinRoomFailed(ErrorCode c, const std::string&) override {
    lastFailure = c;
    lines.push_back(std::string("JoinRoomFailed ") + ErrorCodeName(c));
  }
  void OnJoinRandomFailed(ErrorCode c, const std::string&) override {
    lastFailure = c;
    lines.push_back(std::string("JoinRandomFailed ") + ErrorCodeName(c));
  }
  void OnLeftRoom() override { lines.push_back("LeftRoom"); }
  // Players appear by actor number, not by name, so lines from different peers in one room can be
  // compared.
  void OnPlayerEnteredRoom(const RoomPlayer& p) override {
    lines.push_back("PlayerEntered " + std::to_string(p.actorNumber()));
  }
  void OnPlayerLeftRoom(const RoomPlayer& p) override { lines.push_back("PlayerLeft " + std::to_string(p.actorNumber())); }
  void OnMasterClientSwitched(const RoomPlayer& p) override {
    lines.push_back("MasterSwitched " + std::to_string(p.actorNumber()));
  }
  void OnRoomPropertiesUpdate(const PropertyTable& changed) override {
    lines.push_back("RoomProps " + PropsText(changed));
  }
  void OnPlayerPropertiesUpdate(const RoomPlayer& p, const PropertyTable& changed) override {
    lines.push_back("PlayerProps " + std::to_string(p.actorNumber()) + " " + PropsText(changed));
  }
  // Kept apart from lastFailure, so a refused request does not overwrite the code of a failed
  // create or join.
  void OnRequestRefused(ErrorCode c, const std::string&) override {
    lastRefusal = c;
    lines.push_back(std::string("Refused ") + ErrorCodeName(c));
  }
  // The line carries only the number of friends; a test that needs the entries reads lastFriends.
  void OnFriendListUpdate(const std::vector<FriendInfo>& friends) override {
    lastFriends = friends;
    lines.push_back("FriendList " + std::to_string(friends.size()));
  }

 private:
  RoomClient& client_;
};

}  // namespace wv::test
