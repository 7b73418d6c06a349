#pragma once
// The score utility: a member's score is the player property "score", which
// the server starts at 0 for everyone who joins and changes only through adds
// (RoomClient::AddScore). A MakeLocal record (a bot) keeps its score itself.
#include "rooms/RoomPlayer.h"

namespace wv {

struct ScoreUtility {
  static inline const char* const kScoreKey = "score";

  // The score, 0 when the player has none.
  static int GetScore(const RoomPlayer& player);
  // Adds `delta` (see RoomClient::AddScore). False when it could not be sent.
  static bool AddScore(const RoomPlayer& player, int delta);
  // Sets the score: a bot's record at once; for a member, the local player's
  // own score may be reset to 0 (the server does it); any other direct write
  // of "score" is refused by the server.
  static bool SetScore(const RoomPlayer& player, int score);
};

}  // namespace wv
