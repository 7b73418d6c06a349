#pragma once
// The game's own room server for rooms.server = "local": a RoomServer with
// every tier and the in-memory directory, on a thread inside the game,
// listening on every interface so players on the local network can join.
#include "rooms/LocalRoomHost.h"

namespace wv {

// Installs the factory the room client uses for "local".
void InstallInProcessRoomHost();

}  // namespace wv
