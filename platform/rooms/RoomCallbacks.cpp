/*
 * Ties a listener's registration to its lifetime and to its component's enabled state.
 */
#include "rooms/RoomCallbacks.h"

#include "rooms/RoomClient.h"

namespace wv {

RoomCallbacks::~RoomCallbacks() {
  // Copied because RemoveCallbackTarget erases from listenedTo_ during the loop.
  auto clients = listenedTo_;
  for (RoomClient* c : clients) c->RemoveCallbackTarget(this);
}

void RoomCallbacksComponent::OnEnable() {
  if (RoomClient* c = RoomClient::Main()) c->AddCallbackTarget(this);
}

void RoomCallbacksComponent::OnDisable() {
  if (RoomClient* c = RoomClient::Main()) c->RemoveCallbackTarget(this);
}

}  // namespace wv
