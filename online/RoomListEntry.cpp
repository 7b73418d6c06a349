#include "online/RoomListEntry.h"

#include "core/Text.h"
#include "online/MultiLobbyPanel.h"

namespace wv {

void RoomListEntry::Start() {
  if (!JoinRoomButton || listening_) return;
  listening_ = true;
  Ref<RoomListEntry> self(this);
  JoinRoomButton->onClick.AddListener([self] {
    if (self) self->OnJoinRoomButtonClicked();
  });
}

void RoomListEntry::Initialize(std::string name, int currentPlayers, int maxPlayers) {
  roomName = std::move(name);
  if (RoomNameText) RoomNameText->SetText(roomName);
  if (RoomPlayersText) RoomPlayersText->SetText(Str(currentPlayers) + " / " + Str(maxPlayers));
}

void RoomListEntry::OnJoinRoomButtonClicked() {
  if (MultiLobbyPanel* lobby = MultiLobbyPanel::Find()) lobby->JoinRoomByName(roomName);
}

}  // namespace wv
