#pragma once
// The friend list of the friends-match screen. Friends are the user ids the
// player added, four at most (kept in the stored settings under
// "friends.userIds"); the player's own id is shown to hand out. While the list is shown it looks
// its friends up every 5 seconds (online, in a room, which room) and stops
// when it is hidden. Ticked friends can be invited: a room is made for them
// and each hears of it by chat. A friend in a room can be joined.
#include <map>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Object.h"
#include "core/Template.h"
#include "rooms/RoomCallbacks.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace wv {

class FriendListEntry;
class MultiLobbyPanel;

class FriendListView : public RoomCallbacksComponent {
 public:
  static inline const char* const kFriendsKey = "friends.userIds";
  // As many as an invitation room has seats for besides the player (and the list shows).
  static constexpr size_t kMaxFriends = 4;

  Ref<Text> ContentFeedback, UpdateStatusText;
  std::vector<std::string> inviteFriendInfosList;  // user ids ticked for an invitation
  std::vector<std::string> FriendsLUT;             // user ids to look up
  Ref<SceneObject> inviteFriendBtn, fbloginMsg;
  Ref<SceneObject> rowsParent;
  AssetRef<Template> rowPrefab;
  Ref<InputField> friendIdInput;
  Ref<Text> ownIdText;
  Ref<MultiLobbyPanel> lobby;
  float lookUpSeconds = 5;

  void OnEnable() override;
  void OnDisable() override;

  // Rows for these friends (the player's own id left out), looked up now and every 5 seconds.
  void SetFriendIds(const std::vector<std::string>& userIds);
  void FindFriends();
  void SetTicked(const std::string& userId, bool on);
  void Invite();
  void JoinFriendRoom(std::string roomName);
  // The id typed in the box joins the friends (and the stored list).
  void AddFriend();
  void RemoveFriend(std::string userId);
  void CopyOwnId();

  // The stored friends.
  static std::vector<std::string> StoredFriendIds();
  static void StoreFriendIds(const std::vector<std::string>& ids);

  void OnFriendListUpdate(const std::vector<FriendInfo>& friends) override;
  void OnJoinRoomFailed(ErrorCode code, const std::string& message) override;

  const std::map<std::string, Ref<FriendListEntry>>& rows() const { return rows_; }

 private:
  void clearRows();
  std::map<std::string, Ref<FriendListEntry>> rows_;
};

}  // namespace wv
