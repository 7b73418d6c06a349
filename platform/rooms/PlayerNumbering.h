#pragma once
// The player-numbering utility: each member of a room has a number from 0 to
// maxPlayers - 1 that no other member has, kept while it stays. The server
// gives the lowest free number on joining, so the first member is 0 and a
// number freed by a leaver goes to the next one to join.
#include "rooms/RoomPlayer.h"

namespace wv {

struct PlayerNumbering {
  // The member's number, or -1 for a record outside a room.
  static int GetPlayerNumber(const RoomPlayer& player) { return player.playerNumber(); }
};

}  // namespace wv
