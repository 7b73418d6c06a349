/*
 * Pops up an invitation and, on acceptance, hands the room name to MultiLobbyPanel.
 */
#include "online/InvitationHandler.h"

#include "core/SceneObject.h"
#include "online/MultiLobbyPanel.h"
#include "profile/StringBuilding.h"

namespace wv {

void InvitationHandler::ShowMessage(std::string msg, std::string room) {
  if (msgTextView) msgTextView->SetText(std::move(msg));
  // The name is kept as received for joining, while the label below gets a copy without markup. It
  // reads roomToJoin because room has been moved from.
  roomToJoin = std::move(room);
  if (roomText) roomText->SetText(StringBuilding::StripMarkup(roomToJoin));
  gameObject()->SetActive(true);
}

void InvitationHandler::OnAcceptInvitation() {
  gameObject()->SetActive(false);
  MultiLobbyPanel* target = lobby ? lobby.get() : MultiLobbyPanel::Find();
  if (target && !roomToJoin.empty()) target->JoinInvitedRoom(roomToJoin);
}

void InvitationHandler::Decline() { gameObject()->SetActive(false); }

}  // namespace wv
