#include "online/RoomListEntry.h"

#include "core/Text.h"
#include "online/MultiLobbyPanel.h"
#include "profile/StringBuilding.h"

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
  // Another player named the room: its name is shown without markup (and joined as it is).
  if (RoomNameText) RoomNameText->SetText(StringBuilding::StripMarkup(roomName));
  if (RoomPlayersText) RoomPlayersText->SetText(Str(currentPlayers) + " / " + Str(maxPlayers));
}

void RoomListEntry::OnJoinRoomButtonClicked() {
  if (MultiLobbyPanel* lobby = MultiLobbyPanel::Find()) lobby->JoinRoomByName(roomName);
}

}  // namespace wv
