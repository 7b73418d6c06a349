#include "rooms/RoomCallbacks.h"

#include "rooms/RoomClient.h"

namespace wv {

// Defined with the clients: takes a listener off every live client.
void ForgetCallbackTarget(RoomCallbacks* target);

RoomCallbacks::~RoomCallbacks() { ForgetCallbackTarget(this); }

void RoomCallbacksComponent::OnEnable() {
  if (RoomClient* c = RoomClient::Main()) c->AddCallbackTarget(this);
}

void RoomCallbacksComponent::OnDisable() {
  if (RoomClient* c = RoomClient::Main()) c->RemoveCallbackTarget(this);
}

}  // namespace wv
