/*
 * Answers member lookups from the stored map and passes every change to the client as a request.
 */
#include "rooms/Room.h"

#include "rooms/RoomClient.h"
#include "rooms/RoomClientImpl.h"

namespace wv {

RoomPlayer Room::GetPlayer(int actorNumber) const {
  auto it = players_.find(actorNumber);
  return it == players_.end() ? RoomPlayer() : it->second;
}

bool Room::SetCustomProperties(const PropertyTable& properties) const {
  return client_ && client_->impl().SendRoomProperties(properties);
}

// Mask 1 picks the open flag; isVisible_ is sent along unchanged.
bool Room::SetIsOpen(bool open) const { return client_ && client_->impl().SendRoomFlags(1, open, isVisible_); }

bool Room::SetIsVisible(bool visible) const { return client_ && client_->impl().SendRoomFlags(2, isOpen_, visible); }

}  // namespace wv
