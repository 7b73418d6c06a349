/*
 * Keeps one friend's latest state in info, draws it in Refresh, and passes clicks on to list,
 * which does the joining, ticking and removing. With no list set, clicks do nothing.
 */
#include "online/FriendListEntry.h"

#include "core/SceneObject.h"
#include "online/FriendListView.h"
#include "profile/StringBuilding.h"

namespace wv {

void FriendListEntry::Initialize(std::string friendUserId) {
  userId = std::move(friendUserId);
  info = FriendInfo{};
  info.userId = userId;
  if (NameText) NameText->SetText(userId);
  Refresh(info);
}

void FriendListEntry::Refresh(const FriendInfo& friendInfo) {
  info = friendInfo;
  if (OnlineMarker) OnlineMarker->color = info.isOnline ? Color(0.27f, 0.85f, 0.35f, 1) : Color(0.45f, 0.47f, 0.52f, 1);
  if (OnlineText) OnlineText->SetText(info.isOnline ? "ONLINE" : "OFFLINE");
  // All three are required, so a room name left on an offline friend shows neither text nor join
  // button.
  bool inRoom = info.isOnline && info.isInRoom && !info.room.empty();
  if (RoomText) RoomText->SetText(inRoom ? StringBuilding::StripMarkup(info.room) : std::string());
  if (JoinButton) JoinButton->gameObject()->SetActive(inRoom);
}

void FriendListEntry::Start() {
  // A second Start would otherwise add the handlers again, and one click would act twice.
  if (listening_) return;
  listening_ = true;
  Ref<FriendListEntry> self(this);
  if (JoinButton)
    JoinButton->onClick.AddListener([self] {
      if (self) self->OnJoinClicked();
    });
  if (InviteToggle)
    InviteToggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnTicked(on);
    });
  if (RemoveButton)
    RemoveButton->onClick.AddListener([self] {
      if (self) self->OnRemoveClicked();
    });
}

void FriendListEntry::OnJoinClicked() {
  // Joins by the raw info.room, since the label's text has its markup stripped and may differ from
  // it.
  if (list && info.isInRoom && !info.room.empty()) list->JoinFriendRoom(info.room);
}

void FriendListEntry::OnTicked(bool on) {
  if (list) list->SetTicked(userId, on);
}

void FriendListEntry::OnRemoveClicked() {
  if (list) list->RemoveFriend(userId);
}

}  // namespace wv
