#pragma once
// Who the player is to the room service: the anonymous user id, made once and
// kept in the profile's userId, and the nickname, the profile's player name.
#include <string>

namespace wv {

class RoomClient;

// The profile's user id, made (and saved) the first time; "" without a profile store.
std::string EnsureProfileUserId();
// Gives the client the profile's user id and player name.
void ApplyRoomIdentity(RoomClient& client);

}  // namespace wv
