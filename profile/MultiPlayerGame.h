#pragma once
// Process-wide multiplayer state: the bot name pool, the roster of ten bot
// identities (rivals of the player's country first), the bot count of a
// match, and the room and player property keys. Nothing here is saved.
#include <string>
#include <vector>

#include "math/Color.h"
#include "profile/AIPlayerData.h"

namespace wv {

class MultiPlayerGame {
 public:
  // The 201 built-in bot names, in order (three occur twice, three end in a space).
  static std::vector<std::string> AI_NamesList;
  // The roster: empty until setAIData builds it, then ten entries for the process.
  static std::vector<AIPlayerData> TempNamesList;
  static int NO_AI_CAR;  // bots in a match: 2, then 2 or 3 once the roster exists
  static bool isSinglePlayer;
  static bool isLastManStandingMode;
  static bool isTimeTrial;

  // Room property keys.
  static std::string PLAYER_LOADING, PLAYER_LEVEL, PLAYER_SKIN;
  // Player property keys.
  static inline const std::string PLAYER_COUNTRY = "PlayerCountry";
  static inline const std::string PLAYER_READY = "IsPlayerReady";
  static inline const std::string PLAYER_LOADED_LEVEL = "PlayerLoadedLevel";
  static inline const std::string PLAYER_AWATAR = "PlayerAwatar";
  static constexpr int PLAYER_MAX_LIVES = 3;
  static constexpr float ASTEROIDS_MIN_SPAWN_TIME = 5.0f;
  static constexpr float ASTEROIDS_MAX_SPAWN_TIME = 10.0f;
  static constexpr float PLAYER_RESPAWN_TIME = 4.0f;

  static constexpr int kRosterSize = 10;

  // Builds the roster once (when it is still empty): entries 0.. are rivals of
  // the player's country while its rival data has codes, the rest random
  // countries with names drawn without repetition from AI_NamesList.
  static void setAIData();
  // A random entry of the list, removed from it (the first equal entry).
  static std::string getRandomeName(std::vector<std::string>& playersNamesList);
  // A random built-in name (not removed); logs "Na " and the name.
  static std::string getDefaultPlayerName();
  // The profile's player name ("" without a profile store).
  static std::string getPlayerName();
  // 0 red, 1 green, 2 blue, 3 yellow, 4 cyan, 5 grey, 6 magenta, 7 white, else black.
  static Color GetColor(int colorChoice);
  // The internet is reachable over mobile data or a local network.
  static bool IsInternetConnection();
};

}  // namespace wv
