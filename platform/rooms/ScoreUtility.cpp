/*
 * Keeps a score as one player property and chooses the route by whether the record has a client:
 * without one its own table changes at once, with one a request goes out through it.
 */
#include "rooms/ScoreUtility.h"

#include "rooms/RoomClient.h"

namespace wv {

int ScoreUtility::GetScore(const RoomPlayer& player) {
  return static_cast<int>(player.customProperties().GetInt(kScoreKey, 0));
}

bool ScoreUtility::AddScore(const RoomPlayer& player, int delta) {
  if (!player) return false;
  auto& rec = player.record();
  if (!rec->client) {
    // Added in 64 bits so the sum cannot overflow an int.
    rec->properties.Set(kScoreKey, Value(static_cast<int64_t>(GetScore(player)) + delta));
    return true;
  }
  return rec->client->AddScore(player, delta);
}

bool ScoreUtility::SetScore(const RoomPlayer& player, int score) {
  if (!player) return false;
  auto& rec = player.record();
  if (!rec->client) {
    rec->properties.Set(kScoreKey, Value(score));
    return true;
  }
  if (rec->inRoom && rec->isLocal && score == 0) {
    int current = GetScore(player);
    if (current == 0) return true;  // nothing to change: the server would announce nothing
    // The reset travels as an add: a score of 30 sends -30.
    return rec->client->AddScore(player, -current);
  }
  // Any other direct write: the server refuses it (ScoreDirect).
  return player.SetCustomProperties({{kScoreKey, Value(score)}});
}

}  // namespace wv
