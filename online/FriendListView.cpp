/*
 * Shows the player's friends as rows, keeps asking the room client where they are, and turns ticks
 * and joins into requests to MultiLobbyPanel. The stored id list is the source: adding or removing
 * a friend rewrites it and then goes through SetFriendIds, which rebuilds the rows and FriendsLUT
 * and restarts the repeating look-up. FindFriends sends FriendsLUT out, and the answer comes back
 * through OnFriendListUpdate, which refreshes the rows by user id.
 */
#include "online/FriendListView.h"

#include <algorithm>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "input/Clipboard.h"
#include "math/Random.h"
#include "online/FriendListEntry.h"
#include "online/MultiLobbyPanel.h"
#include "online/RoomIdentity.h"
#include "profile/ProfileRecords.h"
#include "rooms/PropertyRules.h"
#include "rooms/RoomClient.h"

namespace wv {

// Splits the stored text at commas and keeps the order. The limit counts accepted ids, so rejected
// or repeated pieces do not use up a place and a good id behind them is still found.
std::vector<std::string> FriendListView::StoredFriendIds() {
  std::vector<std::string> ids;
  std::string all = Prefs::GetString(kFriendsKey);
  size_t start = 0;
  while (start <= all.size() && ids.size() < kMaxFriends) {
    size_t cut = all.find(',', start);
    std::string id = all.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    // A hand-edited file may hold anything: only ids a peer would accept count.
    if (PropertyRules::IsValidUserId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return ids;
}

void FriendListView::StoreFriendIds(const std::vector<std::string>& ids) {
  std::string all;
  for (const std::string& id : ids) all += (all.empty() ? "" : ",") + id;
  Prefs::SetString(kFriendsKey, all);
  Prefs::Save();
}

void FriendListView::OnEnable() {
  RoomCallbacksComponent::OnEnable();
  CancelInvoke("FindFriends");
  if (ContentFeedback) ContentFeedback->SetText("");
  if (UpdateStatusText) UpdateStatusText->SetText("");
  PlayerDataSerializeable* p = Profile();
  if (fbloginMsg) fbloginMsg->SetActive(!(p && p->isLogedInWithFB));
  if (inviteFriendBtn) inviteFriendBtn->SetActive(false);
  inviteFriendInfosList.clear();
  clearRows();
  // JoinFriendRoom may have hidden the rows when the list was last used.
  if (rowsParent) rowsParent->SetActive(true);
  if (ownIdText) ownIdText->SetText(EnsureProfileUserId());
  // Comes last because it starts the look-ups and writes its own feedback text, which the resets
  // above would wipe.
  SetFriendIds(StoredFriendIds());
}

void FriendListView::OnDisable() {
  // Hidden: no more look-ups until it is shown again.
  CancelInvoke("FindFriends");
  RoomCallbacksComponent::OnDisable();
}

void FriendListView::clearRows() {
  for (auto& [id, row] : rows_)
    if (row) Destroy(row->gameObject());
  rows_.clear();
}

void FriendListView::SetFriendIds(const std::vector<std::string>& userIds) {
  std::string own = EnsureProfileUserId();
  clearRows();
  FriendsLUT.clear();
  for (const std::string& id : userIds) {
    if (id == own || std::find(FriendsLUT.begin(), FriendsLUT.end(), id) != FriendsLUT.end()) continue;
    // Recorded before the row is attempted, so look-ups go on even when there is no prefab or
    // parent to build rows with.
    FriendsLUT.push_back(id);
    if (!rowPrefab || !rowsParent) continue;
    SceneObject* row = SceneObject::Instantiate(*rowPrefab, rowsParent->transform());
    row->transform()->SetLocalScale(Vector3::one());
    if (auto* entry = row->GetComponent<FriendListEntry>()) {
      entry->list = this;
      entry->Initialize(id);
      rows_[id] = entry;
    }
  }
  // A tick outlives the rebuild only if its friend still has a row; otherwise a friend just
  // removed would still be invited.
  std::erase_if(inviteFriendInfosList, [&](const std::string& id) { return !rows_.count(id); });
  if (inviteFriendBtn) inviteFriendBtn->SetActive(!inviteFriendInfosList.empty());
  // Without this, a second call would leave the earlier repeat running beside the new one. It
  // stands before the empty check so that removing the last friend stops the look-ups too.
  CancelInvoke("FindFriends");
  if (FriendsLUT.empty()) {
    if (ContentFeedback) ContentFeedback->SetText("No Friends Found");
    return;
  }
  if (ContentFeedback) ContentFeedback->SetText("");
  InvokeRepeating("FindFriends", 0, lookUpSeconds);
}

void FriendListView::FindFriends() {
  if (FriendsLUT.empty()) return;
  if (UpdateStatusText) UpdateStatusText->SetText("Finding Friends...");
  if (RoomClient* c = RoomClient::Main()) c->FindFriends(FriendsLUT);
}

void FriendListView::OnFriendListUpdate(const std::vector<FriendInfo>& friends) {
  if (UpdateStatusText) UpdateStatusText->SetText("");
  if (friends.empty()) {
    if (ContentFeedback) ContentFeedback->SetText("No Friends Found");
    return;
  }
  if (ContentFeedback) ContentFeedback->SetText("");
  for (const FriendInfo& f : friends) {
    // The rows may have been rebuilt since the request went out, so an id without a row is passed
    // over.
    auto it = rows_.find(f.userId);
    if (it != rows_.end() && it->second) it->second->Refresh(f);
  }
}

// Repeating a call changes nothing: ticking twice keeps one entry, and unticking an absent id is
// ignored.
void FriendListView::SetTicked(const std::string& userId, bool on) {
  auto it = std::find(inviteFriendInfosList.begin(), inviteFriendInfosList.end(), userId);
  if (on && it == inviteFriendInfosList.end()) inviteFriendInfosList.push_back(userId);
  if (!on && it != inviteFriendInfosList.end()) inviteFriendInfosList.erase(it);
  if (inviteFriendBtn) inviteFriendBtn->SetActive(!inviteFriendInfosList.empty());
}

void FriendListView::Invite() {
  if (inviteFriendInfosList.empty()) return;
  MultiLobbyPanel* target = lobby ? lobby.get() : MultiLobbyPanel::Find();
  if (target) target->CreateRoomByName("Room " + Str(Random::Range(1000, 10000)), inviteFriendInfosList);
}

void FriendListView::JoinFriendRoom(std::string roomName) {
  MultiLobbyPanel* target = lobby ? lobby.get() : MultiLobbyPanel::Find();
  // The list steps aside (and stops looking friends up) while the join is made.
  CancelInvoke("FindFriends");
  if (rowsParent) rowsParent->SetActive(false);
  if (target) target->JoinRoomByName(std::move(roomName));
}

void FriendListView::OnJoinRoomFailed(ErrorCode, const std::string&) {
  // Hidden rows mark a join made through JoinFriendRoom, which is undone here. If the rows are
  // showing, the look-ups were not stopped by it, and starting them again would double them.
  if (rowsParent && !rowsParent->activeSelf()) {
    rowsParent->SetActive(true);
    if (!FriendsLUT.empty()) InvokeRepeating("FindFriends", 0, lookUpSeconds);
  }
}

void FriendListView::AddFriend() {
  if (!friendIdInput) return;
  std::string id = friendIdInput->text;
  // Trims spaces at both ends: for " ab " b is 1 and e is 2, so substr(1, 2) gives "ab". With
  // nothing but spaces b is npos and the id becomes empty.
  size_t b = id.find_first_not_of(' '), e = id.find_last_not_of(' ');
  id = b == std::string::npos ? "" : id.substr(b, e - b + 1);
  if (!PropertyRules::IsValidUserId(id)) {
    if (ContentFeedback) ContentFeedback->SetText("That is not a driver ID");
    return;
  }
  std::vector<std::string> ids = StoredFriendIds();
  if (id == EnsureProfileUserId()) {
    if (ContentFeedback) ContentFeedback->SetText("That is your own ID");
    return;
  }
  // The limit applies to new ids only: retyping a stored friend while the list is full still
  // clears the box and refreshes the rows.
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    if (ids.size() >= kMaxFriends) {
      if (ContentFeedback) ContentFeedback->SetText("Four friends at most: take one off first");
      return;
    }
    ids.push_back(id);
    StoreFriendIds(ids);
  }
  friendIdInput->SetText("");
  SetFriendIds(ids);
}

void FriendListView::RemoveFriend(std::string userId) {
  std::vector<std::string> ids = StoredFriendIds();
  std::erase(ids, userId);
  StoreFriendIds(ids);
  // The removed friend loses both row and tick in this rebuild.
  SetFriendIds(ids);
}

void FriendListView::CopyOwnId() { Clipboard::SetText(EnsureProfileUserId()); }

}  // namespace wv
